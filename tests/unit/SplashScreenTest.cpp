#include "scenes/StudioSplashScreenScene.hpp"

#include "ScreenTestSupport.hpp"

#include <gtest/gtest.h>

#include <SFML/System/Sleep.hpp>

#include <algorithm>
#include <vector>

using namespace screens;

TEST(SplashAlpha, FollowsTheFadeAndStaysInRangeInSlowFrames)
{
    struct Case
    {
        float fraction;
        bool fadingIn;
        int alpha;
    };
    const std::vector<Case> cases = {
        {0.f, true, 0},    {0.5f, true, 127},  {0.999f, true, 254}, {1.f, true, 255},
        {0.f, false, 255}, {0.5f, false, 127}, {0.998f, false, 0},  {1.f, false, 0},
        // A slow frame reads the clock again after the phase test: the fraction can
        // pass 1 near the end of the fade-in and (as 1 - t) drop below 0 in the fade-out.
        {1.3f, true, 255}, {-0.1f, true, 0},   {1.2f, false, 0},    {-0.05f, false, 255},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(::testing::Message() << "fraction " << c.fraction << (c.fadingIn ? " in" : " out"));
        EXPECT_EQ(static_cast<int>(StudioSplashScreenScene::fadeAlpha(c.fraction, c.fadingIn)), c.alpha);
    }
}

TEST(SplashEvents, AKeyOrJoystickButtonSkipsItAMouseDoesNot)
{
    struct Case
    {
        const char* what;
        sf::Event event;
        bool skips;
    };
    sf::Event joystick;
    joystick.type = sf::Event::JoystickButtonPressed;
    joystick.joystickButton = {0, 3};
    sf::Event keyUp = keyPressed(sf::Keyboard::Space);
    keyUp.type = sf::Event::KeyReleased;
    sf::Event text;
    text.type = sf::Event::TextEntered;
    text.text.unicode = 'a';
    const std::vector<Case> cases = {
        {"space", keyPressed(sf::Keyboard::Space), true},
        {"escape", keyPressed(sf::Keyboard::Escape), true},
        {"joystick button", joystick, true},
        {"left click", mouseButton(sf::Event::MouseButtonPressed, sf::Mouse::Left, 202, 360), false},
        {"mouse move", mouseMoved(202, 360), false},
        {"key release", keyUp, false},
        {"text", text, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScreenHarness screen;
        screen.enter<StudioSplashScreenScene>("StudioSplashScreenScene");
        {
            const StreamCapture out(std::cout);
            screen.manager.handleEvent(c.event);
            EXPECT_EQ(out.lines(), c.skips ? std::vector<std::string>{"Changing scene to MainMenu"}
                                           : std::vector<std::string>{});
        }
        screen.frame();
        EXPECT_EQ(screen.manager.getCurrentSceneName(), c.skips ? "MainMenu" : "StudioSplashScreenScene");
    }
}

// Frames until the fade-out is under way: the fade runs on the scene's own clock. The test
// brackets that clock with clocks of its own instead of expecting exact times, so a busy
// machine with slow frames cannot fail it: the logo rises, turns at full strength and falls,
// and the menu never comes before the five seconds of both fades.
TEST(SplashFade, RisesFromTransparentAndTurnsWithoutADarkFrame)
{
    constexpr float FadeSeconds = 2.5f;
    ScreenHarness screen;
    const sf::Clock olderThanScene;
    auto& splash = screen.enter<StudioSplashScreenScene>("StudioSplashScreenScene");
    EXPECT_EQ(splash.getLogoAlpha(), 0) << "transparent until the first update";

    const StreamCapture out(std::cout);
    struct Shown
    {
        int alpha;
        float begun, ended; // on the test's clock, around the frame
    };
    std::vector<Shown> frames;
    std::size_t peak = 0;
    bool menuCame = false;
    sf::Image turning;
    const auto fallingSeen = [&] { return !frames.empty() && frames.back().alpha < frames[peak].alpha; };
    while (!fallingSeen() && olderThanScene.getElapsedTime() < sf::seconds(30.f))
    {
        const float begun = olderThanScene.getElapsedTime().asSeconds();
        const sf::Image shot = screen.frame();
        const float ended = olderThanScene.getElapsedTime().asSeconds();
        if (!out.lines().empty())
        {
            EXPECT_GE(ended, 2 * FadeSeconds) << "the menu comes only after the fade-out";
            menuCame = true;
            break;
        }
        frames.push_back({splash.getLogoAlpha(), begun, ended});
        if (frames.size() == 1)
        {
            EXPECT_LE(frames[0].alpha, 255.f * ended / FadeSeconds + 1) << "timed from entry: it starts transparent";
        }
        if (frames.back().alpha > frames[peak].alpha || frames.size() == 1)
        {
            peak = frames.size() - 1;
            turning = shot;
        }
        sf::sleep(sf::milliseconds(20));
    }

    ASSERT_TRUE(fallingSeen() || menuCame) << "neither the fade-out nor the menu came";
    EXPECT_TRUE(std::is_sorted(frames.begin(), frames.begin() + static_cast<std::ptrdiff_t>(peak) + 1,
                               [](const Shown& a, const Shown& b) { return a.alpha < b.alpha; }))
        << "the fade-in only rises";
    // The fade-out is timed from the turn, made in the update of the brightest frame: the first
    // frame after it is at most as far into the fade-out as the time between the two.
    EXPECT_GE(frames[peak].alpha, 230) << "the fade-out starts from full";
    if (fallingSeen())
    {
        const Shown& next = frames.back();
        const float atMostIntoFadeOut = (next.ended - frames[peak].begun) / FadeSeconds;
        EXPECT_GE(next.alpha, 255.f * (1.f - atMostIntoFadeOut) - 1) << "no dark frame at the turn";
    }

    // The logo is centred: the window's centre shows the picture's centre at about full strength.
    sf::Image logo;
    ASSERT_TRUE(logo.loadFromFile("assets/StudioLogo.png"));
    const sf::Color texel = logo.getPixel(logo.getSize().x / 2, logo.getSize().y / 2);
    const sf::Color shown = turning.getPixel(202, 360);
    EXPECT_NEAR(shown.r, texel.r * texel.a / 255, 30);
    EXPECT_NEAR(shown.g, texel.g * texel.a / 255, 30);
    EXPECT_NEAR(shown.b, texel.b * texel.a / 255, 30);
}
