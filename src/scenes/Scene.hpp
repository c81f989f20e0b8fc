#pragma once

#include "scenes/SceneClock.hpp"

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Window/Event.hpp>

#include <string>

class SceneManager;

// One full-window screen of the game. The SceneManager owns it and drives it;
// a scene reaches the rest of the game only through its manager.
class Scene
{
public:
    Scene(SceneManager& sceneManager, std::string name);
    virtual ~Scene() = default;

    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;
    Scene(Scene&&) = delete;
    Scene& operator=(Scene&&) = delete;

    virtual void onEnter();
    virtual void onExit();
    virtual void update(float frameSeconds);
    virtual void render(sf::RenderTarget& target);
    virtual void handleEvent(const sf::Event& event);

protected:
    SceneManager* sceneManager;
    SceneClock clock; // started at construction, again on entry
    std::string name;
};
