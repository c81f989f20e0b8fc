/*
 * Starts the real game and checks the ends of its life: a window opened without decorations, a
 * close request answered with status 0, and a failure that names its reason when no display can be
 * reached. Tests with a display go through Game, which waits for the window before a close request
 * is sent. The test without one runs the executable through Process directly, because Game always
 * sets DISPLAY.
 */
#include "Game.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>

using namespace e2e;

TEST(Foundation, OpensABorderlessWindowAndRequestsTheSplash)
{
    Game game;
    ASSERT_TRUE(game.waitForSceneChange("StudioSplashScreenScene"));
    const auto window = game.window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->width, 405u);
    EXPECT_EQ(window->height, 720u);

    // Style::None asks the window manager for no decorations through the Motif hints.
    const auto hints = run({"/usr/bin/xprop", "-id", window->id, "_MOTIF_WM_HINTS"}, {{"DISPLAY", game.display()}});
    // The scan skips everything up to the equals sign, then reads three hex numbers: "= 0x2, 0x0,
    // 0x0" gives flags 2 and decorations 0. A window without the property prints no such numbers,
    // so the count is not 3 and the test stops here.
    unsigned flags = 0, functions = 0, decorations = 1;
    ASSERT_EQ(std::sscanf(hints.output.c_str(), "%*[^=]= %x, %x, %x", &flags, &functions, &decorations), 3)
        << hints.output;
    EXPECT_TRUE(flags & 0x2u) << "decorations are set explicitly";
    EXPECT_EQ(decorations, 0u) << "no title bar, border or close button";

    game.requestClose();
    EXPECT_EQ(game.waitForExit(), 0);
}

TEST(Foundation, CloseRequestEndsTheGameWithStatusZero)
{
    Game game;
    ASSERT_TRUE(game.window());
    game.requestClose();
    EXPECT_EQ(game.waitForExit(), 0);
}

TEST(Foundation, WithoutADisplayItSaysWhyAndFails)
{
    struct Case
    {
        const char* title;
        std::map<std::string, std::string> environment;
        std::vector<std::string> unset;
    };
    const std::vector<Case> cases = {
        {"no DISPLAY", {}, {"DISPLAY"}},
        {"DISPLAY naming no server", {{"DISPLAY", ":4711"}}, {}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.title);
        Process::Options options;
        options.argv = {FUELRUN_GAME};
        options.workingDirectory = FUELRUN_BUILD_DIR;
        options.environment = c.environment;
        options.unsetEnvironment = c.unset;
        Process game(options);
        const auto status = game.waitForExit(10s);
        ASSERT_TRUE(status);
        EXPECT_GT(*status, 0) << "a clean non-zero exit, not a signal";
        const auto errors = game.stderrLines();
        // Must stop the test when there are no lines, since back() on an empty vector is
        // undefined.
        ASSERT_FALSE(errors.empty());
        EXPECT_NE(errors.back().find("cannot open the game window"), std::string::npos) << errors.back();
    }
}

// The harness's servers reset whenever their last client leaves, as a kiosk or xinit session
// does; on such a server the start once lost a race against that reset now and then.
// Twenty starts in the suite; scripts/measure/starts.sh asks for more through FUELRUN_STARTS.
namespace
{
int startsToTry()
{
    const char* given = std::getenv("FUELRUN_STARTS");
    // atoi gives 0 for text that is no number, such as "abc", and the caller's check above 0 then
    // refuses it.
    return given != nullptr ? std::atoi(given) : 20;
}
} // namespace

TEST(Foundation, OpensItsWindowOnEveryStartOnAFreshServer)
{
    const int Starts = startsToTry();
    ASSERT_GT(Starts, 0) << "FUELRUN_STARTS must be a count above 0";
    int windows = 0;
    for (int start = 1; start <= Starts; ++start)
    {
        // Lives for one round only, so each start gets its own game and the last one is gone
        // before the next begins, also after continue.
        Game game;
        if (!game.window(30s))
        {
            const auto errors = game.process().stderrLines();
            ADD_FAILURE() << "start " << start << ": no window; " << (errors.empty() ? "" : errors.back());
            continue;
        }
        ++windows;
        game.requestClose();
        EXPECT_EQ(game.waitForExit(), 0) << "start " << start;
    }
    std::cout << "starts: " << Starts << ", windows opened: " << windows << std::endl;
    RecordProperty("windows_opened", windows);
}
