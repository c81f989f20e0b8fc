#include "scenes/StudioSplashScreenScene.hpp"

#include "ScreenTestSupport.hpp"

#include <gtest/gtest.h>

#include <SFML/System/Sleep.hpp>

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

// Takes a little over two and a half seconds of real time: the fade runs on the scene's clock.
// The expected alphas follow from the time the test itself measured around each frame, so a
// busy machine that stretches the sleeps changes what is expected, not whether it passes.
TEST(SplashFade, RisesFromTransparentAndTurnsWithoutADarkFrame)
{
    constexpr float FadeSeconds = 2.5f;
    const auto fadeInAlpha = [&](float seconds) { return 255.f * seconds / FadeSeconds; };

    ScreenHarness screen;
    const sf::Clock startedBefore; // the scene's clock starts between these two
    auto& splash = screen.enter<StudioSplashScreenScene>("StudioSplashScreenScene");
    const sf::Clock startedAfter;
    EXPECT_EQ(splash.getLogoAlpha(), 0) << "transparent until the first update";

    const StreamCapture out(std::cout);
    screen.frame();
    EXPECT_LT(splash.getLogoAlpha(), 40) << "timed from entry, so it starts nearly transparent";

    sf::sleep(sf::seconds(1.25f));
    const float earliest = startedAfter.getElapsedTime().asSeconds();
    screen.frame();
    const float latest = startedBefore.getElapsedTime().asSeconds();
    if (latest < FadeSeconds) // else the machine slept through the whole fade-in
    {
        EXPECT_GE(splash.getLogoAlpha(), fadeInAlpha(earliest) - 1.f) << "half way through the fade-in";
        EXPECT_LE(splash.getLogoAlpha(), fadeInAlpha(latest) + 1.f) << "half way through the fade-in";
    }

    // Frames until the fade turns: the turning frame starts the fade-out from full, not from dark.
    sf::Uint8 previous = splash.getLogoAlpha();
    sf::Image turning;
    sf::Clock sinceLastRisingFrameStarted; // the turn came after this frame started
    for (int frame = 0; frame < 1000 && latest < FadeSeconds; ++frame)
    {
        sf::sleep(sf::milliseconds(5));
        sf::Clock frameStarted;
        turning = screen.frame();
        if (splash.getLogoAlpha() < previous)
            break;
        previous = splash.getLogoAlpha();
        sinceLastRisingFrameStarted = frameStarted;
    }
    if (latest < FadeSeconds) // else the fade turned before the loop began
    {
        const float turnedFor = sinceLastRisingFrameStarted.getElapsedTime().asSeconds();
        EXPECT_GE(splash.getLogoAlpha(), 255.f * (1.f - turnedFor / FadeSeconds) - 1.f)
            << "the fade-out starts from full, not from dark";
    }
    EXPECT_TRUE(out.lines().empty()) << "the menu comes only after the fade-out";

    // The logo is centred: the window's centre shows the picture's centre at the logo's alpha.
    if (latest >= FadeSeconds)
        return;
    sf::Image logo;
    ASSERT_TRUE(logo.loadFromFile("assets/StudioLogo.png"));
    const sf::Color texel = logo.getPixel(logo.getSize().x / 2, logo.getSize().y / 2);
    const sf::Color shown = turning.getPixel(202, 360);
    const float strength = texel.a / 255.f * splash.getLogoAlpha() / 255.f;
    EXPECT_NEAR(shown.r, texel.r * strength, 30);
    EXPECT_NEAR(shown.g, texel.g * strength, 30);
    EXPECT_NEAR(shown.b, texel.b * strength, 30);
}
