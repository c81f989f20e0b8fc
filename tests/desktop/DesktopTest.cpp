// The shipped amd64 tarball on the Wayland desktops players run, each headless (no screen, no
// GPU) with its Xwayland, where the game, an X11 program, runs: GNOME's mutter, KDE Plasma's
// KWin, sway and the kiosk compositor cage on this machine, Raspberry Pi OS's labwc in a fresh
// Debian 13 (it is only there); and the tiling window manager i3 on an Xvfb.
// scripts/lib/desktop.sh starts them. On each: the walk a player makes, from the splash to level
// one, steering, and out with two Escapes, the keys sent through the compositor's own input where
// it has one; the window centred on the output with no frame, or, in the kiosk, the whole output
// with the picture centred in it; and the pointer kept inside the window in level one.

#include "Game.hpp"
#include "PackageTools.hpp"
#include "PictureChecks.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <stdexcept>
#include <thread>

using namespace e2e;
using namespace e2e::packages;
namespace fs = std::filesystem;

namespace
{

const std::string DesktopScript = FUELRUN_SOURCE_DIR "/scripts/lib/desktop.sh";
const std::string FreshDebian = FUELRUN_SOURCE_DIR "/scripts/lib/fresh-debian.sh";
// Where the desktops keep their runtime folders and homes, the unpacked tarball and the
// screenshots: the build tree.
const fs::path WorkFolder = fs::path(FUELRUN_BUILD_DIR) / "desktops";

std::string lastLines(const std::vector<std::string>& lines, std::size_t count = 30)
{
    std::string text;
    for (std::size_t i = lines.size() > count ? lines.size() - count : 0; i < lines.size(); ++i)
        text += "  " + lines[i] + "\n";
    return text;
}

// A desktop, running from its construction to its destruction. `runner` goes in front of
// desktop.sh's command: a fresh Debian's run for one in that system, where desktop.sh lies at
// `script` and its state folder at `state` (inside), `stateOnHost` (from here).
class Desktop
{
public:
    struct Where
    {
        std::vector<std::string> runner;
        std::string script = DesktopScript;
        std::string state;
        fs::path stateOnHost;
        std::string screen; // i3's screen, WIDTHxHEIGHT; empty: desktop.sh's output size
    };

    Desktop(std::string desktopName, Where where) : name(std::move(desktopName)), place(std::move(where))
    {
        Process::Options options;
        options.argv = place.runner;
        options.argv.insert(options.argv.end(),
                            {place.script, place.runner.empty() ? "start" : "inside", name, place.state});
        if (!place.screen.empty())
            options.argv.push_back(place.screen);
        compositor = std::make_unique<Process>(options);
        const auto ready = compositor->waitForMatch(
            [](const std::string& line) { return line.rfind("ready ", 0) == 0; }, 180s, 0);
        if (!ready)
            throw std::runtime_error(name + " did not start:\n" + lastLines(compositor->stderrLines()));
        displayName = compositor->stdoutLines()[*ready].substr(6);
        std::ifstream file(place.stateOnHost / "env");
        for (std::string line; std::getline(file, line);)
            if (const auto equals = line.find('='); equals != std::string::npos && equals + 1 < line.size())
                variables[line.substr(0, equals)] = line.substr(equals + 1);
    }
    // Kills desktop.sh, whose PID namespace ends the compositor, its Xwayland and the rest with it.
    ~Desktop() { compositor->kill(); }
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    const std::string& display() const { return displayName; }
    // What a program of the session has: DISPLAY, XAUTHORITY, WAYLAND_DISPLAY, XDG_RUNTIME_DIR.
    const std::map<std::string, std::string>& environment() const { return variables; }

    // A key pressed and released through the compositor's own input (XTEST on KWin).
    testing::AssertionResult key(const std::string& keyName) const
    {
        std::vector<std::string> argv = place.runner;
        argv.insert(argv.end(), {place.script, "key", name, place.state, keyName});
        const CommandResult sent = run(argv, {}, 60s);
        if (sent.status != 0)
            return testing::AssertionFailure() << name << " did not take the key " << keyName << ":\n" << sent.errors;
        return testing::AssertionSuccess();
    }

    std::string compositorErrors() const { return lastLines(compositor->stderrLines()); }

private:
    std::string name;
    Where place;
    std::unique_ptr<Process> compositor;
    std::string displayName;
    std::map<std::string, std::string> variables;
};

// The X properties and tree of the window, read with the X tools.
std::vector<std::string> xwininfo(Game& game, const std::string& window, const std::string& option = {})
{
    std::vector<std::string> argv{"/usr/bin/xwininfo", "-id", window};
    if (!option.empty())
        argv.push_back(option);
    std::vector<std::string> lines;
    std::istringstream in(game.onDisplay(argv).output);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string valueAfter(const std::vector<std::string>& lines, const std::string& label)
{
    for (const auto& line : lines)
        if (const auto at = line.find(label); at != std::string::npos)
            return line.substr(at + label.size());
    return {};
}

// No frame: the windows that hold the game's up to the root (a compositor's X window manager
// may put it in one of its own) are all of the game window's place and size, and the window
// manager says its frame has no width on any side (_NET_FRAME_EXTENTS), where it says anything.
testing::AssertionResult hasNoFrame(Game& game, const WindowInfo& window)
{
    const std::string extents = game.onDisplay({"/usr/bin/xprop", "-id", window.id, "_NET_FRAME_EXTENTS"}).output;
    if (extents.find(" = ") != std::string::npos && extents.find("= 0, 0, 0, 0") == std::string::npos)
        return testing::AssertionFailure() << "frame extents: " << extents;
    std::string id = window.id;
    for (int depth = 0; depth < 8; ++depth)
    {
        const auto tree = xwininfo(game, id, "-tree");
        const std::string parent = valueAfter(tree, "Parent window id: ");
        if (parent.empty() || parent.find("(the root window)") != std::string::npos)
            return testing::AssertionSuccess();
        id = parent.substr(0, parent.find(' '));
        const auto geometry = xwininfo(game, id);
        const auto number = [&](const std::string& label) { return std::atoi(valueAfter(geometry, label).c_str()); };
        if (number("Absolute upper-left X:") != window.x || number("Absolute upper-left Y:") != window.y ||
            number("Width: ") != static_cast<int>(window.width) || number("Height: ") != static_cast<int>(window.height))
            return testing::AssertionFailure() << "the window manager's window " << id << " around the game's is "
                                               << number("Width: ") << "x" << number("Height: ") << " at "
                                               << number("Absolute upper-left X:") << ","
                                               << number("Absolute upper-left Y:");
    }
    return testing::AssertionFailure() << "no root above " << window.id;
}

// Where the X pointer is, in the output's pixels.
std::pair<int, int> pointer(Game& game)
{
    const auto words = e2e::packages::words(game.onDisplay({"/usr/bin/xdotool", "getmouselocation"}).output);
    int x = -1, y = -1;
    for (const auto& word : words)
    {
        std::sscanf(word.c_str(), "x:%d", &x);
        std::sscanf(word.c_str(), "y:%d", &y);
    }
    return {x, y};
}

// The pointer sent to x,y through XTEST, once it has moved (xdotool's --sync); where it went,
// or -1,-1 where it did not move.
std::pair<int, int> movePointer(Game& game, int x, int y)
{
    const CommandResult moved =
        game.onDisplay({"/usr/bin/xdotool", "mousemove", "--sync", std::to_string(x), std::to_string(y)});
    if (moved.status != 0)
    {
        ADD_FAILURE() << "xdotool mousemove " << x << " " << y << " failed: " << moved.errors;
        return {-1, -1};
    }
    return pointer(game);
}

// The size of the output desktop.sh gave the desktop, as its Xwayland has it; 0,0 where unread.
std::pair<int, int> outputSize(Game& game)
{
    const auto words = e2e::packages::words(game.onDisplay({"/usr/bin/xdotool", "getdisplaygeometry"}).output);
    return words.size() == 2 ? std::pair{std::atoi(words[0].c_str()), std::atoi(words[1].c_str())} : std::pair{0, 0};
}

bool inside(const std::pair<int, int>& point, const WindowInfo& window)
{
    return point.first >= window.x && point.first < window.x + static_cast<int>(window.width) &&
           point.second >= window.y && point.second < window.y + static_cast<int>(window.height);
}

// The middle of the car's blue on its row (the car holds its height in the middle of the
// window), or -1 without any.
int carMiddle(const sf::Image& shot)
{
    const unsigned row = shot.getSize().y / 2;
    int first = -1, last = -1;
    for (unsigned x = 0; x < shot.getSize().x && row > 0; ++x)
    {
        const sf::Color c = shot.getPixel(x, row);
        if (c.b > 150 && c.r < 100 && c.b > c.g + 40)
        {
            if (first < 0)
                first = static_cast<int>(x);
            last = static_cast<int>(x);
        }
    }
    return first < 0 ? -1 : (first + last) / 2;
}

// What a kiosk does with the game's window: gives it the whole output, whatever it asks for. The
// game then draws its picture at the largest whole scale that fits, centred, black around it.
struct WholeOutput
{
    sf::Vector2i output;
    sf::IntRect picture; // where the picture belongs in the window
};

std::string describe(const sf::IntRect& area)
{
    return std::to_string(area.width) + "x" + std::to_string(area.height) + " at " + std::to_string(area.left) +
           "," + std::to_string(area.top);
}

// The window's own pixels hold the game's picture at `picture` only: black all around it, and
// every design pixel in it a whole block of one colour.
testing::AssertionResult pictureOnlyAt(const sf::Image& shot, const sf::IntRect& picture)
{
    const unsigned scale = static_cast<unsigned>(picture.width) / DesignWidth;
    const testing::AssertionResult around = blackAround(shot, picture);
    const testing::AssertionResult blocks = wholeBlocks(shot, picture, scale);
    if (!around)
        return testing::AssertionFailure() << around.message() << "; drawn: " << describe(drawnArea(shot));
    if (!blocks)
        return testing::AssertionFailure() << blocks.message() << "; drawn: " << describe(drawnArea(shot));
    return testing::AssertionSuccess();
}

// i3's bar, a dock window along the bottom of the screen, once it claims its strut: i3 starts it
// after itself, and the game keeps clear of the strut it finds at its start. Nothing if it does
// not come within a minute.
std::optional<WindowInfo> i3Bar(const Desktop& desktop)
{
    std::map<std::string, std::string> session = desktop.environment();
    session.erase("DBUS_SESSION_BUS_ADDRESS");
    const auto onDesktop = [&session](const std::vector<std::string>& argv) { return run(argv, session).output; };
    const auto deadline = std::chrono::steady_clock::now() + 60s;
    while (std::chrono::steady_clock::now() < deadline)
    {
        for (const auto& id : words(onDesktop({"/usr/bin/xdotool", "search", "--class", "^i3bar$"})))
            if (onDesktop({"/usr/bin/xprop", "-id", id, "_NET_WM_STRUT_PARTIAL"}).find(" = ") != std::string::npos)
            {
                const auto geometry = words(onDesktop({"/usr/bin/xdotool", "getwindowgeometry", id}));
                WindowInfo bar;
                bar.id = id;
                for (std::size_t i = 0; i + 1 < geometry.size(); ++i)
                {
                    if (geometry[i] == "Position:")
                        std::sscanf(geometry[i + 1].c_str(), "%d,%d", &bar.x, &bar.y);
                    if (geometry[i] == "Geometry:")
                        std::sscanf(geometry[i + 1].c_str(), "%ux%u", &bar.width, &bar.height);
                }
                return bar;
            }
        std::this_thread::sleep_for(50ms);
    }
    return std::nullopt;
}

// The walk, with the game started by `options` on the desktop.
void walk(const std::string& name, const Desktop& desktop, Game::Options options,
          const std::optional<WholeOutput>& kiosk = std::nullopt)
{
    // The window is centred in the work area: above i3's bar, the one panel among these desktops.
    std::optional<WindowInfo> bar;
    if (name == "i3")
    {
        bar = i3Bar(desktop);
        ASSERT_TRUE(bar) << "i3's bar did not come:\n" << desktop.compositorErrors();
    }
    options.display = desktop.display();
    for (const auto& [key, value] : desktop.environment())
        if (key != "DBUS_SESSION_BUS_ADDRESS")
            options.environment[key] = value;
    Game game(options);
    const auto standardError = [&] {
        return "game's standard error:\n" + lastLines(game.process().stderrLines()) + name + "'s:\n" +
               desktop.compositorErrors();
    };
    if (kiosk)
    {
        // The kiosk maps the window at the size the game asks for, and then makes it the output's,
        // whenever in the splash that falls: the screenshots are read at the picture's place once
        // the window has it, before any of them.
        ASSERT_TRUE(game.window(60s)) << lastLines(game.lines()) << standardError();
        ASSERT_TRUE(game.waitForWindowPlace({{0, 0}, kiosk->output}, kiosk->picture, 30s))
            << "the window fills the output";
    }
    ASSERT_TRUE(game.waitForScreen(SplashScreen, 60s)) << lastLines(game.lines()) << standardError();
    const auto opened = game.window();
    ASSERT_TRUE(opened);
    const auto [outputWidth, outputHeight] = outputSize(game);
    ASSERT_GT(outputWidth, 0) << "the output's size";
    std::cout << name << ": the window opened " << opened->width << "x" << opened->height << " at " << opened->x
              << "," << opened->y << " on the " << outputWidth << "x" << outputHeight << " output\n";
    if (!kiosk)
    {
        EXPECT_EQ(opened->width, DesignWidth);
        EXPECT_EQ(opened->height, DesignHeight);
        EXPECT_EQ(opened->x, (outputWidth - static_cast<int>(opened->width)) / 2) << "centred";
        const int workAreaHeight = bar ? bar->y : outputHeight;
        EXPECT_EQ(opened->y, (workAreaHeight - static_cast<int>(opened->height)) / 2) << "centred";
    }
    else
    {
        ASSERT_EQ(sf::Vector2i(outputWidth, outputHeight), kiosk->output);
        const sf::Image splash = game.windowScreenshot();
        std::cout << name << ": on the splash, the picture is drawn in " << describe(drawnArea(splash)) << "\n";
        EXPECT_TRUE(pictureOnlyAt(splash, kiosk->picture)) << "the splash";
    }
    const auto window = game.window();
    ASSERT_TRUE(window);
    EXPECT_TRUE(hasNoFrame(game, *window));

    // The compositor gave the new window the keyboard: nothing of the test's own points at it.
    ASSERT_TRUE(desktop.key("space"));
    ASSERT_TRUE(game.waitForScreen(MenuScreen)) << "the key through " << name << " reached the game\n"
                                                << standardError();
    if (kiosk)
    {
        const sf::Image menu = game.windowScreenshot();
        std::cout << name << ": on the menu, the picture is drawn in " << describe(drawnArea(menu)) << "\n";
        EXPECT_TRUE(pictureOnlyAt(menu, kiosk->picture)) << "the menu";
        const fs::path shot = WorkFolder / (name + "-menu.png");
        ASSERT_TRUE(menu.saveToFile(shot.string()));
        std::cout << name << ": the menu's screenshot: " << shot.string() << "\n";
    }
    ASSERT_TRUE(game.press(PlayButton)) << standardError();
    ASSERT_TRUE(game.waitForScreen(LevelOneScreen)) << standardError();

    // Steering: the car follows the pointer to either side.
    game.moveMouse(100, 600);
    EXPECT_TRUE(game.waitForScreenshot([](const sf::Image& shot) { return carMiddle(shot) >= 0 && carMiddle(shot) < 150; }))
        << "the car steers left";
    game.moveMouse(305, 600);
    EXPECT_TRUE(game.waitForScreenshot([](const sf::Image& shot) { return carMiddle(shot) > 255; }))
        << "the car steers right";

    // The pointer pushed to the output's corners stays in the window. Each push starts from the
    // window's middle, where the pointer is seen to arrive, and moves it towards the corner: a
    // push that moved nothing would leave it inside and prove nothing.
    const std::pair middle{window->x + static_cast<int>(window->width) / 2,
                           window->y + static_cast<int>(window->height) / 2};
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{outputWidth - 1, outputHeight - 1}})
    {
        ASSERT_EQ(movePointer(game, middle.first, middle.second), middle) << "the pointer reached the window's middle";
        const auto at = movePointer(game, x, y);
        std::cout << name << ": the pointer sent to " << x << "," << y << " is at " << at.first << ","
                  << at.second << "\n";
        EXPECT_TRUE(inside(at, *window)) << "the pointer sent to " << x << "," << y << " left the window for "
                                         << at.first << "," << at.second;
        EXPECT_TRUE((at.first - middle.first) * (x - middle.first) > 0 &&
                    (at.second - middle.second) * (y - middle.second) > 0)
            << "the pointer sent to " << x << "," << y << " did not move towards it from the middle: it is at "
            << at.first << "," << at.second;
    }
    const fs::path shot = WorkFolder / (name + "-level-one.png");
    ASSERT_TRUE(game.screenshot().saveToFile(shot.string()));
    std::cout << name << ": level one's screenshot: " << shot.string() << "\n";

    ASSERT_TRUE(desktop.key("Escape"));
    ASSERT_TRUE(game.waitForScreen(MenuScreen)) << "Escape through " << name << " returns to the menu\n"
                                                << standardError();
    ASSERT_TRUE(desktop.key("Escape"));
    const auto status = game.waitForExit(30s);
    ASSERT_TRUE(status) << "still running after the second Escape";
    EXPECT_EQ(*status, 0) << standardError();
}

// The tarball, unpacked afresh under `folder`; the path of its launcher.
fs::path unpackedTarball(const fs::path& folder)
{
    const LinuxDownloads names = linuxDownloads("amd64");
    const fs::path tarball = distFolder() / names.tarball;
    if (!fs::exists(tarball))
        throw std::runtime_error("no " + tarball.string());
    fs::remove_all(folder / names.folder);
    fs::create_directories(folder);
    if (runTool({"/bin/tar", "-xzf", tarball.string(), "-C", folder.string()}).status != 0)
        throw std::runtime_error("cannot unpack " + tarball.string());
    return folder / names.folder / "fuel-run";
}

// A desktop of this machine: its name in desktop.sh, and, for a kiosk, what it does with the
// game's window.
struct HostDesktopCase
{
    const char* name;
    std::optional<WholeOutput> kiosk;
};

void PrintTo(const HostDesktopCase& desktop, std::ostream* out)
{
    *out << desktop.name;
}

class HostDesktop : public testing::TestWithParam<HostDesktopCase>
{
};

std::string desktopName(const testing::TestParamInfo<HostDesktopCase>& info)
{
    return info.param.name;
}

} // namespace

TEST_P(HostDesktop, TarballWalksFromTheSplashThroughLevelOneAndOut)
{
    const std::string name = GetParam().name;
    const fs::path launcher = unpackedTarball(WorkFolder / (name + "-game"));
    const Desktop desktop(name, {{}, DesktopScript, (WorkFolder / name).string(), WorkFolder / name, {}});
    Game::Options options;
    options.executable = launcher.string();
    options.workingDirectory = WorkFolder.string();
    walk(name, desktop, options, GetParam().kiosk);
}

// i3 tiles windows, but floats one whose size is fixed, as the game's is. cage, a kiosk, gives its
// one window the whole output, which is 1280 x 720 there: the design fits at 1, with black bars of
// 437 and 438 columns either side.
INSTANTIATE_TEST_SUITE_P(Desktops, HostDesktop,
                         testing::Values(HostDesktopCase{"mutter", {}}, HostDesktopCase{"kwin", {}},
                                         HostDesktopCase{"sway", {}}, HostDesktopCase{"i3", {}},
                                         HostDesktopCase{"cage", WholeOutput{{1280, 720}, {437, 0, 405, 720}}}),
                         desktopName);

// i3 publishes no work area (_NET_WORKAREA), nor lists its bar among its clients: the bar, a dock
// window, claims the bottom of the screen with its strut alone. On a 2560 x 1440 screen at 200%
// the window of 810 x 1440 would cover the bar: the game opens at 100%, centred above it.
TEST(I3Bar, TheWindowAt200PercentStaysAboveTheBar)
{
    const fs::path state = WorkFolder / "i3-at-200-percent";
    const Desktop desktop("i3", {{}, DesktopScript, state.string(), state, "2560x1440"});
    std::map<std::string, std::string> session = desktop.environment();
    session.erase("DBUS_SESSION_BUS_ADDRESS");

    const std::optional<WindowInfo> bar = i3Bar(desktop);
    ASSERT_TRUE(bar) << "i3's bar did not come:\n" << desktop.compositorErrors();
    ASSERT_GT(bar->y, 0) << "the bar along the bottom";
    const CommandResult scale =
        run({"/bin/sh", "-c", "echo 'Xft.dpi: 192' | /usr/bin/xrdb -merge"}, session);
    ASSERT_EQ(scale.status, 0) << scale.errors;

    Game::Options options;
    options.display = desktop.display();
    options.environment = session;
    Game game(options);
    ASSERT_TRUE(game.waitForScreen(SplashScreen, 60s)) << lastLines(game.process().stderrLines());
    const auto window = game.window();
    ASSERT_TRUE(window);
    std::cout << "i3 at 200%: the bar is " << bar->width << "x" << bar->height << " at " << bar->x << ","
              << bar->y << "; the window " << window->width << "x" << window->height << " at " << window->x << ","
              << window->y << "\n";
    EXPECT_LE(window->y + static_cast<int>(window->height), bar->y) << "the window reaches over the bar";
    EXPECT_EQ(window->width, DesignWidth) << "the largest whole scale that fits above the bar";
    EXPECT_EQ(window->x, (2560 - static_cast<int>(window->width)) / 2) << "centred";
    EXPECT_EQ(window->y, (bar->y - static_cast<int>(window->height)) / 2) << "centred above the bar";
    const fs::path shot = WorkFolder / "i3-at-200-percent.png";
    ASSERT_TRUE(game.screenshot().saveToFile(shot.string()));
    std::cout << "i3 at 200%: the splash's screenshot: " << shot.string() << "\n";
}

// labwc in a fresh Debian 13 (the newest release), the game's tarball with it, as on Raspberry Pi OS.
TEST(FreshLabwcDesktop, TarballWalksFromTheSplashThroughLevelOneAndOut)
{
    const std::string name = "labwc";
    const CommandResult copied = run({FreshDebian, "copy", FUELRUN_FRESH_DIR, newestRelease(), "desktop-labwc"}, {}, 300s);
    ASSERT_EQ(copied.status, 0) << copied.errors;
    const fs::path root = fs::path(FUELRUN_FRESH_DIR) / "desktop-labwc";
    struct Removed
    {
        fs::path root;
        ~Removed() { run({FreshDebian, "clean", root.string()}, {}, 300s); }
    } removed{root};

    const std::vector<std::string> libraries = tarballLibraries();
    ASSERT_FALSE(libraries.empty()) << "the README names no libraries for the tarball";
    std::string install = "apt-get install -y --no-install-recommends labwc xwayland wlr-randr wtype x11-utils "
                          "x11-xserver-utils xauth";
    for (const auto& library : libraries)
        install += " " + library;
    const CommandResult installed = run({FreshDebian, "retry", root.string(),
                                         "apt-get install of labwc and the tarball's libraries", "/bin/sh", "-c", install},
                                        {}, 1200s);
    ASSERT_EQ(installed.status, 0) << installed.errors << installed.output;
    fs::copy_file(DesktopScript, root / "root" / "desktop.sh");
    const fs::path launcher = unpackedTarball(root / "root");

    const Desktop desktop(name, {{FreshDebian, "run", root.string()}, "/root/desktop.sh", "/tmp/desktop", root / "tmp" / "desktop", {}});
    Game::Options options;
    options.wrapper = {FreshDebian, "run", root.string()};
    options.executable = "/" + fs::relative(launcher, root).string();
    options.workingDirectory = "/";
    walk(name, desktop, options);
}
