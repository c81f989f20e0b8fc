// The whole screen flow of the real game: splash, menu, levels, end screen, leaving.
#include "Game.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

using namespace e2e;

namespace
{
struct Area
{
    int left, top, width, height;
};
// The middle of a menu button, caption included.
Area middleOf(Spot button)
{
    return {button.x - 30, button.y - 10, 60, 20};
}

bool isWhite(sf::Color c)
{
    return c.r > 240 && c.g > 240 && c.b > 240;
}
bool isDark(sf::Color c)
{
    return c.r < 60 && c.g < 60 && c.b < 60;
}

template <typename Test>
int countIn(const sf::Image& shot, Area area, Test test)
{
    int count = 0;
    for (int y = area.top; y < area.top + area.height; ++y)
        for (int x = area.left; x < area.left + area.width; ++x)
            count += test(shot.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y))) ? 1 : 0;
    return count;
}

// What shows on screen now, without waiting for a scene's line.
bool shows(Game& game, const Screen& screen, Duration timeout = 10s)
{
    return game.waitForScreenshot(screen.shows, timeout);
}

// Starts the game and skips the splash with a key; the pointer rests in the window,
// which gives it the keyboard.
void reachMenu(Game& game)
{
    ASSERT_TRUE(game.skipSplashToMenu());
}

// How strongly the studio's logo shows at the window's centre; nothing once another screen fills
// the bottom corner, which the splash alone leaves black.
std::optional<int> logoStrength(const sf::Image& shot)
{
    if (shot.getSize().x < DesignWidth || shot.getSize().y < DesignHeight || !isNearBlack(shot.getPixel(10, 700)))
        return std::nullopt;
    const sf::Color centre = shot.getPixel(202, 360);
    return centre.r + centre.g + centre.b;
}

// The logo's strength in screenshot after screenshot until another screen shows, or until
// `count` of them are taken.
std::vector<int> logoUntilItGoes(Game& game, std::size_t count = std::numeric_limits<std::size_t>::max())
{
    std::vector<int> strengths;
    const bool ended = game.waitForScreenshot(
        [&](const sf::Image& shot) {
            const auto strength = logoStrength(shot);
            if (strength)
                strengths.push_back(*strength);
            return !strength || strengths.size() >= count;
        },
        20s);
    EXPECT_TRUE(ended) << "the splash ends";
    return strengths;
}

std::size_t countLines(Game& game, const std::string& line)
{
    const auto lines = game.lines();
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

// Starts a level from its menu button. A build without the level answers the request with
// "Scene not found?" on the very next line, and stays on the menu.
void startLevel(Game& game, Spot button, const Screen& level)
{
    const std::string scene = level.scene;
    const std::size_t from = game.lineCount();
    ASSERT_TRUE(game.press(button));
    const auto requested = game.process().waitForLine("Changing scene to " + scene, 10s, from);
    ASSERT_TRUE(requested) << "the button requests " << scene;
    const auto next = game.process().waitForMatch([](const std::string&) { return true; }, 2s, *requested + 1);
    const bool notFound = next && game.lines()[*next] == "Scene not found?";
    ASSERT_FALSE(notFound) << "the game has no \"" << scene << "\"";
    ASSERT_TRUE(game.waitForScreen(level));
}
} // namespace

TEST(ScreenFlow, SplashHandsOverToTheMenuByItselfAfterItsFade)
{
    Game game;
    ASSERT_TRUE(game.waitForNextSceneChange("StudioSplashScreenScene"));
    const std::vector<int> strengths = logoUntilItGoes(game);
    ASSERT_TRUE(game.waitForNextSceneChange("MainMenu", 20s)) << "the menu comes by itself";
    EXPECT_TRUE(shows(game, MenuScreen));
    EXPECT_EQ(countLines(game, "Changing scene to MainMenu"), 1u);

    // Up, then down again before the menu: 2.5 s in and 2.5 s out by the game's own clock, which
    // the unit tests hold to the microsecond.
    const auto peak = std::max_element(strengths.begin(), strengths.end());
    ASSERT_NE(peak, strengths.end());
    ASSERT_GT(*peak, 0) << "the logo shows";
    const auto faint = [&](int strength) { return strength < *peak * 3 / 4; };
    EXPECT_TRUE(std::any_of(strengths.begin(), peak, faint)) << "the logo fades in";
    EXPECT_TRUE(std::any_of(peak, strengths.end(), faint)) << "and out before the menu";

    game.requestClose();
    EXPECT_EQ(game.waitForExit(), 0);
}

TEST(ScreenFlow, AKeySkipsTheSplashAtOnceAClickDoesNot)
{
    {
        // Had the click asked for the menu, the Escape after it would find the menu and end the
        // game (or, in the same frame, ask a third time); on the splash it asks twice, through the
        // frame loop's rule and the splash's own.
        Game game;
        ASSERT_TRUE(game.waitForScreen(SplashScreen));
        game.moveMouse(202, 500);
        game.click();
        game.key("Escape");
        ASSERT_TRUE(game.waitForScreen(MenuScreen));
        EXPECT_EQ(countLines(game, "Changing scene to MainMenu"), 2u) << "a click does not skip";
        game.requestClose();
        EXPECT_EQ(game.waitForExit(), 0);
    }

    Game game;
    ASSERT_TRUE(game.waitForScreen(SplashScreen));
    game.moveMouse(202, 500);
    const std::vector<int> fadingIn = logoUntilItGoes(game, 1);
    game.key("space");
    const std::vector<int> afterTheKey = logoUntilItGoes(game);
    ASSERT_TRUE(game.waitForNextSceneChange("MainMenu"));
    EXPECT_TRUE(shows(game, MenuScreen));
    EXPECT_EQ(countLines(game, "Changing scene to MainMenu"), 1u);
    // Gone while still coming up: the menu came with the key, not after the fade-out.
    std::vector<int> seen = fadingIn;
    seen.insert(seen.end(), afterTheKey.begin(), afterTheKey.end());
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end())) << "the logo never dims: " << ::testing::PrintToString(seen);

    game.requestClose();
    EXPECT_EQ(game.waitForExit(), 0);
}

TEST(ScreenFlow, EscapeOnTheSplashReturnsToTheMenu)
{
    Game game;
    ASSERT_TRUE(game.waitForScreen(SplashScreen));
    game.moveMouse(OffTheButtons.x, OffTheButtons.y);
    game.key("Escape");
    ASSERT_TRUE(game.waitForScreen(MenuScreen));
    // The frame loop's Escape rule and the splash's own key rule both ask; one menu is built.
    EXPECT_EQ(countLines(game, "Changing scene to MainMenu"), 2u);
    game.requestClose();
    EXPECT_EQ(game.waitForExit(), 0);
}

TEST(ScreenFlow, HoveringPlayTurnsOnlyThatButtonWhiteWithBlackText)
{
    Game game;
    reachMenu(game);
    // White letters on a dark button cover less than half the middle; a lit button more.
    const Area play = middleOf(PlayButton);
    const int half = play.width * play.height / 2;
    const sf::Image before = game.screenshot();
    EXPECT_LT(countIn(before, play, isWhite), half) << "not lit before the pointer comes";

    ASSERT_TRUE(game.hover(PlayButton));
    const Spot playMargin{PlayButton.x - 44, PlayButton.y}; // left of the caption, inside the rectangle
    ASSERT_TRUE(game.waitForPixel(playMargin.x, playMargin.y, isWhite));
    const sf::Image lit = game.screenshot();
    EXPECT_GT(countIn(lit, play, isWhite), half) << "a white rectangle";
    EXPECT_GT(countIn(lit, play, isDark), 20) << "with black letters";
    for (const Spot other : {TutorialButton, QuitButton})
        EXPECT_LT(countIn(lit, middleOf(other), isWhite), half) << "the other buttons stay dark";

    game.moveMouse(OffTheButtons.x, OffTheButtons.y);
    EXPECT_TRUE(game.waitForPixel(playMargin.x, playMargin.y, [](sf::Color c) { return !isWhite(c); }))
        << "moving off restores it";

    game.requestClose();
    EXPECT_EQ(game.waitForExit(), 0);
}

struct LevelCase
{
    const char* caption;
    Spot button;
    const Screen& level;
};

void PrintTo(const LevelCase& c, std::ostream* out)
{
    *out << c.caption;
}

class MenuStartsLevel : public ::testing::TestWithParam<LevelCase>
{
};

TEST_P(MenuStartsLevel, AndEscapeThereReturnsToTheMenu)
{
    const LevelCase& c = GetParam();
    Game game;
    reachMenu(game);
    ASSERT_NO_FATAL_FAILURE(startLevel(game, c.button, c.level));
    const std::size_t requests = countLines(game, "Changing scene to MainMenu");
    game.key("Escape");
    ASSERT_TRUE(game.waitForScreen(MenuScreen));
    EXPECT_GT(countLines(game, "Changing scene to MainMenu"), requests);
    game.requestClose();
    EXPECT_EQ(game.waitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(ScreenFlow, MenuStartsLevel,
                         ::testing::Values(LevelCase{"Tutorial", TutorialButton, TutorialScreen},
                                           LevelCase{"Play", PlayButton, LevelOneScreen}),
                         [](const ::testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.caption); });

// A way to leave a screen: one of its buttons, or Escape.
struct WayOut
{
    const char* how;
    bool byButton;
};

void PrintTo(const WayOut& c, std::ostream* out)
{
    *out << c.how;
}

std::string wayOutName(const ::testing::TestParamInfo<WayOut>& info)
{
    return info.param.how;
}

class LeavingFromTheMenu : public ::testing::TestWithParam<WayOut>
{
};

TEST_P(LeavingFromTheMenu, EndsTheGameWithStatusZero)
{
    Game game;
    reachMenu(game);
    const std::size_t menuRequests = countLines(game, "Changing scene to MainMenu");
    if (GetParam().byButton)
        ASSERT_TRUE(game.press(QuitButton));
    else
        game.key("Escape");
    EXPECT_EQ(game.waitForExit(), 0);
    EXPECT_EQ(countLines(game, "Changing scene to MainMenu"), menuRequests) << "no new menu is asked for";
}

INSTANTIATE_TEST_SUITE_P(ScreenFlow, LeavingFromTheMenu,
                         ::testing::Values(WayOut{"Escape", false}, WayOut{"Quit", true}), wayOutName);

// A drive of level one lasts until its fuel is gone (about 40 seconds) or the car is wrecked.
class EndScreen : public ::testing::TestWithParam<WayOut>
{
};

TEST_P(EndScreen, FollowsAFinishedDriveAndLeadsBackToTheMenu)
{
    Game game;
    reachMenu(game);
    ASSERT_NO_FATAL_FAILURE(startLevel(game, PlayButton, LevelOneScreen));

    ASSERT_TRUE(game.waitForScreen(EndOfDriveScreen, 180s)) << "the drive ends";
    const sf::Image end = game.screenshot();
    EXPECT_GT(countIn(end, Area{100, 140, 205, 80}, isWhite), 100) << "\"Tutorial\\nComplete!\" in white";

    if (GetParam().byButton)
    {
        ASSERT_TRUE(game.press(ReturnButton));
        ASSERT_TRUE(game.waitForScreen(MenuScreen));
    }
    else
    {
        game.key("Escape");
        ASSERT_TRUE(game.waitForScreen(MenuScreen));
        // The frame loop's Escape rule and the screen's own both ask.
        EXPECT_TRUE(game.waitForNextSceneChange("MainMenu", 2s));
    }

    game.key("Escape");
    EXPECT_EQ(game.waitForExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(ScreenFlow, EndScreen,
                         ::testing::Values(WayOut{"ReturnButton", true}, WayOut{"Escape", false}), wayOutName);

// The whole walk at the game's own pace, as players run it: every frame as soon as the machine
// gives it, not at the 60 Hz the other tests watch at. Splash, menu, the tutorial, level one to
// the end of its drive, back to the menu and out.
TEST(ScreenFlow, AWholeWalkAtTheGamesOwnPace)
{
    Game::Options options;
    options.ownPace = true;
    Game game(options);
    ASSERT_TRUE(game.waitForScreen(SplashScreen)) << "the splash";
    ASSERT_TRUE(game.waitForScreen(MenuScreen, 20s)) << "the menu after the splash's fade";
    ASSERT_NO_FATAL_FAILURE(startLevel(game, TutorialButton, TutorialScreen));
    game.key("Escape");
    ASSERT_TRUE(game.waitForScreen(MenuScreen));
    ASSERT_NO_FATAL_FAILURE(startLevel(game, PlayButton, LevelOneScreen));
    ASSERT_TRUE(game.waitForScreen(EndOfDriveScreen, 180s)) << "the drive ends";
    ASSERT_TRUE(game.press(ReturnButton));
    ASSERT_TRUE(game.waitForScreen(MenuScreen));
    game.key("Escape");
    EXPECT_EQ(game.waitForExit(), 0);
    EXPECT_FALSE(game.framesWentThroughThePace()) << "the walk ran at the game's own pace";
}
