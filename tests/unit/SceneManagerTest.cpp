/*
 * Checks how the scene manager defers scene switches and cleans up at shutdown. changeScene only
 * leaves a request, and applyPendingChange carries it out at the end of a frame, so each test
 * makes requests, runs a frame and looks at the outcome. Scenes built by the registered factories
 * write their lifecycle steps to one shared log, which is compared with an exact sequence, so a
 * missing, extra or reordered call fails the test. Console lines are compared the same way,
 * through a capture that must exist before the request is made.
 */
#include "scenes/SceneManager.hpp"

#include "TestSupport.hpp"

#include <gtest/gtest.h>

#include <SFML/System/Sleep.hpp>

#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

using testing_support::StreamCapture;

namespace
{

using Log = std::vector<std::string>;

// A scene that writes each of its lifecycle steps to a shared log, and can run
// a hook from inside its event handling.
class RecordingScene : public Scene
{
public:
    RecordingScene(SceneManager& manager, std::string tag, Log& log)
        : Scene(manager, tag), tag(std::move(tag)), log(log), alive(std::make_shared<bool>(true))
    {
        // The parameter `tag` hides the member and has already been moved from, so the text must
        // come from `this->tag`.
        log.push_back("construct " + this->tag);
    }
    ~RecordingScene() override
    {
        *alive = false;
        log.push_back("destroy " + tag);
    }
    void onEnter() override
    {
        Scene::onEnter();
        log.push_back("enter " + tag);
    }
    void onExit() override { log.push_back("exit " + tag); }
    void update(float frameSeconds) override { log.push_back("update " + tag + " " + std::to_string(frameSeconds)); }
    void render(sf::RenderWindow&) override { log.push_back("render " + tag); }
    void handleEvent(const sf::Event&) override
    {
        log.push_back("event " + tag);
        if (onEvent)
        {
            // This copy shares ownership of the flag, so the flag outlives the scene if the hook
            // destroys it; the destructor sets it to false, which the line after the hook then
            // reports.
            const auto stillAlive = alive;
            onEvent();
            // Code after the hook runs as a button's handler would: the scene must still exist.
            log.push_back(*stillAlive ? "returned alive " + tag : "returned dead " + tag);
        }
    }

    float secondsSinceEnter() const { return clock.getElapsedTime().asSeconds(); }

    std::function<void()> onEvent;

private:
    std::string tag;
    Log& log;
    std::shared_ptr<bool> alive;
};

class SceneManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The factory runs long after this loop has ended, so it captures its own copy of `name`.
        for (const std::string name : {"A", "B", "C"})
            manager.registerScene(name, [this, name] {
                auto scene = std::make_unique<RecordingScene>(manager, name, log);
                // Taken before ownership leaves with the return. The pointer owns nothing: it
                // dangles once that scene is destroyed, and the next build overwrites it.
                lastBuilt = scene.get();
                return scene;
            });
    }

    // One frame in the order of the game loop, with no events.
    void frame(float seconds = 0.5f)
    {
        // The switch comes last, so a scene requested before the frame gets no update or render in
        // it: after a first switch to A the log holds only "construct A" and "enter A".
        manager.update(seconds);
        manager.render(window);
        manager.applyPendingChange();
    }

    Log log; // declared first: scenes still write to it while the manager is destroyed
    sf::RenderWindow window; // never opened: the manager only keeps its address
    SceneManager manager{window};
    RecordingScene* lastBuilt = nullptr;
};

} // namespace

TEST_F(SceneManagerTest, NothingHappensBeforeTheFirstSwitch)
{
    EXPECT_EQ(manager.getCurrentSceneName(), "");
    manager.handleEvent(sf::Event{});
    frame();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(manager.getWindow(), &window);
}

struct SwitchCase
{
    const char* title;
    std::vector<std::string> requests; // made in one frame, before its update
    std::string expectedScene;         // current after the frame
    std::vector<std::string> expectedOutput;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the title in failure
// messages instead of the struct's raw bytes.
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
    const StreamCapture capture(std::cout);
    for (const auto& request : c.requests)
        manager.changeScene(request);
    EXPECT_EQ(manager.getCurrentSceneName(), "") << "a request must not switch at once";
    frame();
    EXPECT_EQ(manager.getCurrentSceneName(), c.expectedScene);
    // The capture spans the frame too, so an exact match also shows that carrying out the switch
    // prints nothing more.
    EXPECT_EQ(capture.lines(), c.expectedOutput);
}

INSTANTIATE_TEST_SUITE_P(
    Requests, SceneSwitchTable,
    ::testing::Values(
        SwitchCase{"single", {"A"}, "A", {"Changing scene to A"}},
        SwitchCase{"last wins", {"A", "B"}, "B", {"Changing scene to A", "Changing scene to B"}},
        SwitchCase{"same twice", {"C", "C"}, "C", {"Changing scene to C", "Changing scene to C"}},
        SwitchCase{"unknown keeps earlier", {"B", "Nowhere"}, "B",
                   {"Changing scene to B", "Changing scene to Nowhere", "Scene not found?"}},
        SwitchCase{"unknown alone", {"Nowhere"}, "", {"Changing scene to Nowhere", "Scene not found?"}},
        SwitchCase{"case-sensitive", {"a"}, "", {"Changing scene to a", "Scene not found?"}}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) {
        // GoogleTest accepts only letters, digits and underscores in a parameterized test's name,
        // so "last wins" becomes "last_wins". Titles must stay distinct after this replacement.
        std::string name = info.param.title;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

TEST_F(SceneManagerTest, SwitchRunsExitConstructDestroyEnterInOrder)
{
    manager.changeScene("A");
    frame();
    log.clear();
    manager.changeScene("B");
    EXPECT_EQ(log, Log{}) << "nothing happens at the time of the request";
    frame();
    // The old scene still gets this frame's update and render. It hears of its exit before the new
    // one is constructed but is destroyed only afterwards, so for a moment both exist.
    EXPECT_EQ(log, (Log{"update A 0.500000", "render A", "exit A", "construct B", "destroy A", "enter B"}));
}

TEST_F(SceneManagerTest, RequestForTheCurrentSceneBuildsAFreshOneWithAFreshClock)
{
    manager.changeScene("A");
    frame();
    RecordingScene* first = lastBuilt;
    // The sleep lasts at least 60 ms, so a clock carried over into the new scene would fail the
    // final check against 0.05 s. `first` may be read only before the next frame, which destroys
    // its scene.
    sf::sleep(sf::milliseconds(60));
    ASSERT_GE(first->secondsSinceEnter(), 0.05f);
    log.clear();
    manager.changeScene("A");
    frame();
    EXPECT_EQ(log, (Log{"update A 0.500000", "render A", "exit A", "construct A", "destroy A", "enter A"}));
    EXPECT_LT(lastBuilt->secondsSinceEnter(), 0.05f);
}

TEST_F(SceneManagerTest, FirstRegistrationWinsAndEmptyFactoriesAreRefused)
{
    // Had this replaced the fixture's factory, the log would read "construct impostor".
    manager.registerScene("A", [this] { return std::make_unique<RecordingScene>(manager, "impostor", log); });
    manager.registerScene("Empty", SceneFactory{});
    const StreamCapture capture(std::cout);
    manager.changeScene("Empty");
    manager.changeScene("A");
    frame();
    // The refused request for "Empty" neither builds anything nor stands in the way of the one for
    // "A".
    EXPECT_EQ(log, (Log{"construct A", "enter A"}));
    EXPECT_EQ(capture.lines(), (Log{"Changing scene to Empty", "Scene not found?", "Changing scene to A"}));
}

TEST_F(SceneManagerTest, ForwardsEventsUpdateAndRenderToTheCurrentScene)
{
    manager.changeScene("A");
    frame();
    log.clear();
    manager.handleEvent(sf::Event{});
    manager.update(0.25f);
    manager.render(window);
    EXPECT_EQ(log, (Log{"event A", "update A 0.250000", "render A"}));
}

TEST_F(SceneManagerTest, ShutdownDropsEverythingButTheName)
{
    manager.changeScene("A");
    frame();
    log.clear();
    manager.shutdown();
    EXPECT_EQ(log, Log{"destroy A"}) << "no onExit on shutdown";
    EXPECT_EQ(manager.getCurrentSceneName(), "A");

    manager.handleEvent(sf::Event{});
    frame();
    EXPECT_EQ(log, Log{"destroy A"}) << "no scene gets any call after shutdown";

    const StreamCapture capture(std::cout);
    manager.changeScene("B");
    EXPECT_EQ(capture.lines(), (Log{"Changing scene to B", "Scene not found?"})) << "the registry is cleared";
}

TEST_F(SceneManagerTest, ShutdownFromInsideAnEventKeepsTheSceneUntilItReturns)
{
    // A window that is really open is needed here, to see shutdown close it. It is declared before
    // its manager and so outlives it.
    sf::RenderWindow realWindow(sf::VideoMode(64, 64), "shutdown test", sf::Style::None);
    SceneManager windowed(realWindow);
    RecordingScene* scene = nullptr;
    windowed.registerScene("Menu", [&] {
        auto made = std::make_unique<RecordingScene>(windowed, "Menu", log);
        scene = made.get();
        return made;
    });
    windowed.changeScene("Menu");
    windowed.applyPendingChange();
    // Set only now because the scene does not exist until the switch has been applied.
    scene->onEvent = [&windowed] { windowed.shutdown(); };
    log.clear();

    windowed.handleEvent(sf::Event{});

    // "returned alive" before "destroy" shows that the scene outlasts its own handler, although
    // shutdown was called from inside it.
    EXPECT_EQ(log, (Log{"event Menu", "returned alive Menu", "destroy Menu"}));
    EXPECT_FALSE(realWindow.isOpen());
    EXPECT_EQ(windowed.getCurrentSceneName(), "Menu");
    windowed.update(0.1f);
    windowed.render(realWindow);
    windowed.applyPendingChange();
    EXPECT_EQ(log.size(), 3u) << "no call into any scene after shutdown";
}

TEST_F(SceneManagerTest, RequestPendingAtShutdownIsDropped)
{
    manager.changeScene("A");
    frame();
    manager.changeScene("B");
    manager.shutdown();
    // Clears the steps logged so far, including the destruction of A, so anything logged by the
    // next frame would mean that the dropped request for B had still been carried out.
    log.clear();
    frame();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(manager.getCurrentSceneName(), "A");
}
