#include "Game.hpp"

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
    // Under memcheck the game runs many times slower, its first frames the most (Mesa compiles
    // its shaders then): every wait of the harness is this many times longer.
    constexpr int MemcheckSlowdown = 10;
    Game::Options options;
    options.wrapper = {"/usr/bin/valgrind",
                       "--leak-check=full",
                       "--show-leak-kinds=definite",
                       "--errors-for-leak-kinds=definite",
                       "--error-exitcode=" + std::to_string(MemcheckFailed),
                       "--num-callers=40",
                       "--suppressions=" FUELRUN_SOURCE_DIR "/tests/valgrind.supp"};
    options.slowdown = MemcheckSlowdown;
    Game game(options);

    ASSERT_TRUE(game.skipSplashToMenu()) << ::testing::PrintToString(game.lines());
    ASSERT_TRUE(game.press(PlayButton));
    ASSERT_TRUE(game.waitForScreen(LevelOneScreen));
    game.key("Escape");
    ASSERT_TRUE(game.waitForScreen(MenuScreen));
    game.key("Escape");

    const auto status = game.waitForExit(12s);
    std::string report;
    for (const auto& line : game.process().stderrLines())
        report += line + "\n";
    ASSERT_TRUE(status) << report;
    EXPECT_EQ(*status, 0) << report;
}
