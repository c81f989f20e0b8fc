#pragma once

// Helpers for driving widgets and screens in a real window on the test display.

#include "scenes/Scene.hpp"
#include "scenes/SceneManager.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Window/Event.hpp>

#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace screens
{

// Redirects std::cout into a buffer for the lifetime of the object.
class CoutCapture
{
public:
    CoutCapture() : old(std::cout.rdbuf(buffer.rdbuf())) {}
    ~CoutCapture() { std::cout.rdbuf(old); }
    CoutCapture(const CoutCapture&) = delete;
    CoutCapture& operator=(const CoutCapture&) = delete;

    std::vector<std::string> lines() const
    {
        std::vector<std::string> result;
        std::istringstream in(buffer.str());
        for (std::string line; std::getline(in, line);)
            result.push_back(line);
        return result;
    }

private:
    std::ostringstream buffer;
    std::streambuf* old;
};

// A window the size of the game's, whole on the screen.
inline void openGameWindow(sf::RenderWindow& window)
{
    window.create(sf::VideoMode(405, 720), "screens test", sf::Style::None);
    window.setPosition(sf::Vector2i(0, 0));
}

// What has been drawn since the last clear, read back before display.
inline sf::Image capture(const sf::RenderWindow& window)
{
    sf::Texture texture;
    texture.create(window.getSize().x, window.getSize().y);
    texture.update(window);
    return texture.copyToImage();
}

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

inline sf::Event keyPressed(sf::Keyboard::Key code)
{
    sf::Event event;
    event.type = sf::Event::KeyPressed;
    event.key = {code, false, false, false, false};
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
    ScreenHarness() { openGameWindow(window); }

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
            const CoutCapture quiet;
            manager.changeScene(name);
            manager.applyPendingChange();
        }
        return static_cast<SceneClass&>(*lastBuilt);
    }

    // Update and draw as the frame loop does; returns the picture before display.
    sf::Image frame(float frameSeconds = 1.f / 60.f)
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
