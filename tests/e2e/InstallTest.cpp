#include "GameHarness.hpp"

#include <gtest/gtest.h>

#include <filesystem>

#include <unistd.h>

using namespace e2e;
namespace fs = std::filesystem;

TEST(Install, InstalledLauncherStartsTheGameFromAnyFolder)
{
    const fs::path prefix = fs::temp_directory_path() / ("fuelrun-install-" + std::to_string(::getpid()));
    fs::remove_all(prefix);
    const auto installed = run({"/usr/bin/cmake", "--install", FUELRUN_BUILD_DIR, "--prefix", prefix.string()});
    ASSERT_EQ(installed.status, 0) << installed.output;

    for (const char* file : {"bin/fuel-run", "libexec/fuel-run/fuel-run", "share/fuel-run/assets/jersey.ttf",
                             "share/fuel-run/assets/car-animated.png", "share/fuel-run/assets/Obstacles/Wall.png",
                             "share/applications/fuel-run.desktop",
                             "share/icons/hicolor/64x64/apps/fuel-run.png", "share/man/man6/fuel-run.6"})
        EXPECT_TRUE(fs::exists(prefix / file)) << file;

    // Started from an unrelated folder, the launcher must still find the pictures and font.
    Game::Options options;
    options.executable = (prefix / "bin/fuel-run").string();
    options.workingDirectory = "/";
    {
        Game game(options);
        EXPECT_TRUE(game.waitForSceneChange("StudioSplashScreenScene"));
        ASSERT_TRUE(game.window());
        game.requestClose();
        EXPECT_EQ(game.waitForExit(), 0);
        for (const auto& line : game.process().stderrLines())
            EXPECT_EQ(line.find("Failed to load"), std::string::npos) << line;
    }
    fs::remove_all(prefix);
}
