/*
 * Runs a SceneManager through hand-made frames and checks what it did against a journal in which
 * the scenes note their construction, calls and destruction. changeScene only records a request
 * and prints a line; the switch happens in applyPendingChange, the last step of a frame. Hooks set
 * with journal.at run code in the middle of a scene's step, which is how requests and shutdowns
 * are made from inside a scene. A table covers single frames with different requests and hooks,
 * and the separate tests cover order, timing, registration, forwarding and shutdown.
 */
#include "scenes/SceneManager.hpp"

#include "RecordingScene.hpp"
#include "TestSupport.hpp"

#include <gtest/gtest.h>

#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

using testing_support::Journal;
using testing_support::RecordingScene;
using testing_support::StreamCapture;
using Log = testing_support::Steps;

namespace
{

class SceneManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The factory captures the name by value because the loop variable is gone by the time a
        // scene is built.
        for (const std::string name : {"A", "B", "C"})
            manager.registerScene(name, [this, name] {
                auto scene = std::make_unique<RecordingScene>(manager, name, journal);
                // Taken before ownership passes to the caller, so a test can still reach the scene
                // that the manager holds.
                lastBuilt = scene.get();
                return scene;
            });
    }

    // One frame in the order of the game loop, with no events.
    void frame(float seconds = 0.5f)
    {
        // The switch comes last, so a new scene gets its first update in the following frame: a
        // first switch to A logs "construct A", "enter A" and no "update A".
        manager.update(seconds);
        manager.render(window);
        manager.applyPendingChange();
    }

    // The names the scenes are built under, as the frame loop's Escape rule reads it, and
    // the scene that is really current.
    std::pair<std::string, std::string> nameAndScene() const
    {
        // The cast gives null when there is no scene, which reads as "none". After a shutdown the
        // pair is therefore {"A", "none"}: the name outlives the scene.
        const auto* scene = dynamic_cast<const RecordingScene*>(manager.getCurrentScene());
        return {manager.getCurrentSceneName(), scene != nullptr ? scene->getTag() : "none"};
    }

    const Log& log() const { return journal.steps(); }

    Journal journal; // declared first: scenes still write to it while the manager is destroyed
    sf::RenderWindow window; // never opened: the manager only keeps its address
    SceneManager manager{window};
    // Not an owner: it dangles once that scene is destroyed, so read it only while the scene built
    // last is still current.
    RecordingScene* lastBuilt = nullptr;
};

} // namespace

// With no current scene, events, updates and renders must pass without effect, and an empty
// pending request must build nothing.
TEST_F(SceneManagerTest, NothingHappensBeforeTheFirstSwitch)
{
    EXPECT_EQ(manager.getCurrentSceneName(), "");
    manager.handleEvent(sf::Event{});
    frame();
    EXPECT_TRUE(log().empty());
    EXPECT_EQ(manager.getWindow(), &window);
}

using Action = std::function<void(SceneManager&)>;
using NameAndScene = std::pair<std::string, std::string>;

// The actions take the manager as a parameter because they exist outside any fixture; the table
// test binds them to its own manager.
const Action requestC = [](SceneManager& manager) { manager.changeScene("C"); };
const Action shutDown = [](SceneManager& manager) { manager.shutdown(); };
const Action shutDownTwice = [](SceneManager& manager) {
    manager.shutdown();
    manager.shutdown();
};

struct SwitchCase
{
    const char* title;
    std::string before;                    // current when the frame starts; "" for none
    // Names are checked when the request is made: an unknown one is reported and leaves an earlier
    // valid request standing.
    std::vector<std::string> requests;     // made in the frame's event phase
    std::map<std::string, Action> actions; // run by a scene at the named step
    Log expectedSteps;                     // of the frame
    // Includes lines printed by requests that a hook makes during the frame, not just those from
    // the event phase.
    std::vector<std::string> expectedOutput;
    NameAndScene expectedAfter; // after the frame
    // Needed because a request made during a switch shows its effect one frame later.
    NameAndScene expectedNext;  // after one more frame
};

// GoogleTest finds this by argument lookup and prints the title for a failing case instead of the
// raw bytes of the struct.
void PrintTo(const SwitchCase& c, std::ostream* out)
{
    *out << c.title;
}

class SceneSwitchTable : public SceneManagerTest, public ::testing::WithParamInterface<SwitchCase>
{
};

TEST_P(SceneSwitchTable, CarriesOutTheLastAcceptedRequestAfterTheFrame)
{
    const SwitchCase& c = GetParam();
    // The starting scene comes in through a real frame. Its output goes to a capture that ends
    // with this block, so it can't mix with the lines compared below.
    if (!c.before.empty())
    {
        const StreamCapture quiet(std::cout);
        manager.changeScene(c.before);
        frame();
    }
    // Cleared after the setup frame, and the hooks are set only afterwards, so a hook such as
    // "exit A" can fire only in the frames under test.
    journal.clear();
    // The init-capture copies the action, since a lambda can't portably capture a structured
    // binding by name in C++17.
    for (const auto& [step, action] : c.actions)
        journal.at(step, [this, action = action] { action(manager); });

    const StreamCapture capture(std::cout);
    // Sent before the requests, so a starting scene logs its event first. If that event shuts the
    // manager down, the update and render below add no steps.
    manager.handleEvent(sf::Event{});
    for (const auto& request : c.requests)
        manager.changeScene(request);
    EXPECT_EQ(manager.getCurrentSceneName(), c.before) << "a request must not switch at once";
    frame();
    EXPECT_EQ(log(), c.expectedSteps);
    EXPECT_EQ(capture.lines(), c.expectedOutput);
    EXPECT_EQ(nameAndScene(), c.expectedAfter);
    // The steps and output were compared before this frame, so a switch carried out here shows
    // only in the name and scene. For "request from onExit", B is current after the first frame
    // and C after this one.
    frame();
    EXPECT_EQ(nameAndScene(), c.expectedNext);
}

// In the shutdown from a constructor, B is already being built when the manager shuts down. It is
// destroyed after A without being entered, and the name stays "A".
INSTANTIATE_TEST_SUITE_P(
    Requests, SceneSwitchTable,
    ::testing::Values(
        SwitchCase{"single", "", {"A"}, {}, {"construct A", "enter A"}, {"Changing scene to A"}, {"A", "A"}, {"A", "A"}},
        SwitchCase{"last wins", "", {"A", "B"}, {}, {"construct B", "enter B"},
                   {"Changing scene to A", "Changing scene to B"}, {"B", "B"}, {"B", "B"}},
        SwitchCase{"same twice", "", {"C", "C"}, {}, {"construct C", "enter C"},
                   {"Changing scene to C", "Changing scene to C"}, {"C", "C"}, {"C", "C"}},
        SwitchCase{"unknown keeps earlier", "", {"B", "Nowhere"}, {}, {"construct B", "enter B"},
                   {"Changing scene to B", "Changing scene to Nowhere", "Scene not found?"}, {"B", "B"}, {"B", "B"}},
        SwitchCase{"unknown alone", "", {"Nowhere"}, {}, {}, {"Changing scene to Nowhere", "Scene not found?"},
                   {"", "none"}, {"", "none"}},
        SwitchCase{"case-sensitive", "", {"a"}, {}, {}, {"Changing scene to a", "Scene not found?"}, {"", "none"},
                   {"", "none"}},
        // Requests made while a switch is carried out wait for the next frame; until then
        // the name stays the one the current scene was built under.
        SwitchCase{"request from onExit",
                   "A",
                   {"B"},
                   {{"exit A", requestC}},
                   {"event A", "update A 0.500000", "render A", "exit A", "construct B", "destroy A", "enter B"},
                   {"Changing scene to B", "Changing scene to C"},
                   {"B", "B"},
                   {"C", "C"}},
        SwitchCase{"request from a constructor", "", {"A"}, {{"construct A", requestC}}, {"construct A", "enter A"},
                   {"Changing scene to A", "Changing scene to C"}, {"A", "A"}, {"C", "C"}},
        SwitchCase{"request from onEnter", "", {"A"}, {{"enter A", requestC}}, {"construct A", "enter A"},
                   {"Changing scene to A", "Changing scene to C"}, {"A", "A"}, {"C", "C"}},
        // Shutdown from inside a scene's own step: the scene lives until the step returns.
        SwitchCase{"shutdown twice in one event", "A", {}, {{"event A", shutDownTwice}},
                   {"event A", "returned alive A", "destroy A"}, {}, {"A", "none"}, {"A", "none"}},
        SwitchCase{"shutdown from onExit", "A", {"B"}, {{"exit A", shutDown}},
                   {"event A", "update A 0.500000", "render A", "exit A", "destroy A"}, {"Changing scene to B"},
                   {"A", "none"}, {"A", "none"}},
        SwitchCase{"shutdown from a constructor",
                   "A",
                   {"B"},
                   {{"construct B", shutDown}},
                   {"event A", "update A 0.500000", "render A", "exit A", "construct B", "destroy A", "destroy B"},
                   {"Changing scene to B"},
                   {"A", "none"},
                   {"A", "none"}}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) {
        std::string name = info.param.title;
        // GoogleTest accepts only letters, digits and underscores here, so "last wins" becomes
        // "last_wins". Titles must still differ after this replacement, because duplicate test
        // names are rejected.
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// The new scene is built while the old one still exists, and the old one is gone before the new
// one is entered.
TEST_F(SceneManagerTest, SwitchRunsExitConstructDestroyEnterInOrder)
{
    manager.changeScene("A");
    frame();
    journal.clear();
    manager.changeScene("B");
    EXPECT_EQ(log(), Log{}) << "nothing happens at the time of the request";
    frame();
    EXPECT_EQ(log(), (Log{"update A 0.500000", "render A", "exit A", "construct B", "destroy A", "enter B"}));
}

// Asking for the scene that is already current is not ignored: the old object is replaced by a new
// one.
TEST_F(SceneManagerTest, RequestForTheCurrentSceneBuildsAFreshOneWithAFreshClock)
{
    manager.changeScene("A");
    frame();
    journal.wait(sf::seconds(1.f)); // the first scene's clock runs a second ahead of the next one's
    journal.at("construct A", [this] { journal.wait(sf::seconds(2.f)); }); // and building it takes two
    // Clearing drops the logged steps but keeps the hooks, so the wait set for "construct A" still
    // runs.
    journal.clear();
    manager.changeScene("A");
    frame();
    EXPECT_EQ(log(), (Log{"update A 0.500000", "render A", "exit A", "construct A", "destroy A", "enter A"}));
    // Timed from its entry: neither the old scene's second nor the building's two count.
    EXPECT_EQ(lastBuilt->secondsSinceEnter(), 0.f);
    journal.wait(sf::seconds(0.25f));
    EXPECT_EQ(lastBuilt->secondsSinceEnter(), 0.25f);
}

TEST_F(SceneManagerTest, FirstRegistrationWinsAndEmptyFactoriesAreRefused)
{
    // Had this replaced the first factory, the log would show the tag "impostor" instead of "A".
    manager.registerScene("A", [this] { return std::make_unique<RecordingScene>(manager, "impostor", journal); });
    // A request for this name is turned down like one for an unknown name, so the frame never gets
    // to call an empty factory.
    manager.registerScene("Empty", SceneFactory{});
    const StreamCapture capture(std::cout);
    manager.changeScene("Empty");
    manager.changeScene("A");
    frame();
    EXPECT_EQ(log(), (Log{"construct A", "enter A"}));
    EXPECT_EQ(capture.lines(), (Log{"Changing scene to Empty", "Scene not found?", "Changing scene to A"}));
}

TEST_F(SceneManagerTest, ForwardsEventsUpdateAndRenderToTheCurrentScene)
{
    manager.changeScene("A");
    frame();
    journal.clear();
    manager.handleEvent(sf::Event{});
    manager.update(0.25f);
    manager.render(window);
    EXPECT_EQ(log(), (Log{"event A", "update A 0.250000", "render A"}));
}

TEST_F(SceneManagerTest, ShutdownDropsEverythingButTheName)
{
    manager.changeScene("A");
    frame();
    journal.clear();
    // Called outside any scene's step, so the scene is destroyed at once rather than when a step
    // returns.
    manager.shutdown();
    EXPECT_EQ(log(), Log{"destroy A"}) << "no onExit on shutdown";
    EXPECT_EQ(manager.getCurrentSceneName(), "A");

    manager.handleEvent(sf::Event{});
    frame();
    EXPECT_EQ(log(), Log{"destroy A"}) << "no scene gets any call after shutdown";

    const StreamCapture capture(std::cout);
    manager.changeScene("B");
    EXPECT_EQ(capture.lines(), (Log{"Changing scene to B", "Scene not found?"})) << "the registry is cleared";
}

TEST_F(SceneManagerTest, ShutdownFromInsideAnEventKeepsTheSceneUntilItReturns)
{
    // A window that is really open, unlike the fixture's, so that its closing can be observed. It
    // is declared before the manager that refers to it and so outlives it.
    sf::RenderWindow realWindow(sf::VideoMode(64, 64), "shutdown test", sf::Style::None);
    SceneManager windowed(realWindow);
    windowed.registerScene("Menu", [&] { return std::make_unique<RecordingScene>(windowed, "Menu", journal); });
    windowed.changeScene("Menu");
    // Brings the scene in without a whole frame, as no update or render is needed first.
    windowed.applyPendingChange();
    journal.at("event Menu", [&windowed] { windowed.shutdown(); });
    journal.clear();

    windowed.handleEvent(sf::Event{});

    // The middle step is written after the hook returns, which shows that the scene outlived the
    // shutdown it asked for.
    EXPECT_EQ(log(), (Log{"event Menu", "returned alive Menu", "destroy Menu"}));
    EXPECT_FALSE(realWindow.isOpen());
    EXPECT_EQ(windowed.getCurrentSceneName(), "Menu");
    windowed.update(0.1f);
    windowed.render(realWindow);
    windowed.applyPendingChange();
    EXPECT_EQ(log().size(), 3u) << "no call into any scene after shutdown";
}

TEST_F(SceneManagerTest, RequestPendingAtShutdownIsDropped)
{
    manager.changeScene("A");
    frame();
    manager.changeScene("B");
    manager.shutdown();
    // Removes the "destroy A" of the shutdown, so an empty log after the frame means that B was
    // never built.
    journal.clear();
    frame();
    EXPECT_TRUE(log().empty());
    EXPECT_EQ(manager.getCurrentSceneName(), "A");
}
