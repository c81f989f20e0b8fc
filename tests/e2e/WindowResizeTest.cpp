// A window the system resizes: a tiling window manager gives the game's window its tile, a kiosk
// compositor or a fullscreen request the whole output. The game shows its picture at the
// largest whole scale that fits, centred, black around it (shrunk as a whole where even 1 does
// not fit), and plays there as at the size it asked for: buttons light and answer where they
// are drawn, and the car steers to its limits.
#include "Game.hpp"
#include "PictureChecks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

using namespace e2e;

namespace
{
// A monitor at 200%: the game opens at 810 x 1440, centred; the window system then gives its
// window a tall tile, a square, a window smaller than the design, and the whole screen.
const std::string TallScreen = "1280x1600x24";
const std::string At200Percent = "Xft.dpi: 192";

struct ForcedSize
{
    const char* name;
    sf::IntRect window;  // the place and size the window system gives, in screen pixels
    sf::IntRect picture; // where the picture belongs in it, in window pixels
    unsigned wholeScale; // window pixels per design pixel; 0 where shrunk
};

const std::vector<ForcedSize> Sizes = {
    {"a 900 x 1600 tile", {0, 0, 900, 1600}, {45, 80, 810, 1440}, 2},
    {"1000 x 1000", {100, 100, 1000, 1000}, {297, 140, 405, 720}, 1},
    {"300 x 300", {50, 50, 300, 300}, {66, 0, 168, 300}, 0},
    {"the whole 1280 x 1600 screen", {0, 0, 1280, 1600}, {235, 80, 810, 1440}, 2},
};

// Steers to design pixel `x` on the car's row and waits until the car's centre is `wanted`, to
// within what one window pixel stands for; the window's last screenshot goes to `shot`.
::testing::AssertionResult steer(Game& game, int x, int wanted, const ForcedSize& size, sf::Image& shot)
{
    game.moveMouse(x, 500);
    const int tolerance = size.wholeScale > 0 ? 0 : static_cast<int>(std::ceil(1 / game.scale()));
    std::optional<int> car;
    if (game.waitForWindowScreenshot([&](const sf::Image& windowShot) {
            shot = windowShot;
            car = carCentre(game.designPixelsOf(shot));
            return car && std::abs(*car - wanted) <= tolerance;
        }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the car is at " << car.value_or(-1) << ", not " << wanted;
}

// Moves the pointer onto `button` of the menu and waits until the button is lit or, with `lit`
// false, dark.
bool pointAt(Game& game, Spot at, Spot button, bool lit)
{
    game.moveMouse(at.x, at.y);
    return game.waitForScreenshot([&](const sf::Image& menu) { return isLit(menu, button) == lit; });
}

// In level one: the window forced to `size`; the car steered to the picture's right edge (and,
// with `intoTheBars`, into the bar left of it); the menu, its Play button lit under the pointer
// (and dark with the pointer in the bar beside it), and pressed: level one again.
void playIn(Game& game, const ForcedSize& size, bool intoTheBars)
{
    SCOPED_TRACE(size.name);
    game.forceWindow(size.window, size.picture);
    sf::Image shot;
    const bool placed = game.waitForWindowScreenshot([&](const sf::Image& windowShot) {
        shot = windowShot;
        return blackAround(shot, size.picture) && LevelOneScreen.shows(game.designPixelsOf(shot));
    });
    ASSERT_TRUE(placed) << "level one at " << size.picture.left << "," << size.picture.top << " ("
                        << size.picture.width << " x " << size.picture.height << "), black around: "
                        << blackAround(shot, size.picture).message();
    if (size.wholeScale > 0)
    {
        EXPECT_TRUE(wholeBlocks(shot, size.picture, size.wholeScale));
    }

    EXPECT_TRUE(steer(game, static_cast<int>(DesignWidth) - 1, CarRightmost, size, shot))
        << "steered to the picture's right edge";
    if (size.wholeScale > 0)
    {
        // The window's own pixels: the car's blue ends 15 design pixels right of its centre, at
        // the right end of that pixel's block.
        const unsigned k = size.wholeScale;
        const auto right = rightmostCarBlue(shot, static_cast<unsigned>(size.picture.top) + 360 * k);
        ASSERT_TRUE(right);
        EXPECT_EQ(*right + 1 - 16 * k - static_cast<unsigned>(size.picture.left), CarRightmost * k)
            << "the car's centre in window pixels";
    }
    if (intoTheBars)
    {
        EXPECT_TRUE(steer(game, -1, CarLeftmost, size, shot)) << "steered into the bar left of the picture";
    }

    game.key("Escape");
    ASSERT_TRUE(game.waitForScreen(MenuScreen));
    ASSERT_TRUE(pointAt(game, PlayButton, PlayButton, true)) << "Play lights under the pointer";
    if (intoTheBars)
    {
        // Just left of the picture, on Play's row: in the bar, which is no button's.
        EXPECT_TRUE(pointAt(game, {-1, PlayButton.y}, PlayButton, false))
            << "Play goes dark with the pointer in the bar beside it";
        game.moveMouse(PlayButton.x, PlayButton.y);
    }
    game.click();
    ASSERT_TRUE(game.waitForScreen(LevelOneScreen)) << "Play answers where it is drawn";
}
} // namespace

TEST(WindowResize, ThePictureFollowsTheWindowAndPlaysWhereItIsDrawn)
{
    Game::Options options;
    options.screen = TallScreen;
    options.resources = At200Percent;
    Game game(options);
    ASSERT_TRUE(game.skipSplashToMenu(30s)) << ::testing::PrintToString(game.process().stderrLines());
    ASSERT_EQ(game.window()->width, 810u);
    ASSERT_TRUE(game.press(PlayButton));
    ASSERT_TRUE(game.waitForScreen(LevelOneScreen));
    for (const ForcedSize& size : Sizes)
    {
        playIn(game, size, size.window.width == 1000);
        if (::testing::Test::HasFatalFailure())
            return;
    }
    game.key("Escape");
    ASSERT_TRUE(game.waitForScreen(MenuScreen));
    game.key("Escape");
    EXPECT_EQ(game.waitForExit(), 0);
}

// The window system resizes the window under a resting pointer: the picture moves away from it,
// and no move of the pointer's comes. Play was lit under the pointer at 405 x 720; in 1000 x 1000,
// grown right and down from where the window was, the picture lies at 297,140 and the pointer
// rests in the bar left of it (design -95,126). No button is lit there, a click there starts
// nothing, and a click on Play where it is drawn now starts level one.
TEST(WindowResize, AClickAfterTheResizeCountsWhereThePointerIsNow)
{
    Game::Options options;
    options.screen = "1600x1300x24"; // room for the window to grow from where it opened
    Game game(options);
    ASSERT_TRUE(game.skipSplashToMenu(30s)) << ::testing::PrintToString(game.process().stderrLines());
    const auto opened = game.window();
    ASSERT_TRUE(opened);
    ASSERT_EQ(opened->width, DesignWidth);
    ASSERT_TRUE(game.hover(PlayButton)) << "Play lit under the pointer before the resize";

    const sf::IntRect picture(297, 140, 405, 720);
    game.forceWindow({opened->x, opened->y, 1000, 1000}, picture);
    // The menu drawn at its new place (not the window's old pixels, which the server keeps until
    // the game draws): black around it, and no button lit.
    const auto menuWithNoButtonLit = [&game, &picture](const sf::Image& windowShot) {
        const sf::Image menu = game.designPixelsOf(windowShot);
        return blackAround(windowShot, picture) && MenuScreen.shows(menu) && !isLit(menu, TutorialButton) &&
               !isLit(menu, PlayButton) && !isLit(menu, QuitButton);
    };
    EXPECT_TRUE(game.waitForWindowScreenshot(menuWithNoButtonLit))
        << "the menu at its new place with a button lit, the pointer resting in the bar";

    const std::size_t linesBeforeTheClick = game.lineCount();
    game.click();
    // Play lit at its new place under the pointer moved there: the click in the bar, which came
    // before that move, has been taken in by then.
    const bool playLit = game.hover(PlayButton);
    const std::vector<std::string> lines = game.lines();
    for (std::size_t i = linesBeforeTheClick; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].find("Changing scene to"), std::string::npos) << "the click in the bar: " << lines[i];
    ASSERT_TRUE(playLit) << "Play lights under the pointer where it is drawn now";
    game.click();
    EXPECT_TRUE(game.waitForScreen(LevelOneScreen)) << "a click on Play where it is drawn now starts level one";
}
