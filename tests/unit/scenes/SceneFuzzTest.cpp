// Random events and frame times through every scene, as fast and as slow as a real machine
// can deliver them. The sanitizers watch for faults; the levels' rules are checked after
// every update.
#include "app/GameScenes.hpp"
#include "scenes/LevelOneScene.hpp"
#include "scenes/SceneManager.hpp"
#include "scenes/TutorialLevelScene.hpp"

#include "TestSupport.hpp"

#include <gtest/gtest.h>

#include <iostream>
#include <random>

using testing_support::StreamCapture;

namespace
{

constexpr int FramesPerRun = 1500;
// Fixed seeds, so a failing run can be repeated with the same standard library; the distributions
// may give other values in another one.
constexpr unsigned Seeds[] = {1, 2, 3};

// Frame times, event counts and events all draw from one generator, so a draw added or removed
// anywhere changes everything that follows it for the same seed.
class FuzzInput
{
public:
    explicit FuzzInput(unsigned seed) : random(seed) {}

    // 0, tiny, ordinary, and a 30-second stall now and then.
    float frameSeconds()
    {
        // One frame in ten takes no time, one in ten a microsecond and one in ten a quarter of a
        // second. One in twenty of those last becomes the 30-second stall, about one frame in 200,
        // or seven or eight in a run.
        switch (pick(0, 9))
        {
        case 0:
            return 0.f;
        case 1:
            return 1e-6f;
        case 2:
            return pick(0, 19) == 0 ? 30.f : 0.25f;
        default:
            return std::uniform_real_distribution<float>(0.f, 0.05f)(random);
        }
    }

    // One frame in four brings a burst of 5 to 40 events, the others at most two.
    int eventCount() { return pick(0, 3) == 0 ? pick(5, 40) : pick(0, 2); }

    sf::Event event()
    {
        // The details of an event share one union, so each case fills only the member that belongs
        // to the type it sets.
        sf::Event e{};
        switch (pick(0, 7))
        {
        case 0:
        case 1:
        case 2:
            e.type = sf::Event::MouseMoved;
            // Positions reach past the window on every side. The braces also fix the order of the
            // two draws, which keeps a seed repeatable.
            e.mouseMove = {pick(-100, 500), pick(-100, 820)};
            break;
        case 3:
            // Presses and releases are drawn independently, so a release may come without a press,
            // and a press twice in a row.
            e.type = pick(0, 1) ? sf::Event::MouseButtonPressed : sf::Event::MouseButtonReleased;
            e.mouseButton = {static_cast<sf::Mouse::Button>(pick(0, sf::Mouse::ButtonCount - 1)), pick(-10, 420),
                             pick(-10, 730)};
            break;
        case 4:
            e.type = pick(0, 1) ? sf::Event::KeyPressed : sf::Event::KeyReleased;
            e.key = {};
            // Escape often enough to matter, any other key otherwise (Unknown included).
            e.key.code = pick(0, 4) == 0 ? sf::Keyboard::Escape
                                         : static_cast<sf::Keyboard::Key>(pick(-1, sf::Keyboard::KeyCount - 1));
            break;
        case 5:
            e.type = sf::Event::JoystickButtonPressed;
            e.joystickButton = {static_cast<unsigned>(pick(0, 7)), static_cast<unsigned>(pick(0, 31))};
            break;
        case 6:
            e.type = sf::Event::MouseWheelScrolled;
            e.mouseWheelScroll = {sf::Mouse::VerticalWheel, 1.f, pick(0, 404), pick(0, 719)};
            break;
        default:
            e.type = pick(0, 1) ? sf::Event::LostFocus : sf::Event::GainedFocus;
            break;
        }
        return e;
    }

private:
    // Both ends are included: pick(0, 7) covers eight cases. low must not exceed high.
    int pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); }
    std::mt19937 random;
};

class SceneFuzz : public ::testing::Test
{
protected:
    SceneFuzz() : window(sf::VideoMode(DesignWidth, DesignHeight), "fuzz", sf::Style::None) { window.setVisible(false); }

    // Declared before the manager, which is built from it and must be destroyed first.
    sf::RenderWindow window;
    SceneManager manager{window};
};

// Runs a level directly instead of as the manager's current scene, so the level keeps getting
// frames after it has asked for the end screen. check sees the drive after each update, along with
// whether that frame asked for the end.
template <typename Level, typename Check>
void driveLevel(SceneManager& manager, sf::RenderWindow& window, unsigned seed, Check check)
{
    StreamCapture console(std::cout); // swallowed, but each update's lines are looked at
    FuzzInput input(seed);
    Level level(manager);
    level.onEnter();
    for (int frame = 0; frame < FramesPerRun; ++frame)
    {
        for (int i = input.eventCount(); i > 0; --i)
            level.handleEvent(input.event());
        level.update(input.frameSeconds());
        // take also empties the capture, so a request found here belongs to this frame and not to
        // an earlier one.
        const bool endRequested = console.take().find("Changing scene to TutorialOverScene") != std::string::npos;
        check(level.getDrive(), endRequested);
        // Stops one broken rule from being reported for every remaining frame. HasFailure looks at
        // the whole test, so after a failure the later seeds stop after their first frame.
        if (::testing::Test::HasFailure())
            break;
        level.render(window);
    }
    level.onExit();
}

void roadStaysInItsRange(const Drive& drive)
{
    EXPECT_GE(drive.backgroundOffset, -720.f);
    EXPECT_LE(drive.backgroundOffset, 0.f);
}

} // namespace

TEST_F(SceneFuzz, LevelOneKeepsItsRulesWhateverHappens)
{
    for (const unsigned seed : Seeds)
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        driveLevel<LevelOneScene>(manager, window, seed, [](const Drive& drive, bool endRequested) {
            EXPECT_GE(drive.health, 0.f);
            EXPECT_LE(drive.health, 1.f);
            // The frame that ends the drive is let off the fuel check: a full tank lasts 40
            // seconds, so a 30-second stall burns three quarters of it, which may be more than is
            // left.
            if (!endRequested)
            {
                EXPECT_GE(drive.fuel, 0.f);
                EXPECT_LE(drive.fuel, 1.f);
            }
            // The steering limits are checked only while the car is not gliding.
            if (!drive.player.isMoving())
            {
                EXPECT_GE(drive.player.getPosition().x, 32.f);
                EXPECT_LE(drive.player.getPosition().x, 373.f);
            }
            roadStaysInItsRange(drive);
        });
    }
}

TEST_F(SceneFuzz, TutorialKeepsTheRoadInRangeThroughRewinds)
{
    for (const unsigned seed : Seeds)
    {
        SCOPED_TRACE("seed " + std::to_string(seed));
        driveLevel<TutorialLevelScene>(manager, window, seed,
                                       [](const Drive& drive, bool) { roadStaysInItsRange(drive); });
    }
}

// The screens without rules of their own are driven through the manager, so that the menu's
// Quit really shuts the game down from inside its own button.
TEST_F(SceneFuzz, ScreensSurviveAnyInput)
{
    for (const std::string name : {"StudioSplashScreenScene", "MainMenu", "TutorialOverScene"})
        for (const unsigned seed : Seeds)
        {
            SCOPED_TRACE(name + " seed " + std::to_string(seed));
            // Each run has its own window, since Quit closes it for good. The manager comes after
            // it and so is destroyed first.
            sf::RenderWindow screenWindow(sf::VideoMode(DesignWidth, DesignHeight), "fuzz", sf::Style::None);
            screenWindow.setVisible(false);
            SceneManager screens(screenWindow);
            registerGameScenes(screens);
            StreamCapture console(std::cout); // swallowed, and emptied every frame
            screens.changeScene(name);
            // Makes the named screen current before the first event; the loop below makes no such
            // call for changes requested later.
            screens.applyPendingChange();
            FuzzInput input(seed);
            for (int frame = 0; frame < FramesPerRun && screenWindow.isOpen(); ++frame)
            {
                // Quit can close the window in the middle of a burst, and the rest of the burst is
                // then dropped. Update and render still run once more, as the end of that frame.
                for (int i = input.eventCount(); i > 0 && screenWindow.isOpen(); --i)
                    screens.handleEvent(input.event());
                screens.update(input.frameSeconds());
                screens.render(screenWindow);
                console.take();
            }
        }
}
