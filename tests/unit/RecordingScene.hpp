#pragma once

// A scene for the tests of the scene manager and the frame loop: it writes each step of its
// life to a shared journal ("construct A", "event A", "exit A", ...), and the journal can run
// an action at any step, such as a request or a shutdown from inside that step. The scenes'
// clocks read the journal's time, which moves only when a test moves it.

#include "scenes/Scene.hpp"

#include <SFML/System/Time.hpp>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testing_support
{

using Steps = std::vector<std::string>;

class Journal
{
public:
    // Runs `action` every time a scene records `step`.
    void at(const std::string& step, std::function<void()> action) { actions[step] = std::move(action); }

    // True when an action ran for the step.
    bool record(const std::string& step)
    {
        written.push_back(step);
        const auto found = actions.find(step);
        if (found == actions.end())
            return false;
        const auto action = found->second; // the action may replace itself
        action();
        return true;
    }

    const Steps& steps() const { return written; }
    void clear() { written.clear(); }

    void wait(sf::Time time) { now += time; }
    sf::Time time() const { return now; }

private:
    Steps written;
    sf::Time now;
    std::map<std::string, std::function<void()>> actions;
};

class RecordingScene : public Scene
{
public:
    RecordingScene(SceneManager& manager, std::string tag, Journal& journal)
        : Scene(manager, tag), tag(std::move(tag)), journal(journal), alive(std::make_shared<bool>(true))
    {
        clock = SceneClock([&journal] { return journal.time(); });
        journal.record("construct " + this->tag);
    }
    ~RecordingScene() override
    {
        *alive = false;
        journal.record("destroy " + tag);
    }
    void onEnter() override
    {
        Scene::onEnter();
        journal.record("enter " + tag);
    }
    void onExit() override { journal.record("exit " + tag); }
    void update(float frameSeconds) override { journal.record("update " + tag + " " + std::to_string(frameSeconds)); }
    void render(sf::RenderTarget&) override { journal.record("render " + tag); }
    void handleEvent(const sf::Event&) override
    {
        const auto stillAlive = alive;
        if (journal.record("event " + tag))
            // The rest of the handler reads the scene, as a button's handler would after
            // its callback: the scene must still exist (the sanitizers check the read).
            journal.record(*stillAlive ? "returned alive " + tag : "returned dead " + tag);
    }

    const std::string& getTag() const { return tag; }
    float secondsSinceEnter() const { return clock.getElapsedTime().asSeconds(); }

private:
    std::string tag;
    Journal& journal;
    std::shared_ptr<bool> alive;
};

} // namespace testing_support
