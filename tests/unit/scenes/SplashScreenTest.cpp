#include "scenes/StudioSplashScreenScene.hpp"

#include "ScreenTestSupport.hpp"

#include <gtest/gtest.h>

#include <string>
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
// The splash on a clock that moves only when the test moves it: each frame is taken at a
// moment the test chooses, however fast or busy the machine is.
class SteppedSplash : public StudioSplashScreenScene
{
public:
    // Loading the logo took this long: the fades are timed from entry, not from construction.
    static constexpr float LoadingSeconds = 10.f;

    explicit SteppedSplash(SceneManager& manager) : StudioSplashScreenScene(manager)
    {
        clock = SceneClock([this] { return now; });
        wait(sf::seconds(LoadingSeconds));
    }

    void wait(sf::Time time) { now += time; }

private:
    sf::Time now;
};

const sf::Time OneMicrosecond = sf::microseconds(1);

// One frame of a timeline: how long after the frame before it comes, and what it shows.
enum class Phase
{
    Fading,
    Turning, // the frame in which the fade-in turns into the fade-out
    Leaving, // the frame that asks for the menu
};
struct Moment
{
    const char* what;
    sf::Time after;
    int alpha;
    Phase phase = Phase::Fading;
};
} // namespace

// Each fade lasts 2.5 s on the scene's clock; a phase ends only once its clock is past that.
TEST(SplashFade, RisesFromTransparentAndTurnsWithoutADarkFrame)
{
    ScreenHarness screen;
    auto& splash = screen.enter<SteppedSplash>("StudioSplashScreenScene");
    EXPECT_EQ(splash.getLogoAlpha(), 0) << "transparent until the first update";

    const std::vector<Moment> timeline = {
        {"entry", sf::Time::Zero, 0},
        {"a quarter of the fade-in", sf::seconds(0.625f), 63},
        {"half way", sf::seconds(0.625f), 127},
        {"2.5 s exactly: still fading in", sf::seconds(1.25f), 255},
        {"just past 2.5 s: turned, from full", OneMicrosecond, 255, Phase::Turning},
        {"a moment into the fade-out", OneMicrosecond, 254},
        {"half way out", sf::seconds(1.25f) - OneMicrosecond, 127},
        {"2.5 s out exactly: still shown", sf::seconds(1.25f), 0},
        {"just past: the menu", OneMicrosecond, 0, Phase::Leaving},
    };
    sf::Image turning;
    for (const Moment& m : timeline)
    {
        SCOPED_TRACE(m.what);
        splash.wait(m.after);
        const StreamCapture out(std::cout);
        const sf::Image picture = screen.frame();
        const bool leaving = m.phase == Phase::Leaving;
        EXPECT_EQ(out.lines(), leaving ? std::vector<std::string>{"Changing scene to MainMenu"}
                                       : std::vector<std::string>{});
        if (leaving)
        {
            EXPECT_EQ(screen.manager.getCurrentSceneName(), "MainMenu");
            break;
        }
        ASSERT_EQ(screen.manager.getCurrentSceneName(), "StudioSplashScreenScene");
        EXPECT_EQ(splash.getLogoAlpha(), m.alpha);
        if (m.phase == Phase::Turning)
            turning = picture;
    }

    // The logo is centred: the window's centre shows the picture's centre at full strength.
    sf::Image logo;
    ASSERT_TRUE(logo.loadFromFile("assets/StudioLogo.png"));
    const sf::Color texel = logo.getPixel(logo.getSize().x / 2, logo.getSize().y / 2);
    ASSERT_EQ(turning.getSize(), DesignSize);
    const sf::Color shown = turning.getPixel(202, 360);
    const float strength = texel.a / 255.f;
    EXPECT_NEAR(shown.r, texel.r * strength, 30);
    EXPECT_NEAR(shown.g, texel.g * strength, 30);
    EXPECT_NEAR(shown.b, texel.b * strength, 30);
}

// The frame that asks for the menu leaves the logo as the frame before drew it, however late
// that frame comes.
TEST(SplashFade, TheLastFrameKeepsTheAlphaOfTheOneBefore)
{
    struct Case
    {
        float lastFadeOutFrame; // seconds into the fade-out
        int alpha;
        float late; // how far past the fade-out the next frame comes
    };
    for (const Case& c : {Case{2.4f, 10, 0.2f}, Case{1.875f, 63, 3.f}, Case{0.625f, 191, 1.f}})
    {
        SCOPED_TRACE(c.lastFadeOutFrame);
        ScreenHarness screen;
        auto& splash = screen.enter<SteppedSplash>("StudioSplashScreenScene");
        splash.wait(sf::seconds(2.5f) + OneMicrosecond);
        screen.frame();
        splash.wait(sf::seconds(c.lastFadeOutFrame));
        screen.frame();
        ASSERT_EQ(splash.getLogoAlpha(), c.alpha);
        splash.wait(sf::seconds(2.5f - c.lastFadeOutFrame + c.late));
        const StreamCapture out(std::cout);
        screen.manager.update(testing_support::Sixtieth);
        EXPECT_EQ(out.lines(), std::vector<std::string>{"Changing scene to MainMenu"});
        EXPECT_EQ(splash.getLogoAlpha(), c.alpha);
    }
}
