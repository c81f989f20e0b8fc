#pragma once

#include "scenes/Scene.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/System/NonCopyable.hpp>
#include <SFML/Window/Event.hpp>

#include <functional>
#include <memory>
#include <string>
#include <unordered_map>

using SceneFactory = std::function<std::unique_ptr<Scene>()>;

// Owns the current scene and switches scenes only at one safe point of the frame:
// requests are recorded and carried out by applyPendingChange after display.
class SceneManager : sf::NonCopyable
{
public:
    explicit SceneManager(sf::RenderWindow& window);
    ~SceneManager();

    void registerScene(const std::string& name, SceneFactory factory);
    void changeScene(const std::string& name);
    void applyPendingChange();

    void update(float frameSeconds);
    void render(sf::RenderTarget& target);
    void handleEvent(const sf::Event& event);

    void shutdown();

    sf::RenderWindow* getWindow() const;
    std::string getCurrentSceneName() const;
    // Read-only view for tests and benchmarks; empty before the first switch and after shutdown.
    const Scene* getCurrentScene() const { return currentScene.get(); }

private:
    // Counts scene operations on the call stack. A scene that shuts the game down from
    // inside one of its own operations is kept alive until that operation returns.
    class Dispatch;

    sf::RenderWindow* window;
    std::unordered_map<std::string, SceneFactory> scenes;
    std::unique_ptr<Scene> currentScene;
    std::string currentSceneName;
    std::string pendingSceneName;
    bool changePending = false;

    bool shutDown = false;
    int dispatchDepth = 0;
    std::unique_ptr<Scene> retiredScene;
};
