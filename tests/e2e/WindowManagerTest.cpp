// The game under a real window manager (Debian's openbox), driven through the manager's own
// controls with wmctrl: no decorations, the manager's close, minimising, covering, and the
// pointer hidden over a level.
#include "Game.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

using namespace e2e;

namespace
{

Game::Options managed()
{
    Game::Options options;
    options.windowManager = true;
    return options;
}

// Polls every 50 ms until the condition holds or the time is up. A condition may start a tool such
// as xprop, so a round can last longer than the pause.
bool waitUntil(const std::function<bool()>& condition, Duration timeout = 10s)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline)
    {
        if (condition())
            return true;
        std::this_thread::sleep_for(50ms);
    }
    // One last look after the deadline: a condition that came true during the final sleep still
    // counts, and a timeout of zero still checks once.
    return condition();
}

// From the menu into a drive, with a menu button.
bool startDrive(Game& game, Spot button, const Screen& drive)
{
    // The wait is skipped when the press fails, so a false result can mean either step.
    return game.press(button) && game.waitForScreen(drive);
}

bool anySceneChangeSince(const std::vector<std::string>& lines, std::size_t from)
{
    // The start is clamped to the line count, since an iterator past the end would be undefined; a
    // `from` beyond the last line searches nothing and gives false.
    return std::any_of(lines.begin() + static_cast<std::ptrdiff_t>(std::min(from, lines.size())), lines.end(),
                       [](const std::string& line) { return line.rfind("Changing scene to ", 0) == 0; });
}

// Level one prints a line every frame: the drive goes on while the count keeps growing.
bool framesKeepComing(Game& game)
{
    const std::size_t before = game.lineCount();
    // With 100 lines before, the 106th must arrive within 5 seconds.
    return waitUntil([&] { return game.lineCount() > before + 5; }, 5s);
}

// Gives xprop's raw text and drops its exit status, so callers poll for the words they expect in
// it.
std::string property(Game& game, const std::string& window, const std::string& name)
{
    return game.onDisplay({"/usr/bin/xprop", "-id", window, name}).output;
}

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

TEST(WindowManager, WindowGetsNoDecorations)
{
    Game game(managed());
    const auto window = game.window();
    ASSERT_TRUE(window);
    std::string extents;
    // The manager sets this property some time after the window appears, and xprop prints an "="
    // only once it has a value. The last text read stays in `extents` for the failure messages.
    ASSERT_TRUE(waitUntil([&] {
        extents = property(game, window->id, "_NET_FRAME_EXTENTS");
        return contains(extents, "=");
    })) << "the manager never framed the window: " << extents;
    // The widths are the left, right, top and bottom borders; four zeros mean that the manager
    // drew no frame.
    EXPECT_TRUE(contains(extents, "= 0, 0, 0, 0")) << extents;
    EXPECT_TRUE(contains(property(game, window->id, "WM_STATE"), "Normal"));
    EXPECT_EQ(window->width, 405u);
    EXPECT_EQ(window->height, 720u);

    game.requestClose();
    EXPECT_EQ(game.waitForExit(), 0);
}

// One place from which the window is closed. `button` and `drive` go together: the test
// dereferences `drive` whenever `button` is set, so it may be null only for the menu.
struct CloseCase
{
    const char* title;
    std::optional<Spot> button; // none: stay on the menu
    const Screen* drive;
};

// GoogleTest finds this by the argument's type and prints the title instead of the struct's bytes.
void PrintTo(const CloseCase& c, std::ostream* out)
{
    *out << c.title;
}

class WindowManagerClose : public ::testing::TestWithParam<CloseCase>
{
};

TEST_P(WindowManagerClose, ManagersCloseEndsTheGameWithStatusZero)
{
    const CloseCase& c = GetParam();
    Game game(managed());
    ASSERT_TRUE(game.skipSplashToMenu());
    if (c.button)
    {
        ASSERT_TRUE(startDrive(game, *c.button, *c.drive));
    }

    // wmctrl finds the window by its title and asks the manager to close it, so the request takes
    // the manager's route, unlike requestClose on the game.
    const auto closed = game.onDisplay({"/usr/bin/wmctrl", "-c", WindowTitle});
    ASSERT_EQ(closed.status, 0) << closed.output;
    EXPECT_EQ(game.waitForExit(), 0);
}

// The titles become part of the test names, which may hold only letters, digits and underscores:
// hence "level_one".
INSTANTIATE_TEST_SUITE_P(From, WindowManagerClose,
                         ::testing::Values(CloseCase{"menu", std::nullopt, nullptr},
                                           CloseCase{"tutorial", TutorialButton, &TutorialScreen},
                                           CloseCase{"level_one", PlayButton, &LevelOneScreen}),
                         [](const ::testing::TestParamInfo<CloseCase>& info) { return info.param.title; });

namespace
{

// What an interruption works on: the game, its window, and whatever it puts in front.
struct Desk
{
    // Borrowed, so the game must outlive the desk; `cover` is owned and stays null unless the
    // interruption opens a window.
    Game& game;
    const WindowInfo window;
    std::unique_ptr<Process> cover;
    std::string coverId;
};

// A drive cannot end by its own rules within these few seconds: a full tank lasts 40 s, and
// ten hits at one per 1.5-second flash take longer than 13 s.
struct Interruption
{
    const char* title;
    std::function<void(Desk&)> interrupt; // asserts that it took effect
    std::function<void(Desk&)> resume;
};

void PrintTo(const Interruption& c, std::ostream* out)
{
    *out << c.title;
}

} // namespace

class WindowManagerInterruption : public ::testing::TestWithParam<Interruption>
{
};

TEST_P(WindowManagerInterruption, DriveGoesOnAndTheGameStillAnswers)
{
    const Interruption& c = GetParam();
    Game game(managed());
    ASSERT_TRUE(game.skipSplashToMenu());
    const auto window = game.window();
    ASSERT_TRUE(window);
    ASSERT_TRUE(startDrive(game, PlayButton, LevelOneScreen));
    // Counted once level one is on the screen, so that the scene change which led here is not
    // taken for the drive's end.
    const std::size_t driveStart = game.lineCount();
    ASSERT_TRUE(framesKeepComing(game));

    // Declared after the game and so destroyed before it: a cover left by a failed assertion goes
    // first.
    Desk desk{game, *window, nullptr, ""};
    c.interrupt(desk);
    // A failed ASSERT inside the interruption returns from that function alone; this check stops
    // the test as well.
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(framesKeepComing(game)) << "the drive stopped while " << c.title;
    c.resume(desk);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(framesKeepComing(game)) << "the drive stopped after " << c.title;

    ASSERT_TRUE(game.process().running());
    EXPECT_FALSE(anySceneChangeSince(game.lines(), driveStart)) << "the drive ended";

    // Back in front, it still takes the keyboard: Escape leaves the drive.
    game.moveMouse(202, 500);
    game.key("Escape");
    EXPECT_TRUE(game.waitForScreen(MenuScreen));
    const auto closed = game.onDisplay({"/usr/bin/wmctrl", "-c", WindowTitle});
    EXPECT_EQ(closed.status, 0) << closed.output;
    EXPECT_EQ(game.waitForExit(), 0);
}

namespace
{

// xprop writes window ids in hexadecimal, xdotool in decimal.
std::string hexId(const std::string& decimal)
{
    // Room enough: "0x", at most 16 digits and the closing null take 19. For example, "4194307"
    // becomes "0x400003". std::stoul throws on an empty id.
    char text[32];
    std::snprintf(text, sizeof text, "0x%lx", std::stoul(decimal));
    return text;
}

bool isActive(Game& game, const std::string& id)
{
    return contains(game.onDisplay({"/usr/bin/xprop", "-root", "_NET_ACTIVE_WINDOW"}).output, hexId(id));
}

// The manager lists its windows from bottom to top, so the last id is the topmost. In "0x400003,
// 0x600007" the text after the last comma is compared, up to the line's end. A list of one window
// has no comma and gives false.
bool isOnTop(Game& game, const std::string& id)
{
    const std::string stacking = game.onDisplay({"/usr/bin/xprop", "-root", "_NET_CLIENT_LIST_STACKING"}).output;
    const auto top = stacking.rfind(", ");
    return top != std::string::npos && stacking.substr(top + 2, stacking.find_first_of("\n", top) - top - 2) == hexId(id);
}

void minimise(Desk& desk)
{
    desk.game.onDisplay({"/usr/bin/xdotool", "windowminimize", desk.window.id});
    ASSERT_TRUE(waitUntil([&] { return contains(property(desk.game, desk.window.id, "WM_STATE"), "Iconic"); }))
        << "the manager did not minimise the window";
}

void restore(Desk& desk)
{
    desk.game.onDisplay({"/usr/bin/wmctrl", "-i", "-a", desk.window.id});
    ASSERT_TRUE(waitUntil([&] { return contains(property(desk.game, desk.window.id, "WM_STATE"), "Normal"); }))
        << "the manager did not restore the window";
    // Being shown again does not yet mean having the focus, which the test's later Escape needs.
    ASSERT_TRUE(waitUntil([&] { return isActive(desk.game, desk.window.id); })) << "no focus after restoring";
}

// Another program's window over the whole game window, raised and given the focus.
void cover(Desk& desk)
{
    Process::Options options;
    options.argv = {"/usr/bin/xmessage", "-geometry",
                    "405x720+" + std::to_string(desk.window.x) + "+" + std::to_string(desk.window.y), "-title",
                    "cover", "cover"};
    options.environment["DISPLAY"] = desk.game.display();
    desk.cover = std::make_unique<Process>(options);
    // The search prints nothing until the window exists, and one id per line after that; the first
    // is kept. The anchored pattern keeps out titles that merely contain the word.
    ASSERT_TRUE(waitUntil([&] {
        const auto found = desk.game.onDisplay({"/usr/bin/xdotool", "search", "--name", "^cover$"}).output;
        desk.coverId = found.substr(0, found.find('\n'));
        return !desk.coverId.empty();
    })) << "no cover window";
    desk.game.onDisplay({"/usr/bin/wmctrl", "-i", "-a", desk.coverId});
    // Stacking and focus are separate properties and may change at different moments, so both must
    // hold in the same round.
    ASSERT_TRUE(waitUntil([&] { return isOnTop(desk.game, desk.coverId) && isActive(desk.game, desk.coverId); }))
        << "the cover is not on top with the focus";
}

void uncover(Desk& desk)
{
    // The cover goes before the game's window is activated, so that it cannot hold the focus any
    // more.
    desk.cover.reset();
    desk.game.onDisplay({"/usr/bin/wmctrl", "-i", "-a", desk.window.id});
    ASSERT_TRUE(waitUntil([&] { return isActive(desk.game, desk.window.id); })) << "no focus back";
}

} // namespace

INSTANTIATE_TEST_SUITE_P(During, WindowManagerInterruption,
                         ::testing::Values(Interruption{"minimised", minimise, restore},
                                           Interruption{"covered", cover, uncover}),
                         [](const ::testing::TestParamInfo<Interruption>& info) { return info.param.title; });

// The levels hide the pointer over the window; the menu shows it again. Read from the
// server's cursor image, with and without a manager.
class Pointer : public ::testing::TestWithParam<bool>
{
};

TEST_P(Pointer, HiddenOverALevelShownOnTheMenu)
{
    Game::Options options;
    options.windowManager = GetParam();
    Game game(options);
    ASSERT_TRUE(game.skipSplashToMenu());
    game.moveMouse(OffTheButtons.x, OffTheButtons.y);
    // Polled, as the cursor changes some time after the pointer's move.
    EXPECT_TRUE(waitUntil([&] { return game.cursorShown(); })) << "on the menu";

    struct Visit
    {
        Spot button;
        const Screen& drive;
    };
    for (const Visit visit : {Visit{TutorialButton, TutorialScreen}, Visit{PlayButton, LevelOneScreen}})
    {
        SCOPED_TRACE(visit.drive.scene);
        ASSERT_TRUE(startDrive(game, visit.button, visit.drive));
        // Near the middle of the window's 405 pixels, away from the spot used on the menu, so the
        // level's hiding is tested with the pointer inside the window.
        game.moveMouse(202, 500);
        EXPECT_TRUE(waitUntil([&] { return !game.cursorShown(); })) << "over the level";
        game.key("Escape");
        ASSERT_TRUE(game.waitForScreen(MenuScreen));
        game.moveMouse(OffTheButtons.x, OffTheButtons.y);
        EXPECT_TRUE(waitUntil([&] { return game.cursorShown(); })) << "back on the menu";
    }
    game.requestClose();
    EXPECT_EQ(game.waitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Display, Pointer, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "openbox" : "bare_server";
                         });
