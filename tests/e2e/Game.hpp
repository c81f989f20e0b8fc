#pragma once

// End-to-end harness: the real game binary on an X display (an Xvfb of its own, or one it is
// given), driven with xdotool and watched through its console and screenshots.

#include "Command.hpp"
#include "Duration.hpp"
#include "Process.hpp"
#include "Screen.hpp"
#include "TemporaryFolder.hpp"
#include "TemporaryPath.hpp"
#include "Xvfb.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Rect.hpp>

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace e2e
{

// The title the game gives its window, by which the tests find it.
inline const std::string WindowTitle = FUELRUN_WINDOW_TITLE;

struct WindowInfo
{
    std::string id;
    int x = 0, y = 0;
    unsigned width = 0, height = 0;
};

// The game under test, the binary started from the build folder, on an Xvfb of its own or on
// a display it is given.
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
        // Runs before the game connects, with the display's name, e.g. to set up monitors.
        std::function<void(const std::string& display)> prepareDisplay;
        // X resources merged into the server's database (xrdb -merge) before the game starts,
        // e.g. "Xft.dpi: 192". A server resets, and forgets them, when its last client leaves:
        // with resources the server is kept steady (see steadyServer).
        std::string resources;
        // The game first, and its X server only once the game's first try to connect has found
        // none, as when a session's autostart races the server: tests/tools/note_refused_display.c
        // notes that try and holds the game's next one until the server is up, and prepareDisplay
        // has run. Not with a window manager, resources or a steady server.
        bool serverStartsLate = false;
        // Libraries preloaded into the game (LD_PRELOAD), whatever their paths hold.
        std::vector<std::string> preloads;
        // The game started here (no wrapper) swaps its frames at 60 Hz, as on a player's screen
        // (tests/tools/frame_pace.c), so that games beside each other leave the machine's
        // processors to one another. True: as fast as the machine allows, as the game itself
        // runs, for a test that counts on the most frames a machine gives (a leak of every
        // frame grows with them).
        bool ownPace = false;
        // The timeouts given to the game's waits are this machine's times: each wait lasts this
        // many times longer, for a game that runs slower than here, such as under an emulator
        // or valgrind.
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
    // Whether a frame of the game has been swapped through the 60 Hz pace (Options::ownPace).
    bool framesWentThroughThePace();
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

    // The picture's screen pixels per design pixel, measured from the window (or from where
    // forceWindow put the picture): 2 on a desktop at 200%, below 1 where the screen is too
    // small for the design.
    double scale();

    // Gives the game's window `placeAndSize` (screen pixels), as a tiling window manager or a
    // kiosk compositor does, with xdotool's windowmove and windowsize, and waits until the X
    // server reports it. From then on the harness looks for the game's picture at `picture`
    // (window pixels): screenshot(), moveMouse(), hover() and press() go there. Throws when
    // the window does not take that size within `timeout`.
    void forceWindow(const sf::IntRect& placeAndSize, const sf::IntRect& picture, Duration timeout = 10s);
    // Waits until the window system itself has given the game's window `placeAndSize`, as a
    // kiosk compositor does, then looks for the picture at `picture` as forceWindow does. False
    // if the window does not have that place and size within `timeout`.
    bool waitForWindowPlace(const sf::IntRect& placeAndSize, const sf::IntRect& picture, Duration timeout = 10s);
    // Where the harness looks for the game's picture in its window: the whole window unless
    // forceWindow said otherwise.
    sf::IntRect pictureArea();

    // Input through the real X server. Coordinates are design pixels, as the game draws in
    // whatever its window's scale; the pointer goes to the middle of the pixel's block.
    void moveMouse(int x, int y);
    void click(int button = 1);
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
    void stopServer();

    // Runs a command on the game's display, e.g. xprop or wmctrl.
    CommandResult onDisplay(std::vector<std::string> argv);
    // Whether the pointer can be seen where it is now: read from the server with XFixes.
    bool cursorShown();

    // From the start to the menu: waits for the splash and the window, rests the pointer in
    // the window (which gives it the keyboard) below the menu's buttons, and skips the splash
    // with a key. False at the first step that does not come within `timeout`.
    bool skipSplashToMenu(Duration timeout = 10s);

    // The game's picture in design pixels (405 x 720), whatever the window's scale: one pixel
    // of each design pixel's block, so that the screens' rules hold at any scale.
    sf::Image screenshot();
    // The window's own pixels, as large as it is.
    sf::Image windowScreenshot();
    // Waits until the pixel at (x, y) satisfies `test`, taking screenshots.
    template <typename Test>
    bool waitForPixel(int x, int y, Test test, Duration timeout = 10s);
    // Waits until a screenshot satisfies `test`.
    bool waitForScreenshot(const std::function<bool(const sf::Image&)>& test, Duration timeout = 10s);
    // Waits until a screenshot of the window's own pixels satisfies `test`.
    bool waitForWindowScreenshot(const std::function<bool(const sf::Image&)>& test, Duration timeout = 10s);
    // The game's picture in design pixels in a screenshot of the window's own pixels (as
    // screenshot() makes it).
    sf::Image designPixelsOf(const sf::Image& windowShot);

    std::optional<int> waitForExit(Duration timeout = 10s) { return game->waitForExit(slower(timeout)); }

    // A time as long for this game as `time` is for one on this machine.
    Duration slower(Duration time) const { return time * slowdown; }

private:
    void startWindowManager();
    void mergeResources(const std::string& resources);
    void startServerLate(const Options& options);
    // A folder of this game's for the files the harness hands it.
    TemporaryFolder& scratch();
    // Until the game makes the file; false if it ends first or the time runs out.
    bool waitForFile(const std::string& path, Duration timeout);
    std::vector<std::string> xdotool(std::vector<std::string> arguments);
    // The window pixel in the middle of a design pixel's block, the picture lying at `picture`.
    static sf::Vector2i toWindow(int x, int y, const sf::IntRect& picture);
    // The window's place and size as the X server reports them now.
    std::optional<WindowInfo> geometry(const std::string& id);
    // DISPLAY, and XAUTHORITY where the display wants one: the environment of the X tools.
    std::map<std::string, std::string> onDisplayEnvironment() const;

    std::unique_ptr<Xvfb> xvfb; // none on a given display
    std::unique_ptr<TemporaryFolder> scratchFolder;
    bool givenDisplay = false;
    std::string displayName;
    // The authority file that admits the game to a given display (a desktop's), where it needs
    // one: the harness's own X tools use it too.
    std::string authority;
    int slowdown = 1;
    std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)> steadyClient{nullptr, nullptr};
    std::unique_ptr<Process> windowManager;
    std::unique_ptr<Process> game;
    std::optional<WindowInfo> cachedWindow;
    std::optional<sf::IntRect> forcedPicture; // where forceWindow said the picture lies
    std::size_t nextLineIndex = 0; // where the next waitForNext... call starts looking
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
