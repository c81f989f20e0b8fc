// The frame loop's global rules, one window event at a time: the close request ends the
// game, Escape goes back to the menu or ends the game from it, and every event then goes
// to whichever scene is still current.
#include "app/FrameLoop.hpp"
#include "scenes/SceneManager.hpp"

#include "RecordingScene.hpp"
#include "TestSupport.hpp"

#include <gtest/gtest.h>

#include <iostream>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using testing_support::Journal;
using testing_support::RecordingScene;
using testing_support::Steps;
using testing_support::StreamCapture;

namespace
{

sf::Event eventOfType(sf::Event::EventType type)
{
    sf::Event event;
    event.type = type;
    return event;
}

sf::Event keyReleased(sf::Keyboard::Key code)
{
    sf::Event event = testing_support::keyPressed(code);
    event.type = sf::Event::KeyReleased;
    return event;
}

using NameAndScene = std::pair<std::string, std::string>;

struct RuleCase
{
    const char* title;
    std::string current; // when the event comes; "" before the first switch
    sf::Event event;
    Steps expectedSteps; // what the scenes went through because of the event
    std::vector<std::string> expectedOutput;
    bool windowStaysOpen;
    NameAndScene expectedAfterFrame; // once the frame's pending switch is carried out
};

void PrintTo(const RuleCase& c, std::ostream* out)
{
    *out << c.title;
}

class FrameLoopRules : public ::testing::TestWithParam<RuleCase>
{
protected:
    void SetUp() override
    {
        for (const std::string name : {"StudioSplashScreenScene", "MainMenu", "LevelOne"})
            manager.registerScene(name, [this, name] { return std::make_unique<RecordingScene>(manager, name, journal); });
    }

    NameAndScene nameAndScene() const
    {
        const auto* scene = dynamic_cast<const RecordingScene*>(manager.getCurrentScene());
        return {manager.getCurrentSceneName(), scene != nullptr ? scene->getTag() : "none"};
    }

    Journal journal; // outlives the scenes, which write to it when destroyed
    sf::RenderWindow window{sf::VideoMode(64, 64), "frame loop test", sf::Style::None};
    SceneManager manager{window};
};

} // namespace

TEST_P(FrameLoopRules, ActOnTheEventThenHandItToTheCurrentScene)
{
    const RuleCase& c = GetParam();
    {
        const StreamCapture quiet(std::cout);
        manager.changeScene("StudioSplashScreenScene"); // as the game starts
        if (!c.current.empty())
        {
            manager.changeScene(c.current);
            manager.applyPendingChange();
        }
    }
    journal.clear();

    const StreamCapture capture(std::cout);
    dispatchEvent(c.event, manager);
    EXPECT_EQ(journal.steps(), c.expectedSteps);
    EXPECT_EQ(capture.lines(), c.expectedOutput);
    EXPECT_EQ(window.isOpen(), c.windowStaysOpen);

    manager.applyPendingChange();
    EXPECT_EQ(nameAndScene(), c.expectedAfterFrame);
}

INSTANTIATE_TEST_SUITE_P(
    Events, FrameLoopRules,
    ::testing::Values(
        // With no scene yet, the name is empty, not "MainMenu": the menu replaces the splash.
        RuleCase{"Escape before the first switch", "", testing_support::keyPressed(sf::Keyboard::Escape), {},
                 {"Changing scene to MainMenu"}, true, {"MainMenu", "MainMenu"}},
        RuleCase{"Escape on a level", "LevelOne", testing_support::keyPressed(sf::Keyboard::Escape),
                 {"event LevelOne"}, {"Changing scene to MainMenu"}, true, {"MainMenu", "MainMenu"}},
        RuleCase{"Escape on the splash", "StudioSplashScreenScene",
                 testing_support::keyPressed(sf::Keyboard::Escape), {"event StudioSplashScreenScene"},
                 {"Changing scene to MainMenu"}, true, {"MainMenu", "MainMenu"}},
        // The menu is gone before the event is handed on, so no scene sees it.
        RuleCase{"Escape on the menu", "MainMenu", testing_support::keyPressed(sf::Keyboard::Escape),
                 {"destroy MainMenu"}, {}, false, {"MainMenu", "none"}},
        RuleCase{"close request on a level", "LevelOne", eventOfType(sf::Event::Closed), {"destroy LevelOne"}, {},
                 false, {"LevelOne", "none"}},
        RuleCase{"close request before the first switch", "", eventOfType(sf::Event::Closed), {}, {}, false,
                 {"", "none"}},
        RuleCase{"another key on a level", "LevelOne", testing_support::keyPressed(sf::Keyboard::Space),
                 {"event LevelOne"}, {}, true, {"LevelOne", "LevelOne"}},
        RuleCase{"another key on the menu", "MainMenu", testing_support::keyPressed(sf::Keyboard::Return),
                 {"event MainMenu"}, {}, true, {"MainMenu", "MainMenu"}},
        RuleCase{"Escape released on the menu", "MainMenu", keyReleased(sf::Keyboard::Escape), {"event MainMenu"}, {},
                 true, {"MainMenu", "MainMenu"}}),
    [](const ::testing::TestParamInfo<RuleCase>& info) {
        std::string name = info.param.title;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });
