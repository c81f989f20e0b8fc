// A window the system resizes: a tiling window manager gives the game's window its tile, a kiosk
// compositor or a fullscreen request the whole output. The game shows its picture at the
// largest whole scale that fits, centred, black around it (shrunk as a whole where even 1 does
// not fit), and plays there as at the size it asked for: buttons light and answer where they
// are drawn, and the car steers to its limits.
#include "Game.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace e2e;

namespace
{
// A portrait monitor at 200%: the game opens at 810 x 1440, centred, and is then given the whole
// screen. A monitor at 100%, where it opens at 405 x 720, and is given a square, a window
// smaller than itself and the whole screen.
const std::string PortraitScreen = "900x1600x24";
const std::string OfficeScreen = "1280x1024x24";

struct ForcedSize
{
    const char* name;
    sf::IntRect window;   // the place and size the window system gives, in screen pixels
    sf::IntRect picture;  // where the picture belongs in it, in window pixels
    unsigned wholeScale;  // window pixels per design pixel; 0 where shrunk
};

const ForcedSize WholePortrait{"the whole 900 x 1600 screen", {0, 0, 900, 1600}, {45, 80, 810, 1440}, 2};
const ForcedSize Square{"1000 x 1000", {200, 12, 1000, 1000}, {297, 140, 405, 720}, 1};
const ForcedSize Small{"300 x 300", {50, 50, 300, 300}, {66, 0, 168, 300}, 0};
const ForcedSize WholeOffice{"the whole 1280 x 1024 screen", {0, 0, 1280, 1024}, {437, 152, 405, 720}, 1};

struct ResizeCase
{
    const char* name;
    std::string screen;    // Xvfb's "WxHxD"
    std::string resources; // the desktop's X resources: the scale the game opens at
    std::vector<ForcedSize> sizes;
};

void PrintTo(const ResizeCase& c, std::ostream* out)
{
    *out << c.name;
}

std::string caseName(const ::testing::TestParamInfo<ResizeCase>& info)
{
    return info.param.name;
}

bool isBlack(sf::Color c)
{
    return c.r == 0 && c.g == 0 && c.b == 0;
}

// Whether every pixel of the window outside the picture is black.
::testing::AssertionResult blackAround(const sf::Image& shot, const sf::IntRect& picture)
{
    const sf::Vector2u size = shot.getSize();
    for (unsigned y = 0; y < size.y; ++y)
        for (unsigned x = 0; x < size.x; ++x)
            if (!picture.contains(static_cast<int>(x), static_cast<int>(y)) && !isBlack(shot.getPixel(x, y)))
                return ::testing::AssertionFailure() << "the window at " << x << "," << y << " is not black";
    return ::testing::AssertionSuccess();
}

// Whether the picture is made of whole `k` x `k` blocks, counted from its top-left corner.
::testing::AssertionResult wholeBlocks(const sf::Image& shot, const sf::IntRect& picture, unsigned k)
{
    const auto left = static_cast<unsigned>(picture.left);
    const auto top = static_cast<unsigned>(picture.top);
    for (unsigned y = 0; y < static_cast<unsigned>(picture.height); ++y)
        for (unsigned x = 0; x < static_cast<unsigned>(picture.width); ++x)
            if (shot.getPixel(left + x, top + y) != shot.getPixel(left + x - x % k, top + y - y % k))
                return ::testing::AssertionFailure() << "the block at " << x - x % k << "," << y - y % k
                                                     << " of the picture is not of one colour at " << x << "," << y;
    return ::testing::AssertionSuccess();
}

bool isCarBlue(sf::Color c)
{
    return c.b > 150 && c.b > c.r + 80 && c.b > c.g + 60;
}

// The rightmost pixel of the car's blue on `row` of the window's own picture.
std::optional<unsigned> rightmostBlue(const sf::Image& shot, unsigned row)
{
    for (unsigned x = shot.getSize().x; x-- > 0;)
        if (isCarBlue(shot.getPixel(x, row)))
            return x;
    return std::nullopt;
}

// Waits until the car's centre is `wanted`, in design pixels, to within what one window pixel
// stands for.
::testing::AssertionResult carReaches(Game& game, int wanted, const ForcedSize& size)
{
    const int tolerance = size.wholeScale > 0 ? 0 : static_cast<int>(std::ceil(1 / game.scale()));
    if (game.waitForScreenshot([&](const sf::Image& shot) {
            const auto car = carCentre(shot);
            return car && std::abs(*car - wanted) <= tolerance;
        }))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the car is at " << carCentre(game.screenshot()).value_or(-1) << ", not "
                                         << wanted;
}

// On the menu: the window forced to `size`, then the menu, a drive in level one steered to
// both edges, and back to the menu.
void playIn(Game& game, const ForcedSize& size)
{
    SCOPED_TRACE(size.name);
    game.forceWindow(size.window, size.picture);
    sf::Image shot;
    const bool placed = game.waitForWindowScreenshot([&](const sf::Image& windowShot) {
        shot = windowShot;
        return blackAround(shot, size.picture) && MenuScreen.shows(game.designPixelsOf(shot));
    });
    ASSERT_TRUE(placed) << "the menu at " << size.picture.left << "," << size.picture.top << " ("
                        << size.picture.width << " x " << size.picture.height << "), black around: "
                        << blackAround(shot, size.picture).message();
    if (size.wholeScale > 0)
    {
        EXPECT_TRUE(wholeBlocks(shot, size.picture, size.wholeScale));
    }

    ASSERT_TRUE(game.hover(PlayButton)) << "Play lights under the pointer";
    const sf::Image lit = game.screenshot();
    EXPECT_FALSE(isLit(lit, TutorialButton));
    EXPECT_FALSE(isLit(lit, QuitButton));
    // Just left of the picture, on Play's row: in the bar, which is no button's.
    game.moveMouse(-1, PlayButton.y);
    EXPECT_TRUE(game.waitForScreenshot([](const sf::Image& menu) { return !isLit(menu, PlayButton); }))
        << "Play goes dark with the pointer in the bar beside it";

    ASSERT_TRUE(game.press(PlayButton));
    ASSERT_TRUE(game.waitForScreen(LevelOneScreen));
    game.moveMouse(static_cast<int>(DesignWidth) - 1, 500);
    EXPECT_TRUE(carReaches(game, CarRightmost, size)) << "steered to the picture's right edge";
    if (size.wholeScale > 0)
    {
        // The window's own pixels: the car's blue ends 15 design pixels right of its centre, at
        // the right end of that pixel's block.
        const unsigned k = size.wholeScale;
        const auto right = rightmostBlue(game.windowScreenshot(), static_cast<unsigned>(size.picture.top) + 360 * k);
        ASSERT_TRUE(right);
        EXPECT_EQ(*right + 1 - 16 * k - static_cast<unsigned>(size.picture.left), CarRightmost * k)
            << "the car's centre in window pixels";
    }
    game.moveMouse(-1, 500);
    EXPECT_TRUE(carReaches(game, CarLeftmost, size)) << "steered into the bar left of the picture";

    game.key("Escape");
    ASSERT_TRUE(game.waitForScreen(MenuScreen));
}

class WindowResize : public ::testing::TestWithParam<ResizeCase>
{
};
} // namespace

TEST_P(WindowResize, ThePictureFollowsTheWindowAndPlaysWhereItIsDrawn)
{
    const ResizeCase& c = GetParam();
    Game::Options options;
    options.screen = c.screen;
    options.resources = c.resources;
    Game game(options);
    ASSERT_TRUE(game.skipSplashToMenu(30s)) << ::testing::PrintToString(game.process().stderrLines());
    for (const ForcedSize& size : c.sizes)
    {
        playIn(game, size);
        if (::testing::Test::HasFatalFailure())
            break;
    }
    game.key("Escape");
    EXPECT_EQ(game.waitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(WindowResize, WindowResize,
                         ::testing::Values(ResizeCase{"OpenedAt200Percent", PortraitScreen, "Xft.dpi: 192", {WholePortrait}},
                                           ResizeCase{"OpenedAt100Percent", OfficeScreen, "", {Square, Small, WholeOffice}}),
                         caseName);
