// The window at the desktop's scale: X11 desktops give it as the resource Xft.dpi (96 being
// 100%). At a whole scale k every design pixel is a k x k block and the game plays as at 100%;
// a screen too small for the design gets the window shrunk to fit, and plays too.
#include "Game.hpp"
#include "PictureChecks.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace e2e;

namespace
{
struct ScaleCase
{
    const char* name;
    std::string screen;    // Xvfb's "WxHxD"
    std::string resources; // the desktop's X resources, e.g. its Xft.dpi
    int x, y;              // where the window's top-left corner belongs
    unsigned width, height;
};

void PrintTo(const ScaleCase& c, std::ostream* out)
{
    *out << c.screen << " \"" << c.resources << "\"";
}

std::string caseName(const ::testing::TestParamInfo<ScaleCase>& info)
{
    return info.param.name;
}

const std::string FourK = "3840x2160x24";
const std::string SmallScreen = "800x480x24";
const ScaleCase At200Percent{"FourKAt192Dpi", FourK, "Xft.dpi: 192", (3840 - 810) / 2, (2160 - 1440) / 2, 810, 1440};
const ScaleCase OnASmallScreen{"SmallScreen", SmallScreen, "", (800 - 270) / 2, 0, 270, 480};
// The 4K screen holds a window at 300%: a value taken for a number would show.
const ScaleCase At100PercentOn4K{"", FourK, "", (3840 - 405) / 2, (2160 - 720) / 2, 405, 720};

ScaleCase on4KWith(const char* name, const std::string& resources)
{
    ScaleCase c = At100PercentOn4K;
    c.name = name;
    c.resources = resources;
    return c;
}

Game::Options optionsFor(const ScaleCase& c)
{
    Game::Options options;
    options.screen = c.screen;
    options.resources = c.resources;
    return options;
}

// Whether every aligned `k` x `k` block of the window's picture is of one colour.
::testing::AssertionResult wholeBlocks(const sf::Image& shot, unsigned k)
{
    const sf::Vector2u size = shot.getSize();
    if (size.x == 0 || size.x % k != 0 || size.y % k != 0)
        return ::testing::AssertionFailure() << "a picture of " << size.x << " x " << size.y;
    return e2e::wholeBlocks(shot, {0, 0, static_cast<int>(size.x), static_cast<int>(size.y)}, k);
}

class WindowSize : public ::testing::TestWithParam<ScaleCase>
{
};
class WindowScaleWalk : public ::testing::TestWithParam<ScaleCase>
{
};
} // namespace

// The console of a game started on the screen, closed once its window is open; and the
// window.
struct Console
{
    std::vector<std::string> out, errors;
    std::optional<WindowInfo> window;
};
Console startAndClose(const Game::Options& options)
{
    Game game(options);
    Console console;
    if (game.waitForNextSceneChange(SplashScreen.scene, 30s))
        console.window = game.window();
    game.requestClose();
    EXPECT_EQ(game.waitForExit(), 0);
    console.out = game.lines();
    console.errors = game.process().stderrLines();
    return console;
}

// Its size and place; and the game's console as without the resource: a value that makes no
// sense counts as 100% without a word.
TEST_P(WindowSize, FollowsTheDesktopsScaleAndTheScreen)
{
    const ScaleCase& c = GetParam();
    const Console scaled = startAndClose(optionsFor(c));
    ASSERT_TRUE(scaled.window) << ::testing::PrintToString(scaled.errors);
    EXPECT_EQ(scaled.window->width, c.width);
    EXPECT_EQ(scaled.window->height, c.height);
    EXPECT_EQ(scaled.window->x, c.x);
    EXPECT_EQ(scaled.window->y, c.y);

    Game::Options plain = optionsFor(c);
    plain.resources.clear();
    const Console without = startAndClose(plain);
    EXPECT_EQ(scaled.out, without.out);
    EXPECT_EQ(scaled.errors, without.errors);
}

INSTANTIATE_TEST_SUITE_P(
    WindowScale, WindowSize,
    ::testing::Values(At200Percent, OnASmallScreen, on4KWith("FourKAt96Dpi", "Xft.dpi: 96"),
                      on4KWith("FourKWithoutXftDpi", ""), on4KWith("XftDpiText", "Xft.dpi: large"),
                      on4KWith("XftDpiZero", "Xft.dpi: 0"), on4KWith("XftDpiNegative", "Xft.dpi: -192"),
                      on4KWith("XftDpiEnormous", "Xft.dpi: 100000")),
    caseName);

// From the splash through the menu into level one and out with two Escapes, as at 100%: the
// buttons light and answer where the player points, the car steers to the window's right
// edge; at a whole scale every picture is made of whole blocks.
TEST_P(WindowScaleWalk, PlaysAsAt100Percent)
{
    const ScaleCase& c = GetParam();
    Game game(optionsFor(c));
    const double scale = static_cast<double>(c.width) / DesignWidth;
    const auto k = static_cast<unsigned>(scale);
    const bool whole = k >= 1 && k == scale;
    const auto expectWholeBlocks = [&](const char* screen) {
        if (whole)
        {
            EXPECT_TRUE(wholeBlocks(game.windowScreenshot(), k)) << screen;
        }
    };

    ASSERT_TRUE(game.waitForScreen(SplashScreen, 30s)) << ::testing::PrintToString(game.process().stderrLines());
    ASSERT_EQ(game.window()->width, c.width);
    expectWholeBlocks("the splash");
    game.moveMouse(OffTheButtons.x, OffTheButtons.y);
    game.key("space");
    ASSERT_TRUE(game.waitForScreen(MenuScreen));
    expectWholeBlocks("the menu");
    // The picture's own size in the window gives the scale the game drew it at.
    const sf::IntRect picture = drawnArea(game.windowScreenshot());
    EXPECT_EQ(sf::Vector2i(picture.left, picture.top), sf::Vector2i(0, 0)) << "the picture's corner";
    EXPECT_EQ(static_cast<double>(picture.width) / DesignWidth, scale) << "the picture's scale across";
    EXPECT_EQ(static_cast<double>(picture.height) / DesignHeight, scale) << "the picture's scale down";

    for (const Spot button : {TutorialButton, PlayButton, QuitButton})
    {
        ASSERT_TRUE(game.hover(button)) << "the button at " << button.x << "," << button.y << " lights";
        const sf::Image shot = game.screenshot();
        for (const Spot other : {TutorialButton, PlayButton, QuitButton})
            EXPECT_EQ(isLit(shot, other), other.y == button.y) << "pointing at " << button.y << ", " << other.y;
    }
    ASSERT_TRUE(game.press(TutorialButton));
    ASSERT_TRUE(game.waitForScreen(TutorialScreen));
    expectWholeBlocks("the tutorial");
    game.key("Escape");
    ASSERT_TRUE(game.waitForScreen(MenuScreen));

    ASSERT_TRUE(game.press(PlayButton));
    ASSERT_TRUE(game.waitForScreen(LevelOneScreen));
    expectWholeBlocks("level one");
    game.moveMouse(static_cast<int>(DesignWidth) - 1, 500);
    // Below 100% a screen pixel stands for more than one design pixel: the car is read to
    // within one screen pixel.
    const int tolerance = whole ? 0 : static_cast<int>(std::ceil(1 / scale));
    EXPECT_TRUE(game.waitForScreenshot([&](const sf::Image& shot) {
        const auto car = carCentre(shot);
        return car && std::abs(*car - CarRightmost) <= tolerance;
    })) << "the car at the right limit, in design pixels; last seen at "
        << carCentre(game.screenshot()).value_or(-1);
    if (whole)
    {
        // The window's own pixels: the car's blue ends 15 design pixels right of its centre, at
        // the right end of that pixel's block.
        const auto right = rightmostCarBlue(game.windowScreenshot(), 360 * k);
        ASSERT_TRUE(right);
        EXPECT_EQ(*right + 1 - 16 * k, CarRightmost * k) << "the car's centre in screen pixels";
    }

    game.key("Escape");
    ASSERT_TRUE(game.waitForScreen(MenuScreen));
    game.key("Escape");
    EXPECT_EQ(game.waitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(WindowScale, WindowScaleWalk, ::testing::Values(At200Percent, OnASmallScreen), caseName);
