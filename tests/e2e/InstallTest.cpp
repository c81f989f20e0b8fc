#include "Game.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include <unistd.h>

using namespace e2e;
namespace fs = std::filesystem;

// Installed in the layout the build was configured with: the default one, or a distribution's
// (Debian's launcher in games/, the data under share/games/).
TEST(Install, InstalledLauncherStartsTheGameFromAnyFolder)
{
    const fs::path prefix = fs::temp_directory_path() / ("fuelrun-install-" + std::to_string(::getpid()));
    fs::remove_all(prefix);
    const auto installed = run({"/usr/bin/cmake", "--install", FUELRUN_BUILD_DIR, "--prefix", prefix.string()});
    ASSERT_EQ(installed.status, 0) << installed.output;

    const fs::path launcher = prefix / FUELRUN_INSTALL_BINDIR / "fuel-run";
    const fs::path data = prefix / FUELRUN_INSTALL_DATA / "assets";
    const fs::path share = prefix / FUELRUN_INSTALL_DATADIR;
    const fs::path manual = prefix / FUELRUN_INSTALL_MANDIR / "man6/fuel-run.6";
    for (const fs::path& file :
         {launcher, prefix / FUELRUN_INSTALL_GAME / "fuel-run", data / "jersey.ttf", data / "car-animated.png",
          data / "Obstacles/Wall.png", share / "applications/fuel-run.desktop",
          share / "icons/hicolor/64x64/apps/fuel-run.png", manual})
        EXPECT_TRUE(fs::exists(fs::symlink_status(file))) << file;

    // The manual's title line carries the release's date and version.
    std::ifstream page(manual);
    std::string title;
    std::getline(page, title);
    EXPECT_TRUE(std::regex_match(title, std::regex(R"(\.TH FUEL-RUN 6 "\d{4}-\d{2}-\d{2}" "Fuel Run )" FUELRUN_VERSION
                                                   R"(" "Games")")))
        << title;

    // Started from an unrelated folder, the launcher must still find the pictures and font.
    Game::Options options;
    options.executable = launcher.string();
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
