// The window on a laptop at 200% beside an ordinary monitor, with a panel on one of them: the
// room it gets is that of its own monitor. A window manager that publishes one work area for the
// whole screen (openbox) makes a panel on the shorter monitor shorten every monitor's rows in
// it; one that publishes a work area per monitor (mutter, _GTK_WORKAREAS_D<n>) says so itself.
#include "Game.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

using namespace e2e;

namespace
{
using Command = std::vector<std::string>;

// The primary monitor a 3840 x 2160 laptop screen at Xft.dpi 192, a 1920 x 1080 monitor on its
// right, tops aligned: an X screen of 5760 x 2160.
const std::string TwoMonitors = "5760x2160x24";
const std::vector<Command> Monitors = {{"--setmonitor", "*laptop", "3840/344x2160/194+0+0", "screen"},
                                       {"--setmonitor", "beside", "1920/508x1080/286+3840+0", "none"}};
const std::string At200Percent = "Xft.dpi: 192";
const std::string At300Percent = "Xft.dpi: 288";

struct Arrangement
{
    const char* name;
    std::string resources;     // the desktop's scale
    Command panel;             // dock-panel's arguments; none: no panel
    std::string workArea;      // the screen's work area once the window manager has the panel
    std::vector<Command> root; // xprop's settings of the root window's properties
    int x, y;                  // where the window's top-left corner belongs
    unsigned width = 810, height = 1440;
};

void PrintTo(const Arrangement& c, std::ostream* out)
{
    *out << c.name;
}

bool waitUntil(const std::function<bool()>& condition, Duration timeout = 10s)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition())
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(50ms);
    }
    return true;
}

void runOn(const std::string& display, Command command)
{
    const CommandResult result = run(command, {{"DISPLAY", display}});
    ASSERT_EQ(result.status, 0) << command.front() << ": " << result.errors;
}

class MonitorWorkArea : public ::testing::TestWithParam<Arrangement>
{
};
} // namespace

TEST_P(MonitorWorkArea, TheWindowAtTheDesktopsScaleCentredClearOfThePanels)
{
    const Arrangement& c = GetParam();
    std::unique_ptr<Process> panel; // outlives the game, as a desktop's panel does
    Game::Options options;
    options.screen = TwoMonitors;
    options.resources = c.resources;
    options.windowManager = !c.panel.empty();
    options.prepareDisplay = [&](const std::string& display) {
        for (Command command : Monitors)
        {
            command.insert(command.begin(), "/usr/bin/xrandr");
            runOn(display, command);
        }
        for (Command command : c.root)
        {
            command.insert(command.begin(), {"/usr/bin/xprop", "-root"});
            runOn(display, command);
        }
        if (c.panel.empty())
            return;
        Process::Options panelOptions;
        panelOptions.argv = {FUELRUN_DOCK_PANEL};
        panelOptions.argv.insert(panelOptions.argv.end(), c.panel.begin(), c.panel.end());
        panelOptions.environment["DISPLAY"] = display;
        panel = std::make_unique<Process>(panelOptions);
        ASSERT_TRUE(panel->waitForLine("ready")) << ::testing::PrintToString(panel->stderrLines());
        std::string shown;
        ASSERT_TRUE(waitUntil([&] {
            shown = run({"/usr/bin/xprop", "-root", "_NET_WORKAREA"}, {{"DISPLAY", display}}).output;
            return shown.find("= " + c.workArea) != std::string::npos;
        })) << "the window manager's work area: " << shown;
    };
    Game game(options);
    ASSERT_TRUE(game.waitForSceneChange(SplashScreen.scene, 30s))
        << ::testing::PrintToString(game.process().stderrLines());
    const auto window = game.window();
    ASSERT_TRUE(window);
    EXPECT_EQ(window->width, c.width);
    EXPECT_EQ(window->height, c.height);
    EXPECT_EQ(window->x, c.x);
    EXPECT_EQ(window->y, c.y);
    game.requestClose();
    EXPECT_EQ(game.waitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    TwoMonitors, MonitorWorkArea,
    ::testing::Values(
        // openbox's work area is 5760 x 1080 then: too short for the window at 200%, on the
        // laptop too, where nothing is in the way.
        Arrangement{"PanelOnTheOtherMonitor", At200Percent, {"bottom", "3840", "1040", "1920", "40"},
                    "0, 0, 5760, 1080", {}, (3840 - 810) / 2, (2160 - 1440) / 2},
        Arrangement{"PanelOnTheLaptop", At200Percent, {"bottom", "0", "2120", "3840", "40"}, "0, 0, 5760, 2120",
                    {}, (3840 - 810) / 2, (2160 - 40 - 1440) / 2},
        // A panel that claims its edge the older way, along the whole of it. At 300% the window
        // would fill the laptop's screen, over the panel: 200% fits above it.
        Arrangement{"OlderPanelOnTheLaptopAt300Percent", At300Percent, {"bottom", "0", "2120", "3840", "40", "whole"},
                    "0, 0, 5760, 2120", {}, (3840 - 810) / 2, (2160 - 40 - 1440) / 2},
        // As mutter publishes them, without a window manager here: the screen's work area cut by
        // a panel on the other monitor, and each monitor's own, the laptop's below a top bar.
        Arrangement{"EachMonitorsOwnWorkArea",
                    At200Percent,
                    {},
                    {},
                    {{"-f", "_NET_WORKAREA", "32c", "-set", "_NET_WORKAREA", "0, 0, 5760, 1080"},
                     {"-f", "_GTK_WORKAREAS_D0", "32c", "-set", "_GTK_WORKAREAS_D0",
                      "0, 32, 3840, 2128, 3840, 0, 1920, 1040"}},
                    (3840 - 810) / 2, 32 + (2128 - 1440) / 2}),
    [](const ::testing::TestParamInfo<Arrangement>& info) { return info.param.name; });
