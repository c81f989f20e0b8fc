// The game on the screens players have: sizes, monitors, colour depths, and X servers
// without OpenGL. No window manager: the window goes exactly where the game puts it.
#include "Game.hpp"

#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <ostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

using namespace e2e;

namespace
{
struct Placement
{
    const char* title;
    std::string screen;
    std::vector<std::vector<std::string>> xrandr; // commands that set up the monitors
    int x, y;                                     // where the window's top-left corner belongs
    unsigned width = 405, height = 720;           // shrunk, keeping its shape, where it would not fit
};

void PrintTo(const Placement& placement, std::ostream* out)
{
    *out << placement.title;
}

std::string testName(const ::testing::TestParamInfo<Placement>& info)
{
    return info.param.title;
}

class WindowPlacement : public ::testing::TestWithParam<Placement>
{
};
} // namespace

TEST_P(WindowPlacement, CentredOnThePrimaryMonitorOrTheScreen)
{
    const Placement& c = GetParam();
    Game::Options options;
    options.screen = c.screen;
    if (!c.xrandr.empty())
    {
        // Monitors set by hand are lost when a server resets, which it does once their
        // client leaves.
        options.serverArguments = {"-noreset"};
        options.prepareDisplay = [&c](const std::string& display) {
            for (std::vector<std::string> command : c.xrandr)
            {
                command.insert(command.begin(), "/usr/bin/xrandr");
                const CommandResult result = run(command, {{"DISPLAY", display}});
                ASSERT_EQ(result.status, 0) << result.errors;
            }
        };
    }
    Game game(options);
    ASSERT_TRUE(game.waitForSceneChange("StudioSplashScreenScene", 30s)) << "the window opens";
    const auto window = game.window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->x, c.x);
    EXPECT_EQ(window->y, c.y);
    EXPECT_EQ(window->width, c.width);
    EXPECT_EQ(window->height, c.height);
    game.requestClose();
    EXPECT_EQ(game.waitForExit(), 0);
}

namespace
{
using Command = std::vector<std::string>;
const Command LeftMonitor = {"--setmonitor", "left", "1920/508x1080/286+0+0", "screen"};
const Command RightMonitor = {"--setmonitor", "right", "1920/508x1080/286+1920+0", "none"};
const Command PrimaryLeftMonitor = {"--setmonitor", "*left", "1920/508x1080/286+0+0", "screen"};
const Command PrimaryRightMonitor = {"--setmonitor", "*right", "1920/508x1080/286+1920+0", "none"};
const Command PrimarySmallRightMonitor = {"--setmonitor", "*right", "1366/361x768/203+1920+0", "none"};
} // namespace

INSTANTIATE_TEST_SUITE_P(
    Display, WindowPlacement,
    ::testing::Values(Placement{"Screen1366x768", "1366x768x24", {}, 480, 24},
                      Placement{"Screen1920x1080", "1920x1080x24", {}, 757, 180},
                      Placement{"Screen2560x1440", "2560x1440x24", {}, 1077, 360},
                      // SFML 2.5 puts a new window below the bottom of so wide a screen.
                      Placement{"Screen3840x1080", "3840x1080x24", {}, 1717, 180},
                      Placement{"TooLowForTheWindow", "1024x600x24", {}, 343, 0, 337, 600},
                      // Two monitors side by side: the window never straddles their seam. With none
                      // marked primary it goes on the one at the screen's origin.
                      Placement{"PrimaryMonitorRight", "3840x1080x24", {LeftMonitor, PrimaryRightMonitor}, 2677, 180},
                      Placement{"PrimaryMonitorLeft", "3840x1080x24", {PrimaryLeftMonitor, RightMonitor}, 757, 180},
                      Placement{"SmallerPrimaryMonitor", "3286x1080x24", {LeftMonitor, PrimarySmallRightMonitor}, 2400, 24},
                      Placement{"NoPrimaryMonitor", "3840x1080x24", {LeftMonitor, RightMonitor}, 757, 180}),
    testName);

TEST(Display, SixteenBitDisplayPlays)
{
    Game::Options options;
    options.screen = "800x800x16";
    Game game(options);
    ASSERT_TRUE(game.skipSplashToMenu(30s));
    const auto depth = game.onDisplay({"/usr/bin/xwininfo", "-id", game.window()->id});
    EXPECT_NE(depth.output.find("Depth: 16"), std::string::npos) << depth.output;

    ASSERT_TRUE(game.press(PlayButton));
    ASSERT_TRUE(game.waitForScreen(LevelOneScreen));
    game.key("Escape");
    ASSERT_TRUE(game.waitForScreen(MenuScreen));
    game.key("Escape");
    EXPECT_EQ(game.waitForExit(), 0);
    for (const std::string& line : game.process().stderrLines())
        EXPECT_EQ(line.find("X Error"), std::string::npos) << line;
}

namespace
{
// What the display offers OpenGL windows, as tests/tools/glx_visuals.c lists it.
struct GlxVisuals
{
    bool glx = false;
    int screenDepth = 0;
    std::map<int, int> visuals;            // by depth
    std::map<int, int> doubleBufferedRgba; // by depth: the ones the game's window can take
    std::string listing;
};

GlxVisuals listGlxVisuals(const std::string& display, std::map<std::string, std::string> environment)
{
    environment["DISPLAY"] = display;
    const CommandResult listed = run({FUELRUN_GLX_VISUALS}, environment);
    if (listed.status != 0)
        throw std::runtime_error("glx-visuals failed: " + listed.errors);
    GlxVisuals result;
    result.listing = listed.output;
    std::istringstream lines(listed.output);
    for (std::string line; std::getline(lines, line);)
    {
        std::istringstream words(line);
        std::string key;
        words >> key;
        if (key == "glx")
            result.glx = line == "glx yes";
        else if (key == "screen-depth")
            words >> result.screenDepth;
        else if (key == "depth")
        {
            int depth = 0, visuals = 0, doubleBufferedRgba = 0;
            std::string visualsWord, doubleBufferedWord;
            words >> depth >> visualsWord >> visuals >> doubleBufferedWord >> doubleBufferedRgba;
            result.visuals[depth] = visuals;
            result.doubleBufferedRgba[depth] = doubleBufferedRgba;
        }
    }
    return result;
}
} // namespace

// Each case makes its condition itself and checks it in the display's own GLX visual list
// before the game starts, so that it tests the same thing on every X server and Mesa.
TEST(Display, WithoutOpenGlItSaysWhyAndFails)
{
    enum class Condition
    {
        NoGlx,
        NoWindowVisualAtScreenDepth
    };
    struct Case
    {
        const char* title;
        std::string screen;
        std::vector<std::string> serverArguments;
        std::map<std::string, std::string> environment; // the game's and the listing's
        Condition condition;
        std::string reason;
    };
    const std::string noGlx = "no OpenGL on this display: the X server has no GLX extension";
    // Mesa's drirc option that some desktops set for programs that break on 10-bit colour: the
    // driver then offers no visual of a 30-bit screen (MESA_DEBUG=silent: without its notice).
    const std::map<std::string, std::string> no10BitConfigs = {{"allow_rgb10_configs", "false"},
                                                                {"MESA_DEBUG", "silent"}};
    const std::vector<Case> cases = {
        {"GLX turned off", "800x800x24", {"-extension", "GLX"}, {}, Condition::NoGlx, noGlx},
        {"8-bit screen, which Xvfb gives no GLX", "800x800x8", {}, {}, Condition::NoGlx, noGlx},
        {"30-bit screen, the driver set to offer no 10-bit visual", "800x800x30", {}, no10BitConfigs,
         Condition::NoWindowVisualAtScreenDepth,
         "no OpenGL on this display: GLX has no double-buffered RGBA visual at the screen's depth of 30 bits"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title);
        Game::Options options;
        options.screen = c.screen;
        options.serverArguments = c.serverArguments;
        options.environment = c.environment;
        GlxVisuals listed;
        options.prepareDisplay = [&](const std::string& display) { listed = listGlxVisuals(display, c.environment); };
        Game game(options);
        std::cout << c.title << ":\n" << listed.listing;
        if (c.condition == Condition::NoGlx)
            ASSERT_FALSE(listed.glx) << listed.listing;
        else
        {
            ASSERT_TRUE(listed.glx) << listed.listing;
            ASSERT_EQ(listed.doubleBufferedRgba[listed.screenDepth], 0) << listed.listing;
            ASSERT_GT(listed.visuals[listed.screenDepth], 0) << "the screen's depth has visuals\n" << listed.listing;
        }

        EXPECT_EQ(game.waitForExit(30s), 1);
        EXPECT_EQ(game.process().stderrLines(),
                  std::vector<std::string>{"Fuel Run: cannot open the game window: " + c.reason});
        EXPECT_TRUE(game.lines().empty()) << "no scene is asked for";
    }
}
