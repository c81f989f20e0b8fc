#include "scenes/StudioSplashScreenScene.hpp"

#include "ScreenTestSupport.hpp"

#include <gtest/gtest.h>

#include <SFML/System/Sleep.hpp>

#include <optional>
#include <string>
#include <utility>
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

namespace
{
constexpr float FadeSeconds = 2.5f;
// A pass whose turning frame came later than this after the last rising one is run again:
// the lowest alpha a sound fade-out could show then is too dim to tell from a dark frame.
constexpr float LongestTurn = 0.25f;
constexpr int Passes = 4;

float fadeInAlpha(float seconds)
{
    return 255.f * seconds / FadeSeconds;
}

// The logo's alpha after one frame, with the scene's age at the frame bounded by clocks read
// around it.
struct Sample
{
    float earliest = 0.f;
    float latest = 0.f;
    bool shown = false; // the splash was still the current scene
    int alpha = -1;
};

// One pass from entry through the fade-in to the frame where it turns.
struct FadePass
{
    int alphaBeforeUpdate = -1;
    Sample first;
    Sample halfWay;
    bool turned = false;
    bool leftTheSplash = false;
    float turnedWithin = 0.f; // the turn came at most this long before the turning frame ended
    int alphaAtTurn = -1;
    sf::Image turning;
    std::vector<std::string> output;

    // A busy machine stalled a frame past the moment it was meant for: nothing can be
    // told from this pass, so the test runs another.
    bool missed() const
    {
        return first.latest >= FadeSeconds || halfWay.latest >= FadeSeconds || (turned && turnedWithin > LongestTurn);
    }
};

FadePass passThroughTheFade()
{
    FadePass pass;
    ScreenHarness screen;
    const sf::Clock startedBefore; // the scene's clock starts between these two
    auto& splash = screen.enter<StudioSplashScreenScene>("StudioSplashScreenScene");
    const sf::Clock startedAfter;
    pass.alphaBeforeUpdate = splash.getLogoAlpha();
    const auto shown = [&] { return screen.manager.getCurrentScene() == &splash; };

    const StreamCapture out(std::cout);
    const auto sample = [&] {
        Sample s;
        s.earliest = startedAfter.getElapsedTime().asSeconds();
        screen.frame();
        s.latest = startedBefore.getElapsedTime().asSeconds();
        s.shown = shown();
        s.alpha = s.shown ? splash.getLogoAlpha() : -1;
        return s;
    };
    pass.first = sample();
    sf::sleep(sf::seconds(FadeSeconds / 2.f));
    pass.halfWay = sample();
    if (pass.missed() || !pass.halfWay.shown)
        return pass;

    // Frames until the alpha drops: the turn came after the last rising frame started.
    int previous = pass.halfWay.alpha;
    sf::Clock sinceLastRisingFrameStarted;
    while (startedAfter.getElapsedTime().asSeconds() < 3.f * FadeSeconds)
    {
        sf::sleep(sf::milliseconds(5));
        const sf::Clock frameStarted;
        pass.turning = screen.frame();
        if (!shown())
        {
            pass.turned = pass.leftTheSplash = true;
            break;
        }
        const int alpha = splash.getLogoAlpha();
        if (alpha < previous)
        {
            pass.turned = true;
            pass.alphaAtTurn = alpha;
            break;
        }
        previous = alpha;
        sinceLastRisingFrameStarted = frameStarted;
    }
    pass.turnedWithin = sinceLastRisingFrameStarted.getElapsedTime().asSeconds();
    pass.output = out.lines();
    return pass;
}
} // namespace

// Takes a little over two and a half seconds of real time: the fade runs on the scene's clock.
// The expected alphas follow from the time the test itself measured around each frame, so a
// busy machine changes what is expected; a pass in which it stalled a frame past its moment
// is run again, and the test fails when none of a few passes could be checked.
TEST(SplashFade, RisesFromTransparentAndTurnsWithoutADarkFrame)
{
    std::optional<FadePass> checked;
    for (int pass = 0; pass < Passes && !checked; ++pass)
        if (FadePass next = passThroughTheFade(); !next.missed())
            checked = std::move(next);
    ASSERT_TRUE(checked) << "in none of " << Passes << " passes did the frames come when the checks need them";
    const FadePass& pass = *checked;

    EXPECT_EQ(pass.alphaBeforeUpdate, 0) << "transparent until the first update";
    for (const auto& [when, sample] : {std::pair{"first frame, timed from entry", pass.first},
                                       std::pair{"half way through the fade-in", pass.halfWay}})
    {
        SCOPED_TRACE(when);
        ASSERT_TRUE(sample.shown) << "the splash lasts through its fade-in";
        EXPECT_GE(sample.alpha, fadeInAlpha(sample.earliest) - 1.f);
        EXPECT_LE(sample.alpha, fadeInAlpha(sample.latest) + 1.f);
    }

    ASSERT_TRUE(pass.turned) << "the fade-in turns";
    ASSERT_FALSE(pass.leftTheSplash) << "the menu comes only after the fade-out";
    EXPECT_TRUE(pass.output.empty()) << "the menu comes only after the fade-out";
    EXPECT_GE(pass.alphaAtTurn, 255.f * (1.f - pass.turnedWithin / FadeSeconds) - 1.f)
        << "the fade-out starts from full, not from dark";

    // The logo is centred: the window's centre shows the picture's centre at the logo's alpha.
    sf::Image logo;
    ASSERT_TRUE(logo.loadFromFile("assets/StudioLogo.png"));
    const sf::Color texel = logo.getPixel(logo.getSize().x / 2, logo.getSize().y / 2);
    const sf::Color shown = pass.turning.getPixel(202, 360);
    const float strength = texel.a / 255.f * pass.alphaAtTurn / 255.f;
    EXPECT_NEAR(shown.r, texel.r * strength, 30);
    EXPECT_NEAR(shown.g, texel.g * strength, 30);
    EXPECT_NEAR(shown.b, texel.b * strength, 30);
}
