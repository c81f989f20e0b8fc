#include "scenes/SceneManager.hpp"

#include <iostream>
#include <utility>

class SceneManager::Dispatch
{
public:
    explicit Dispatch(SceneManager& manager) : manager(manager) { ++manager.dispatchDepth; }
    ~Dispatch()
    {
        if (--manager.dispatchDepth == 0)
            manager.retiredScene.reset();
    }
    Dispatch(const Dispatch&) = delete;
    Dispatch& operator=(const Dispatch&) = delete;

private:
    SceneManager& manager;
};

SceneManager::SceneManager(sf::RenderWindow& window) : window(&window) {}

SceneManager::~SceneManager() = default;

void SceneManager::registerScene(const std::string& name, SceneFactory factory)
{
    scenes.emplace(name, std::move(factory)); // the first registration wins
}

void SceneManager::changeScene(const std::string& name)
{
    std::cout << "Changing scene to " << name << std::endl;
    const auto found = scenes.find(name);
    if (found == scenes.end() || !found->second)
    {
        std::cout << "Scene not found?" << std::endl;
        return;
    }
    pendingSceneName = name;
    changePending = true;
}

void SceneManager::applyPendingChange()
{
    if (!changePending)
        return;
    changePending = false;
    // A scene may ask for another switch while this one runs; that request waits for the
    // next frame and must not rename the scene being built here.
    const std::string name = pendingSceneName;
    const auto found = scenes.find(name);
    if (found == scenes.end())
        return; // the game was shut down after the request: nothing to switch to
    const SceneFactory factory = found->second;

    if (currentScene)
    {
        const Dispatch dispatch(*this);
        currentScene->onExit();
    }
    if (shutDown)
        return;
    std::unique_ptr<Scene> built = factory();
    if (shutDown)
        return; // shut down from the new scene's constructor: it never becomes current
    currentScene = std::move(built); // the old scene is destroyed only after the new one is built
    currentSceneName = name;
    const Dispatch dispatch(*this);
    currentScene->onEnter();
}

void SceneManager::update(float frameSeconds)
{
    if (!currentScene)
        return;
    const Dispatch dispatch(*this);
    currentScene->update(frameSeconds);
}

void SceneManager::render(sf::RenderTarget& target)
{
    if (!currentScene)
        return;
    const Dispatch dispatch(*this);
    currentScene->render(target);
}

void SceneManager::handleEvent(const sf::Event& event)
{
    if (!currentScene)
        return;
    const Dispatch dispatch(*this);
    currentScene->handleEvent(event);
}

void SceneManager::shutdown()
{
    shutDown = true;
    scenes.clear();
    if (dispatchDepth > 0 && currentScene)
        retiredScene = std::move(currentScene); // still running: destroyed when its operation returns
    else
        currentScene.reset();
    window->close();
}

sf::RenderWindow* SceneManager::getWindow() const
{
    return window;
}

std::string SceneManager::getCurrentSceneName() const
{
    return currentSceneName;
}
