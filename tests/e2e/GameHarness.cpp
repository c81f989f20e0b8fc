#include "GameHarness.hpp"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <stdexcept>

extern char** environ;

namespace e2e
{

namespace
{
// The build's test cache (Mesa's shaders, the window manager's), shared by every test of the
// build, so that only the first game start compiles Mesa's shaders.
const std::string CacheFolder = FUELRUN_TEST_CACHE;

std::vector<std::string> mergedEnvironment(const std::map<std::string, std::string>& extra,
                                           const std::vector<std::string>& unset)
{
    std::map<std::string, std::string> all;
    for (char** entry = environ; *entry != nullptr; ++entry)
    {
        const std::string text = *entry;
        const auto equals = text.find('=');
        if (equals != std::string::npos)
            all[text.substr(0, equals)] = text.substr(equals + 1);
    }
    all["XDG_CACHE_HOME"] = CacheFolder;
    for (const auto& [key, value] : extra)
        all[key] = value;
    for (const auto& key : unset)
        all.erase(key);
    std::vector<std::string> result;
    for (const auto& [key, value] : all)
        result.push_back(key + "=" + value);
    return result;
}

std::vector<char*> pointers(std::vector<std::string>& strings)
{
    std::vector<char*> result;
    for (auto& s : strings)
        result.push_back(s.data());
    result.push_back(nullptr);
    return result;
}

int decodeStatus(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return -WTERMSIG(status);
    return -1000;
}

// Starts a child in a process group of its own, which the harness kills as a whole: a
// wrapper's own children go with it. The child itself is killed when the test program ends,
// however it ends (a ctest timeout's SIGKILL runs no destructor); tests start their processes
// from the test's own thread, whose end is what the kernel watches. `prepare` runs in the
// child before exec, where only async-signal-safe calls may be made.
pid_t spawn(std::vector<std::string> argv, std::vector<std::string> environment, const std::string& directory,
            const std::function<void()>& prepare)
{
    auto argPointers = pointers(argv);
    auto envPointers = pointers(environment);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0)
    {
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        if (getppid() != parent)
            _exit(127); // the test program ended before the line above
        prepare();
        if (chdir(directory.c_str()) != 0)
            _exit(126);
        execve(argPointers[0], argPointers.data(), envPointers.data());
        _exit(127);
    }
    setpgid(pid, pid); // also here, so that the group exists before the harness signals it
    return pid;
}

int reap(pid_t pid)
{
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR)
        ;
    return decodeStatus(status);
}
} // namespace

std::string temporaryPath(const std::string& suffix)
{
    static int counter = 0;
    const std::string name = "fuelrun-e2e-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + suffix;
    return (std::filesystem::temp_directory_path() / name).string();
}

// ---------------------------------------------------------------- Process

Process::Process(const Options& options)
{
    int outPipe[2];
    int errPipe[2];
    if (pipe2(outPipe, O_CLOEXEC) != 0 || pipe2(errPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");

    childPid = spawn(options.argv, mergedEnvironment(options.environment, options.unsetEnvironment),
                     options.workingDirectory, [&] {
                         dup2(outPipe[1], STDOUT_FILENO);
                         dup2(errPipe[1], STDERR_FILENO);
                     });
    close(outPipe[1]);
    close(errPipe[1]);
    outReader = std::thread([this, fd = outPipe[0]] { readInto(fd, outLines); });
    errReader = std::thread([this, fd = errPipe[0]] { readInto(fd, errLines); });
}

Process::~Process()
{
    kill();
    if (outReader.joinable())
        outReader.join();
    if (errReader.joinable())
        errReader.join();
}

void Process::readInto(int fd, std::vector<std::string>& lines)
{
    std::string partial;
    char buffer[65536];
    for (;;)
    {
        const ssize_t count = read(fd, buffer, sizeof buffer);
        if (count <= 0)
            break;
        partial.append(buffer, static_cast<std::size_t>(count));
        std::size_t start = 0;
        std::vector<std::string> complete;
        for (std::size_t end; (end = partial.find('\n', start)) != std::string::npos; start = end + 1)
        {
            // A Windows program under Wine ends its lines with "\r\n".
            const bool carriageReturn = end > start && partial[end - 1] == '\r';
            complete.push_back(partial.substr(start, end - start - (carriageReturn ? 1 : 0)));
        }
        partial.erase(0, start);
        if (!complete.empty())
        {
            const std::lock_guard<std::mutex> lock(mutex);
            lines.insert(lines.end(), complete.begin(), complete.end());
            changed.notify_all();
        }
    }
    const std::lock_guard<std::mutex> lock(mutex);
    if (!partial.empty())
        lines.push_back(partial);
    if (&lines == &outLines)
        outEnded = true;
    changed.notify_all();
    close(fd);
}

std::optional<std::size_t> Process::waitForMatch(const std::function<bool(const std::string&)>& matches,
                                                 Duration timeout, std::size_t fromIndex)
{
    std::unique_lock<std::mutex> lock(mutex);
    std::optional<std::size_t> found;
    std::size_t next = fromIndex; // lines already looked at are not looked at again
    changed.wait_for(lock, timeout, [&] {
        for (; next < outLines.size(); ++next)
            if (matches(outLines[next]))
                return (found = next).has_value();
        return outEnded; // nothing more can come
    });
    return found;
}

std::optional<std::size_t> Process::waitForLine(const std::string& line, Duration timeout, std::size_t fromIndex)
{
    return waitForMatch([&line](const std::string& text) { return text == line; }, timeout, fromIndex);
}

std::optional<std::size_t> Process::waitForLineContaining(const std::string& part, Duration timeout,
                                                          std::size_t fromIndex)
{
    return waitForMatch([&part](const std::string& text) { return text.find(part) != std::string::npos; },
                        timeout, fromIndex);
}

std::vector<std::string> Process::stdoutLines() const
{
    const std::lock_guard<std::mutex> lock(mutex);
    return outLines;
}

std::vector<std::string> Process::stderrLines() const
{
    const std::lock_guard<std::mutex> lock(mutex);
    return errLines;
}

std::size_t Process::stdoutLineCount() const
{
    const std::lock_guard<std::mutex> lock(mutex);
    return outLines.size();
}

std::optional<int> Process::waitForExit(Duration timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!exitStatus)
    {
        int status = 0;
        const pid_t result = waitpid(childPid, &status, WNOHANG);
        if (result == childPid)
            exitStatus = decodeStatus(status);
        else if (std::chrono::steady_clock::now() >= deadline)
            return std::nullopt;
        else
            std::this_thread::sleep_for(10ms);
    }
    // Let the readers take in the last lines before anyone looks at them.
    if (outReader.joinable())
        outReader.join();
    if (errReader.joinable())
        errReader.join();
    return exitStatus;
}

bool Process::running()
{
    return !waitForExit(0ms).has_value();
}

void Process::kill()
{
    if (childPid > 0 && !exitStatus)
    {
        ::kill(-childPid, SIGKILL);
        exitStatus = reap(childPid);
    }
}

// ---------------------------------------------------------------- Xvfb

namespace
{
// Where X servers keep their lock files, whatever TMPDIR says.
std::string lockFile(int number)
{
    return "/tmp/.X" + std::to_string(number) + "-lock";
}

// A display number for a server that starts later, reserved through Xvfb's own lock file: made
// with O_EXCL, so that no two tests get one number, and naming a process that cannot exist, so
// that an Xvfb that looks for a free number takes it as stale. Far above the numbers
// -displayfd hands out from 0. The Xvfb started on it with -displayfd leaves it alone: it is
// removed once that server has ended.
int reserveDisplay()
{
    constexpr int First = 600, Count = 300;
    constexpr int NoProcess = 2147483647; // above any pid_max
    for (int i = 0; i < Count; ++i)
    {
        const int number = First + (getpid() + i) % Count;
        const int fd = open(lockFile(number).c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0444);
        if (fd < 0)
            continue;
        char pid[16];
        const int length = std::snprintf(pid, sizeof pid, "%10d\n", NoProcess); // as Xvfb writes its own
        const bool written = write(fd, pid, static_cast<std::size_t>(length)) == length;
        close(fd);
        const bool socket = access(("/tmp/.X11-unix/X" + std::to_string(number)).c_str(), F_OK) == 0;
        if (written && !socket)
            return number;
        std::remove(lockFile(number).c_str());
    }
    throw std::runtime_error("no display number left to reserve");
}
} // namespace

Xvfb::Xvfb(const std::string& screen, const std::vector<std::string>& arguments, bool startLater)
    : command{"/usr/bin/Xvfb", "-screen", "0", screen, "-nolisten", "tcp"}
{
    command.insert(command.end(), arguments.begin(), arguments.end());
    if (startLater)
    {
        reserved = reserveDisplay();
        name = ":" + std::to_string(reserved);
    }
    else
        start();
}

void Xvfb::start()
{
    int displayPipe[2];
    if (pipe2(displayPipe, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe failed");
    std::vector<std::string> args = command;
    args.insert(args.end(), {"-displayfd", std::to_string(displayPipe[1])});
    if (!name.empty())
        args.insert(args.begin() + 1, name);
    // The server draws OpenGL with Mesa too.
    serverPid = spawn(args, mergedEnvironment({}, {}), "/", [&] {
        fcntl(displayPipe[1], F_SETFD, 0); // the one descriptor Xvfb keeps
        const int devNull = open("/dev/null", O_WRONLY);
        dup2(devNull, STDOUT_FILENO);
        dup2(devNull, STDERR_FILENO);
    });
    close(displayPipe[1]);
    std::string number;
    char c;
    while (read(displayPipe[0], &c, 1) == 1 && c != '\n')
        number += c;
    close(displayPipe[0]);
    if (number.empty())
    {
        stop();
        throw std::runtime_error("Xvfb did not start");
    }
    name = ":" + number;
}

void Xvfb::stop()
{
    if (serverPid > 0)
    {
        ::kill(-serverPid, SIGTERM);
        reap(serverPid);
        serverPid = -1;
    }
    if (reserved >= 0)
        std::remove(lockFile(reserved).c_str());
    reserved = -1;
}

Xvfb::~Xvfb()
{
    stop();
}

// ---------------------------------------------------------------- commands

CommandResult run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment,
                  Duration timeout)
{
    Process::Options options;
    options.argv = argv;
    options.environment = environment;
    Process process(options);
    CommandResult result;
    result.status = process.waitForExit(timeout).value_or(-1000);
    for (const auto& line : process.stdoutLines())
        result.output += line + "\n";
    for (const auto& line : process.stderrLines())
        result.errors += line + "\n";
    return result;
}

// ---------------------------------------------------------------- screens

namespace
{
bool isBlack(sf::Color c)
{
    return c.r < 8 && c.g < 8 && c.b < 8;
}

bool isWhite(sf::Color c)
{
    return c.r > 240 && c.g > 240 && c.b > 240;
}

bool near(sf::Color c, sf::Color wanted)
{
    const auto close = [](int a, int b) { return a > b - 24 && a < b + 24; };
    return close(c.r, wanted.r) && close(c.g, wanted.g) && close(c.b, wanted.b);
}

sf::Color pixel(const sf::Image& shot, int x, int y)
{
    const sf::Vector2u size = shot.getSize();
    if (x < 0 || y < 0 || static_cast<unsigned>(x) >= size.x || static_cast<unsigned>(y) >= size.y)
        return sf::Color::Black;
    return shot.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y));
}

// White pixels in the middle of a button (40 x 20 around the spot pressed), inside its
// rectangle whether or not the font gives the caption its size.
int whiteInMiddleOf(const sf::Image& shot, Spot button)
{
    int count = 0;
    for (int y = button.y - 10; y < button.y + 10; ++y)
        for (int x = button.x - 20; x < button.x + 20; ++x)
            count += isWhite(pixel(shot, x, y)) ? 1 : 0;
    return count;
}

// A lit button is white all over but for its black letters.
bool isLit(const sf::Image& shot, Spot button)
{
    return whiteInMiddleOf(shot, button) > 40 * 20 / 2;
}

constexpr Spot MenuButtons[] = {TutorialButton, PlayButton, QuitButton};

bool splashShows(const sf::Image& shot)
{
    // The logo fades in at the centre; every other screen fills the bottom corner.
    return !isBlack(pixel(shot, 202, 360)) && isBlack(pixel(shot, 10, 700));
}

bool menuShows(const sf::Image& shot)
{
    // The backdrop's night sky beside the buttons: dark, and blue well over red and green
    // (a drive's road there is grey).
    const sf::Color sky = pixel(shot, 60, 300);
    const bool nightSky = sky.b > 40 && sky.b < 120 && sky.b > sky.r + 20 && sky.b > sky.g + 20;
    bool allCaptions = true, anyLit = false;
    for (const Spot button : MenuButtons)
    {
        allCaptions = allCaptions && whiteInMiddleOf(shot, button) > 20;
        anyLit = anyLit || isLit(shot, button);
    }
    return nightSky || allCaptions || anyLit;
}

bool driveShows(const sf::Image& shot)
{
    // The road's grey left of the first lane; the blue car on its row, wherever it steered;
    // the frame of the fuel gauge, which the tutorial shows after its first lesson.
    const sf::Color road = pixel(shot, 60, 300);
    const bool grey = road.r > 50 && road.r < 110 && near(road, sf::Color(road.r, road.r, road.r));
    bool car = false;
    for (int x = 32; x <= 373 && !car; ++x)
    {
        const sf::Color c = pixel(shot, x, 360);
        car = c.b > 150 && c.b > c.r + 80 && c.b > c.g + 60;
    }
    const bool fuelGauge = near(pixel(shot, 6, 600), sf::Color(175, 198, 151));
    return grey || car || fuelGauge;
}

bool endShows(const sf::Image& shot)
{
    const sf::Color c = pixel(shot, 10, 700);
    const bool brick = c.r > c.g + 20 && c.r > c.b + 20;
    return brick || isWhite(c);
}
} // namespace

const Screen SplashScreen{"StudioSplashScreenScene", splashShows};
const Screen MenuScreen{"MainMenu", menuShows};
const Screen TutorialScreen{"DebugLevelScene", driveShows};
const Screen LevelOneScreen{"LevelOne", driveShows};
const Screen EndOfDriveScreen{"TutorialOverScene", endShows};

// ---------------------------------------------------------------- Game

Game::Game() : Game(Options{}) {}

Game::Game(const Options& options)
    : xvfb(options.screen, options.serverArguments, options.serverStartsLate || !options.display.empty()),
      givenDisplay(!options.display.empty()), displayName(givenDisplay ? options.display : xvfb.display()),
      slowdown(options.slowdown)
{
    if (options.steadyServer)
    {
        // xcb, not Xlib: a server that dies under the test ends the connection without ending
        // the test program.
        steadyClient = {xcb_connect(display().c_str(), nullptr), xcb_disconnect};
        if (xcb_connection_has_error(steadyClient.get()) != 0)
            throw std::runtime_error("cannot connect to " + display());
    }
    if (options.windowManager)
        startWindowManager();
    if (options.prepareDisplay)
        options.prepareDisplay(display());
    Process::Options processOptions;
    processOptions.argv = options.wrapper;
    processOptions.argv.push_back(options.executable);
    processOptions.workingDirectory = options.workingDirectory;
    processOptions.environment = options.environment;
    processOptions.environment["DISPLAY"] = display();
    const std::string refusalNote = temporaryPath(".refused");
    if (options.serverStartsLate)
    {
        processOptions.environment["FUELRUN_REFUSED_NOTE"] = refusalNote;
        std::string& preload = processOptions.environment["LD_PRELOAD"];
        preload = FUELRUN_NOTE_REFUSED_DISPLAY + (preload.empty() ? "" : " " + preload);
    }
#ifdef FUELRUN_GAME_PRELOAD
    // For the sanitizer build's game; a wrapper (valgrind, Wine) is not one of its programs.
    if (options.wrapper.empty())
    {
        // The sanitizer runtime first, as it must be; a test's own libraries after it.
        std::string& preload = processOptions.environment["LD_PRELOAD"];
        preload = std::string(FUELRUN_GAME_PRELOAD) + (preload.empty() ? "" : " " + preload);
    }
#endif
    game = std::make_unique<Process>(processOptions);
    if (options.serverStartsLate)
    {
        const bool refused = waitForFile(refusalNote, slower(30s));
        std::remove(refusalNote.c_str());
        if (!refused)
            throw std::runtime_error("the game never tried to connect to its display");
        xvfb.start();
    }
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
    const auto found = game->waitForLine(line, slower(timeout), cursor);
    if (found)
        cursor = *found + 1;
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
    const auto deadline = std::chrono::steady_clock::now() + slower(timeout);
    while (!test(screenshot()))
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
    const CommandResult result = run(arguments, {{"DISPLAY", display()}});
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
            WindowInfo info;
            info.id = ids.front();
            // "Window N / Position X,Y (screen: 0) / Geometry WxH"
            const auto words = xdotool({"getwindowgeometry", info.id});
            for (std::size_t i = 0; i + 1 < words.size(); ++i)
            {
                if (words[i] == "Position:")
                    std::sscanf(words[i + 1].c_str(), "%d,%d", &info.x, &info.y);
                if (words[i] == "Geometry:")
                    std::sscanf(words[i + 1].c_str(), "%ux%u", &info.width, &info.height);
            }
            if (info.width > 0)
                return cachedWindow = info;
        }
        std::this_thread::sleep_for(50ms);
    }
    return std::nullopt;
}

void Game::moveMouse(int x, int y)
{
    const auto info = window();
    if (!info)
        throw std::runtime_error("no game window to move the mouse in");
    xdotool({"mousemove", "--window", info->id, std::to_string(x), std::to_string(y)});
}

void Game::click(int button)
{
    xdotool({"click", std::to_string(button)});
}

void Game::mouseDown(int button)
{
    xdotool({"mousedown", std::to_string(button)});
}

void Game::mouseUp(int button)
{
    xdotool({"mouseup", std::to_string(button)});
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
    run({FUELRUN_WM_CLOSE}, {{"DISPLAY", display()}});
}

CommandResult Game::onDisplay(std::vector<std::string> argv)
{
    return run(argv, {{"DISPLAY", display()}});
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

sf::Image Game::screenshot()
{
    sf::Image cropped;
    const auto info = window();
    if (!info)
        return cropped;
    const std::string file = temporaryPath(".png");
    // A desktop's Xwayland has no picture of its root window: each window has its own.
    run({"/usr/bin/import", "-window", givenDisplay ? info->id : "root", "png:" + file}, {{"DISPLAY", display()}});
    sf::Image whole;
    if (givenDisplay)
        cropped.loadFromFile(file);
    else if (whole.loadFromFile(file))
    {
        cropped.create(info->width, info->height);
        cropped.copy(whole, 0, 0, sf::IntRect(info->x, info->y, static_cast<int>(info->width),
                                              static_cast<int>(info->height)));
    }
    std::remove(file.c_str());
    return cropped;
}

} // namespace e2e
