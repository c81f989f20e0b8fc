#include "Game.hpp"

#include "ScreenCapture.hpp"

#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace e2e
{

Game::Game() : Game(Options{}) {}

namespace
{
// Every path, each through a link in `folder` (whose path holds neither), so that no space nor
// colon in a build folder's path splits it: the loader splits LD_PRELOAD on both and knows no
// escape. The link keeps the library's own name otherwise, by which the sanitizer runtime
// checks that it comes first.
std::string preloadList(const std::vector<std::string>& libraries, const TemporaryFolder& folder)
{
    std::string list;
    for (std::size_t i = 0; i < libraries.size(); ++i)
    {
        std::string name = std::filesystem::path(libraries[i]).filename().string();
        std::replace_if(name.begin(), name.end(), [](char c) { return c == ' ' || c == ':'; }, '_');
        const std::string link = folder / (std::to_string(i) + "-" + name);
        std::filesystem::create_symlink(std::filesystem::absolute(libraries[i]), link);
        list += (list.empty() ? "" : ":") + link;
    }
    return list;
}
} // namespace

Game::Game(const Options& options)
    : xvfb(options.display.empty()
               ? std::make_unique<Xvfb>(options.screen, options.serverArguments, options.serverStartsLate)
               : nullptr),
      givenDisplay(!options.display.empty()), displayName(givenDisplay ? options.display : xvfb->display()),
      slowdown(options.slowdown)
{
    if (const auto given = options.environment.find("XAUTHORITY"); given != options.environment.end())
        authority = given->second;
    if (options.serverStartsLate && givenDisplay)
        throw std::logic_error("a given display's server is already running");
    if (options.steadyServer || !options.resources.empty())
    {
        // xcb, not Xlib: a server that dies under the test ends the connection without ending
        // the test program.
        steadyClient = {xcb_connect(display().c_str(), nullptr), xcb_disconnect};
        if (xcb_connection_has_error(steadyClient.get()) != 0)
            throw std::runtime_error("cannot connect to " + display());
    }
    if (options.windowManager)
        startWindowManager();
    if (!options.resources.empty())
        mergeResources(options.resources);
    if (options.prepareDisplay && !options.serverStartsLate)
        options.prepareDisplay(display());
    Process::Options processOptions;
    processOptions.argv = options.wrapper;
    processOptions.argv.push_back(options.executable);
    processOptions.workingDirectory = options.workingDirectory;
    processOptions.environment = options.environment;
    processOptions.environment["DISPLAY"] = display();
    std::vector<std::string> preloads;
#ifdef FUELRUN_GAME_PRELOAD
    // For the sanitizer build's game; a wrapper (valgrind, Wine) is not one of its programs.
    // The sanitizer runtime first, as it must be; a test's own libraries after it.
    if (options.wrapper.empty())
        preloads = {FUELRUN_GAME_PRELOAD, FUELRUN_KEEP_LIBRARIES_LOADED};
#endif
    if (options.serverStartsLate)
    {
        processOptions.environment["FUELRUN_REFUSED_NOTE"] = scratch() / "refused";
        processOptions.environment["FUELRUN_SERVER_UP"] = scratch() / "server-up";
        preloads.push_back(FUELRUN_NOTE_REFUSED_DISPLAY);
    }
    if (options.wrapper.empty() && !options.ownPace)
    {
        preloads.push_back(FUELRUN_FRAME_PACE);
        processOptions.environment["FUELRUN_PACE_NOTE"] = scratch() / "paced";
    }
    preloads.insert(preloads.end(), options.preloads.begin(), options.preloads.end());
    if (!preloads.empty())
    {
        std::string& preload = processOptions.environment["LD_PRELOAD"];
        preload = preloadList(preloads, scratch()) + (preload.empty() ? "" : ":" + preload);
    }
    game = std::make_unique<Process>(processOptions);
    if (options.serverStartsLate)
        startServerLate(options);
}

bool Game::framesWentThroughThePace()
{
    return std::filesystem::exists(scratch() / "paced");
}

TemporaryFolder& Game::scratch()
{
    if (!scratchFolder)
        scratchFolder = std::make_unique<TemporaryFolder>();
    return *scratchFolder;
}

void Game::startServerLate(const Options& options)
{
    // The game waits in its next try, however long the server takes here (see
    // tests/tools/note_refused_display.c): on a slow machine that may well be longer than the
    // game would try by itself.
    if (!waitForFile(scratch() / "refused", slower(30s)))
        throw std::runtime_error("the game never tried to connect to its display");
    xvfb->start();
    if (options.prepareDisplay)
        options.prepareDisplay(display());
    std::ofstream(scratch() / "server-up").close();
}

void Game::mergeResources(const std::string& resources)
{
    const std::string file = scratch() / "resources";
    std::ofstream(file) << resources << "\n";
    const CommandResult merged = onDisplay({"/usr/bin/xrdb", "-merge", file});
    if (merged.status != 0)
        throw std::runtime_error("xrdb failed: " + merged.errors);
}

bool Game::waitForFile(const std::string& path, Duration timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (access(path.c_str(), F_OK) != 0)
    {
        if (!game->running() || std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

void Game::stopServer()
{
    if (!xvfb)
        throw std::logic_error("the harness did not start the server of a given display");
    xvfb->stop();
}

Game::~Game()
{
    game.reset();
    windowManager.reset();
}

void Game::startWindowManager()
{
    // openbox runs the startup command once it manages the screen; asking it with a client
    // of our own instead could leave that client as the last one and reset the server.
    Process::Options options;
    options.argv = {"/usr/bin/openbox", "--startup", "/bin/echo openbox ready"};
    options.environment["DISPLAY"] = display();
    windowManager = std::make_unique<Process>(options);
    if (!windowManager->waitForLine("openbox ready", 20s))
        throw std::runtime_error("openbox did not start");
}

bool Game::waitForLine(const std::string& line, Duration timeout)
{
    return game->waitForLine(line, slower(timeout)).has_value();
}

bool Game::waitForSceneChange(const std::string& sceneName, Duration timeout)
{
    return waitForLine("Changing scene to " + sceneName, timeout);
}

bool Game::waitForNextLine(const std::string& line, Duration timeout)
{
    const auto found = game->waitForLine(line, slower(timeout), nextLineIndex);
    if (found)
        nextLineIndex = *found + 1;
    return found.has_value();
}

bool Game::waitForNextSceneChange(const std::string& sceneName, Duration timeout)
{
    return waitForNextLine("Changing scene to " + sceneName, timeout);
}

bool Game::waitForScreen(const Screen& screen, Duration timeout)
{
    const auto start = std::chrono::steady_clock::now();
    if (!waitForNextSceneChange(screen.scene, timeout))
        return false;
    const auto spent = std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - start);
    return waitForScreenshot(screen.shows, std::max(Duration{0}, timeout - spent / slowdown));
}

bool Game::waitForScreenshot(const std::function<bool(const sf::Image&)>& test, Duration timeout)
{
    return waitForWindowScreenshot([&](const sf::Image& shot) { return test(designPixelsOf(shot)); }, timeout);
}

bool Game::waitForWindowScreenshot(const std::function<bool(const sf::Image&)>& test, Duration timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + slower(timeout);
    while (!test(windowScreenshot()))
    {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(50ms); // between screenshots, which cost the machine much more than a frame
    }
    return true;
}

std::vector<std::string> Game::xdotool(std::vector<std::string> arguments)
{
    arguments.insert(arguments.begin(), "/usr/bin/xdotool");
    const CommandResult result = run(arguments, onDisplayEnvironment());
    std::vector<std::string> words;
    std::istringstream in(result.output);
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

std::optional<WindowInfo> Game::window(Duration timeout)
{
    if (cachedWindow)
        return cachedWindow;
    timeout = slower(timeout);
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    if (!game->waitForMatch([](const std::string&) { return true; }, timeout, 0))
        return std::nullopt;
    while (std::chrono::steady_clock::now() < deadline)
    {
        const auto ids = xdotool({"search", "--name", "^" + WindowTitle + "$"});
        if (!ids.empty())
        {
            if (const auto info = geometry(ids.front()))
                return cachedWindow = info;
        }
        std::this_thread::sleep_for(50ms);
    }
    return std::nullopt;
}

std::optional<WindowInfo> Game::geometry(const std::string& id)
{
    WindowInfo info;
    info.id = id;
    // "Window N / Position X,Y (screen: 0) / Geometry WxH"
    const auto words = xdotool({"getwindowgeometry", info.id});
    for (std::size_t i = 0; i + 1 < words.size(); ++i)
    {
        if (words[i] == "Position:")
            std::sscanf(words[i + 1].c_str(), "%d,%d", &info.x, &info.y);
        if (words[i] == "Geometry:")
            std::sscanf(words[i + 1].c_str(), "%ux%u", &info.width, &info.height);
    }
    if (info.width == 0)
        return std::nullopt;
    return info;
}

void Game::forceWindow(const sf::IntRect& placeAndSize, const sf::IntRect& picture, Duration timeout)
{
    const auto info = window();
    if (!info)
        throw std::runtime_error("no game window to resize");
    xdotool({"windowmove", info->id, std::to_string(placeAndSize.left), std::to_string(placeAndSize.top)});
    xdotool({"windowsize", info->id, std::to_string(placeAndSize.width), std::to_string(placeAndSize.height)});
    if (!waitForWindowPlace(placeAndSize, picture, timeout))
        throw std::runtime_error("the game's window did not take its forced place and size");
}

bool Game::waitForWindowPlace(const sf::IntRect& placeAndSize, const sf::IntRect& picture, Duration timeout)
{
    const auto info = window();
    if (!info)
        return false;
    const auto deadline = std::chrono::steady_clock::now() + slower(timeout);
    for (;;)
    {
        const auto now = geometry(info->id);
        if (now && sf::IntRect(now->x, now->y, static_cast<int>(now->width), static_cast<int>(now->height)) ==
                       placeAndSize)
        {
            cachedWindow = now;
            forcedPicture = picture;
            return true;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(50ms);
    }
}

sf::IntRect Game::pictureArea()
{
    if (forcedPicture)
        return *forcedPicture;
    const auto info = window();
    if (!info)
        throw std::runtime_error("no game window to look at");
    return {0, 0, static_cast<int>(info->width), static_cast<int>(info->height)};
}

void Game::moveMouse(int x, int y)
{
    const auto info = window();
    if (!info)
        throw std::runtime_error("no game window to move the mouse in");
    const sf::Vector2i spot = toWindow(x, y, pictureArea());
    xdotool({"mousemove", "--window", info->id, std::to_string(spot.x), std::to_string(spot.y)});
}

double Game::scale()
{
    return static_cast<double>(pictureArea().width) / DesignWidth;
}

void Game::click(int button)
{
    xdotool({"click", std::to_string(button)});
}

void Game::key(const std::string& keyName)
{
    xdotool({"key", keyName});
}

bool Game::hover(Spot button, Duration timeout)
{
    moveMouse(OffTheButtons.x, OffTheButtons.y);
    // A move that comes before the scene has taken over is lost with the scene before it, so
    // the pointer moves again, a pixel to and fro on the button, until the button is lit.
    int step = 0;
    return waitForScreenshot(
        [&](const sf::Image& shot) {
            if (isLit(shot, button))
                return true;
            moveMouse(button.x + step++ % 2, button.y);
            return false;
        },
        timeout);
}

bool Game::waitForMenuWithoutPictures(Duration timeout)
{
    return waitForNextSceneChange(MenuScreen.scene, timeout) && hover(QuitButton, timeout);
}

bool Game::press(Spot button, Duration timeout)
{
    if (!hover(button, timeout))
        return false;
    click();
    return true;
}

void Game::requestClose()
{
    run({FUELRUN_WM_CLOSE}, onDisplayEnvironment());
}

std::map<std::string, std::string> Game::onDisplayEnvironment() const
{
    std::map<std::string, std::string> environment{{"DISPLAY", display()}};
    if (!authority.empty())
        environment["XAUTHORITY"] = authority;
    return environment;
}

CommandResult Game::onDisplay(std::vector<std::string> argv)
{
    return run(argv, onDisplayEnvironment());
}

bool Game::cursorShown()
{
    const CommandResult result = onDisplay({FUELRUN_CURSOR_STATE});
    if (result.status != 0)
        throw std::runtime_error("cursor-state failed");
    return result.output.rfind("shown", 0) == 0;
}

bool Game::skipSplashToMenu(Duration timeout)
{
    // A game slow enough (under valgrind) may draw its splash once or twice only, and hand over
    // before a screenshot shows it: then there is nothing left to skip.
    bool menu = false;
    const auto splashOrMenu = [&menu](const sf::Image& shot) {
        menu = MenuScreen.shows(shot);
        return menu || SplashScreen.shows(shot);
    };
    if (!waitForNextSceneChange(SplashScreen.scene, timeout) || !waitForScreenshot(splashOrMenu, timeout))
        return false;
    if (!menu)
    {
        moveMouse(OffTheButtons.x, OffTheButtons.y);
        key("space");
    }
    return waitForScreen(MenuScreen, timeout);
}

sf::Image Game::windowScreenshot()
{
    sf::Image shot;
    const auto info = window();
    if (!info)
        return shot;
    // The harness's own Xvfb: its root window holds the screen's picture, read from the server
    // itself, at a small part of what a screenshot program costs the machine at every look.
    if (!givenDisplay)
        if (auto shot = captureRootArea(display(), {info->x, info->y, static_cast<int>(info->width),
                                                    static_cast<int>(info->height)}))
            return std::move(*shot);
    const std::string file = temporaryPath(".png");
    // A desktop's Xwayland has no picture of its root window: each window has its own.
    std::vector<std::string> command = {"/usr/bin/import", "-window", givenDisplay ? info->id : "root"};
    if (!givenDisplay)
        command.insert(command.end(), {"-crop",
                                       std::to_string(info->width) + "x" + std::to_string(info->height) + "+" +
                                           std::to_string(info->x) + "+" + std::to_string(info->y),
                                       "+repage"});
    command.push_back("png:" + file);
    run(command, onDisplayEnvironment());
    shot.loadFromFile(file);
    std::remove(file.c_str());
    return shot;
}

sf::Image Game::screenshot()
{
    return designPixelsOf(windowScreenshot());
}

sf::Image Game::designPixelsOf(const sf::Image& shot)
{
    const sf::Vector2u size = shot.getSize();
    if (size.x == 0 || size.y == 0)
        return shot;
    const sf::IntRect picture = pictureArea();
    if (picture == sf::IntRect(0, 0, DesignWidth, DesignHeight) && size == sf::Vector2u(DesignWidth, DesignHeight))
        return shot;
    // One pixel of each design pixel's block: its middle, where a shrunk window blends least.
    sf::Image design;
    design.create(DesignWidth, DesignHeight);
    for (unsigned y = 0; y < DesignHeight; ++y)
        for (unsigned x = 0; x < DesignWidth; ++x)
        {
            const auto [windowX, windowY] = toWindow(static_cast<int>(x), static_cast<int>(y), picture);
            design.setPixel(x, y,
                            shot.getPixel(std::min(static_cast<unsigned>(windowX), size.x - 1),
                                          std::min(static_cast<unsigned>(windowY), size.y - 1)));
        }
    return design;
}

sf::Vector2i Game::toWindow(int x, int y, const sf::IntRect& picture)
{
    // The middle of the design pixel's block; at 100% the pixel itself.
    const auto scaled = [](int design, int start, int length, unsigned designSize) {
        return start + static_cast<int>(std::floor((design + 0.5) * length / designSize));
    };
    return {scaled(x, picture.left, picture.width, DesignWidth), scaled(y, picture.top, picture.height, DesignHeight)};
}

} // namespace e2e
