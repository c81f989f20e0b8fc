#pragma once

// Helpers for driving widgets and screens in a real window on the test display.

#include "scenes/Scene.hpp"
#include "scenes/SceneManager.hpp"

#include "TestSupport.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/Event.hpp>

#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace screens
{

using testing_support::capture;
using testing_support::keyPressed;
using testing_support::openTestWindow;
using testing_support::StreamCapture;

inline sf::Event mouseMoved(int x, int y)
{
    sf::Event event;
    event.type = sf::Event::MouseMoved;
    event.mouseMove = {x, y};
    return event;
}

inline sf::Event mouseButton(sf::Event::EventType type, sf::Mouse::Button button, int x = 0, int y = 0)
{
    sf::Event event;
    event.type = type;
    event.mouseButton = {button, x, y};
    return event;
}

// A screen that does nothing: the target of switch requests.
class StubScene : public Scene
{
public:
    StubScene(SceneManager& manager, std::string name) : Scene(manager, std::move(name)) {}
};

inline const std::vector<std::string>& allSceneNames()
{
    static const std::vector<std::string> names = {"StudioSplashScreenScene", "MainMenu", "DebugLevelScene",
                                                   "LevelOne", "TutorialOverScene"};
    return names;
}

// A window and a scene manager in which every scene name is registered: `SceneClass`
// under the name being tested, a stub under every other.
class ScreenHarness
{
public:
    ScreenHarness() { openTestWindow(window); }

    template <typename SceneClass>
    SceneClass& enter(const std::string& name)
    {
        manager.registerScene(name, [this] {
            auto scene = std::make_unique<SceneClass>(manager);
            lastBuilt = scene.get();
            return scene;
        });
        for (const auto& other : allSceneNames())
            manager.registerScene(other, [this, other] { return std::make_unique<StubScene>(manager, other); });
        {
            const StreamCapture quiet(std::cout);
            manager.changeScene(name);
            manager.applyPendingChange();
        }
        return static_cast<SceneClass&>(*lastBuilt);
    }

    // Update and draw as the frame loop does; returns the picture before display.
    sf::Image frame(float frameSeconds = testing_support::Sixtieth)
    {
        manager.update(frameSeconds);
        window.clear(sf::Color::Black);
        manager.render(window);
        const sf::Image picture = capture(window);
        window.display();
        manager.applyPendingChange();
        return picture;
    }

    sf::RenderWindow window;
    SceneManager manager{window};
    Scene* lastBuilt = nullptr;
};

} // namespace screens
