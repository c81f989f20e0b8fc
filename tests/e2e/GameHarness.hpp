#pragma once

// End-to-end harness: the real game binary in its own Xvfb display, driven with xdotool.

#include <SFML/Graphics/Image.hpp>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

struct xcb_connection_t;

namespace e2e
{

using namespace std::chrono_literals;
using Duration = std::chrono::milliseconds;

// A child process with its standard output and error read line by line in the background. It
// runs in a process group of its own, killed whole when the harness ends it, and is killed
// itself when the test program ends, however that ends.
class Process
{
public:
    struct Options
    {
        std::vector<std::string> argv;
        std::string workingDirectory = ".";
        std::map<std::string, std::string> environment; // added to (or replacing in) ours
        std::vector<std::string> unsetEnvironment;
    };

    explicit Process(const Options& options);
    ~Process();
    Process(const Process&) = delete;
    Process& operator=(const Process&) = delete;

    // Waits until a line equal to `line` has been printed on standard output, counting
    // from `fromIndex`; returns its index, or nothing once the timeout has passed or the
    // process has closed its output.
    std::optional<std::size_t> waitForLine(const std::string& line, Duration timeout = 10s,
                                           std::size_t fromIndex = 0);
    // Same, for a line that contains `part`.
    std::optional<std::size_t> waitForLineContaining(const std::string& part, Duration timeout = 10s,
                                                     std::size_t fromIndex = 0);
    std::optional<std::size_t> waitForMatch(const std::function<bool(const std::string&)>& matches,
                                            Duration timeout, std::size_t fromIndex);
    std::vector<std::string> stdoutLines() const;
    std::vector<std::string> stderrLines() const;
    std::size_t stdoutLineCount() const;

    // Exit status, or -signal when it was killed; nothing when it did not end in time.
    std::optional<int> waitForExit(Duration timeout = 10s);
    bool running();
    void kill();
    int pid() const { return childPid; }

private:
    void readInto(int fd, std::vector<std::string>& lines);

    int childPid = -1;
    std::optional<int> exitStatus;
    mutable std::mutex mutex;
    std::condition_variable changed;
    std::vector<std::string> outLines;
    bool outEnded = false;
    std::vector<std::string> errLines;
    std::thread outReader;
    std::thread errReader;
};

// A private X server for one test, in its default configuration: like a kiosk or xinit
// session it resets whenever its last client leaves, so the game's start must not depend on
// being the only client.
class Xvfb
{
public:
    // `screen` is Xvfb's "WxHxD"; 800 x 800 holds the whole 405 x 720 window. `arguments` go
    // to Xvfb as they are, e.g. "-extension GLX".
    // With `startLater`, it only names a display that has no server yet, for start(); no
    // other test gets that name meanwhile.
    explicit Xvfb(const std::string& screen = "800x800x24", const std::vector<std::string>& arguments = {},
                  bool startLater = false);
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    const std::string& display() const { return name; }
    // Starts the server of a display named with `startLater`.
    void start();
    // Ends the server now: its clients lose their connections, as when it crashes.
    void stop();

private:
    std::vector<std::string> command;
    int serverPid = -1;
    std::string name;
    int reserved = -1; // the display number held for start(), until the server has ended
};

// A new path for a temporary file of this test program's, in TMPDIR (by default /tmp).
std::string temporaryPath(const std::string& suffix);

// Runs a command to completion; returns its exit status and standard output.
struct CommandResult
{
    int status = -1;
    std::string output; // standard output
    std::string errors; // standard error
};
CommandResult run(const std::vector<std::string>& argv, const std::map<std::string, std::string>& environment = {},
                  Duration timeout = 30s);

// A point in the game window, in window pixels.
struct Spot
{
    int x, y;
};

// Where the buttons are pressed: the centres of their rectangles. The captions are centred at
// x 202.5 and at y 180, 252 and 324 on the menu, 360 on the end screen; a button's rectangle
// is centred 14 pixels below its caption whatever the font (Button.cpp). The scripts read
// these lines through scripts/lib/buttons.sh.
constexpr Spot TutorialButton{202, 194};
constexpr Spot PlayButton{202, 266};
constexpr Spot QuitButton{202, 338};
constexpr Spot ReturnButton{202, 374};
constexpr Spot OffTheButtons{20, 650};

// The title the game gives its window, by which the tests find it.
inline const std::string WindowTitle = FUELRUN_WINDOW_TITLE;

// A screen of the game: the scene that draws it, and what a screenshot of the window shows
// once that scene has taken over. From the first frame that shows it, the scene is the one
// that takes keys and clicks; its "Changing scene to" line alone comes a frame earlier, with
// the request. Each rule holds with the game's own pictures and, where the screen still has
// something to show, with a picture missing too.
struct Screen
{
    const char* scene;
    bool (*shows)(const sf::Image& window);
};
extern const Screen SplashScreen;     // the studio's logo on black
extern const Screen MenuScreen;       // the night sky; or its captions; or a button lit under the pointer
extern const Screen TutorialScreen;   // the drives: the road; or the car; or the fuel gauge
extern const Screen LevelOneScreen;
extern const Screen EndOfDriveScreen; // the brick wall, or plain white without its picture

struct WindowInfo
{
    std::string id;
    int x = 0, y = 0;
    unsigned width = 0, height = 0;
};

// The game under test: its own Xvfb, the binary started from the build folder.
class Game
{
public:
    struct Options
    {
        std::string executable = FUELRUN_GAME;
        std::vector<std::string> wrapper; // e.g. a valgrind command line put in front of the game
        std::string workingDirectory = FUELRUN_BUILD_DIR; // holds assets/
        std::map<std::string, std::string> environment;
        bool windowManager = false; // openbox manages the display before the game starts
        std::string screen = "800x800x24";        // Xvfb's screen, "WxHxD"
        std::vector<std::string> serverArguments; // more Xvfb arguments
        // Runs before the game starts, with the display's name, e.g. to set up monitors.
        std::function<void(const std::string& display)> prepareDisplay;
        // The game first, and its X server only once the game's first try to connect has found
        // none (seen through tests/tools/note_refused_display.c), as when a session's autostart
        // races the server. Not with a window manager, prepareDisplay or a steady server.
        bool serverStartsLate = false;
        // Every wait of the harness's lasts this many times longer: for a game that runs slower
        // than on this machine, such as under an emulator or valgrind.
        int slowdown = 1;
        // One connection of the test's own stays open from before the game starts to the end,
        // so that the server never resets, whatever else connects and leaves meanwhile. By
        // default the game is the server's only client, as in a kiosk session.
        bool steadyServer = false;
        // An X server that is already running, such as a Wayland desktop's Xwayland: the game
        // goes there and the harness starts no Xvfb. Empty: an Xvfb of the game's own.
        std::string display;
    };

    Game();
    explicit Game(const Options& options);
    ~Game();

    Process& process() { return *game; }
    const std::string& display() const { return displayName; }

    // Console helpers.
    bool waitForLine(const std::string& line, Duration timeout = 10s);
    bool waitForSceneChange(const std::string& sceneName, Duration timeout = 10s);
    // Same, but only after the line found by the previous waitForNext... call: for
    // checking that things happen in order.
    bool waitForNextLine(const std::string& line, Duration timeout = 10s);
    bool waitForNextSceneChange(const std::string& sceneName, Duration timeout = 10s);
    // The one wait before a key or a click: the screen's next "Changing scene to" line (as
    // waitForNextSceneChange), then screenshots until one shows the screen. False if either
    // does not come within `timeout`.
    bool waitForScreen(const Screen& screen, Duration timeout = 10s);
    std::size_t lineCount() const { return game->stdoutLineCount(); }
    std::vector<std::string> lines() const { return game->stdoutLines(); }

    // The window, found by its title. Nothing of the test's own connects to the display
    // before the game's first console line, which comes once its window is open: a helper
    // that were the server's last client to leave would reset it under the starting game.
    std::optional<WindowInfo> window(Duration timeout = 10s);

    // Input through the real X server. Coordinates are window pixels.
    void moveMouse(int x, int y);
    void click(int button = 1);
    void mouseDown(int button = 1);
    void mouseUp(int button = 1);
    void key(const std::string& keyName);
    // Moves the pointer onto a button of the screen showing now until the button is lit, which
    // says that the scene has taken in the move; false if it is not lit within `timeout`.
    bool hover(Spot button, Duration timeout = 10s);
    // Presses a button as a player does: hovers it, then clicks.
    bool press(Spot button, Duration timeout = 10s);
    // waitForScreen(MenuScreen) for a game without its pictures and font: their menu shows
    // nothing but a button lit under the pointer, so after the line the pointer hovers Quit.
    bool waitForMenuWithoutPictures(Duration timeout = 10s);
    void requestClose(); // WM_DELETE_WINDOW, as a window manager sends it

    // Ends the game's X server now, as when it crashes.
    void stopServer() { xvfb.stop(); }

    // Runs a command on the game's display, e.g. xprop or wmctrl.
    CommandResult onDisplay(std::vector<std::string> argv);
    // Whether the pointer can be seen where it is now: read from the server with XFixes.
    bool cursorShown();

    // From the start to the menu: waits for the splash and the window, rests the pointer in
    // the window (which gives it the keyboard) below the menu's buttons, and skips the splash
    // with a key. False at the first step that does not come within `timeout`.
    bool skipSplashToMenu(Duration timeout = 10s);

    // Screenshot of the window's 405 x 720 area.
    sf::Image screenshot();
    // Waits until the pixel at (x, y) satisfies `test`, taking screenshots.
    template <typename Test>
    bool waitForPixel(int x, int y, Test test, Duration timeout = 10s);
    // Waits until a screenshot satisfies `test`.
    bool waitForScreenshot(const std::function<bool(const sf::Image&)>& test, Duration timeout = 10s);

    std::optional<int> waitForExit(Duration timeout = 10s) { return game->waitForExit(slower(timeout)); }

    // A time as long for this game as `time` is for one on this machine.
    Duration slower(Duration time) const { return time * slowdown; }

private:
    void startWindowManager();
    // Until the game makes the file; false if it ends first or the time runs out.
    bool waitForFile(const std::string& path, Duration timeout);
    std::vector<std::string> xdotool(std::vector<std::string> arguments);

    Xvfb xvfb;
    bool givenDisplay = false;
    std::string displayName;
    int slowdown = 1;
    std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> steadyClient{nullptr, nullptr};
    std::unique_ptr<Process> windowManager;
    std::unique_ptr<Process> game;
    std::optional<WindowInfo> cachedWindow;
    std::size_t cursor = 0;
};

template <typename Test>
bool Game::waitForPixel(int x, int y, Test test, Duration timeout)
{
    return waitForScreenshot(
        [&](const sf::Image& shot) {
            return shot.getSize().x > static_cast<unsigned>(x) && shot.getSize().y > static_cast<unsigned>(y) &&
                   test(shot.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y)));
        },
        timeout);
}

} // namespace e2e
