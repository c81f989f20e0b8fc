#include "GameHarness.hpp"

#include <gtest/gtest.h>

using namespace e2e;

// A short visit to every kind of screen under memcheck: no definite leak and no memory
// error may come from the game's own code (driver and SFML internals are suppressed).
TEST(Valgrind, ShortRunHasNoDefiniteLeakOrMemoryError)
{
#ifdef FUELRUN_GAME_PRELOAD
    GTEST_SKIP() << "valgrind does not run sanitizer builds";
#endif
    constexpr int MemcheckFailed = 99;
    Game::Options options;
    options.wrapper = {"/usr/bin/valgrind",
                       "--leak-check=full",
                       "--show-leak-kinds=definite",
                       "--errors-for-leak-kinds=definite",
                       "--error-exitcode=" + std::to_string(MemcheckFailed),
                       "--num-callers=40",
                       "--suppressions=" FUELRUN_SOURCE_DIR "/tests/valgrind.supp"};
    Game game(options);

    // Should the slow start miss the key, the splash still fades into the menu by itself.
    ASSERT_TRUE(game.skipSplashToMenu(60s));
    std::this_thread::sleep_for(3s);
    game.press(PlayButton, 2s);
    ASSERT_TRUE(game.waitForNextSceneChange("LevelOne", 60s));
    std::this_thread::sleep_for(6s);
    game.key("Escape");
    ASSERT_TRUE(game.waitForNextSceneChange("MainMenu", 60s));
    std::this_thread::sleep_for(3s);
    game.key("Escape");

    const auto status = game.waitForExit(120s);
    std::string report;
    for (const auto& line : game.process().stderrLines())
        report += line + "\n";
    ASSERT_TRUE(status) << report;
    EXPECT_EQ(*status, 0) << report;
}
