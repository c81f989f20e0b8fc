#include "app/DisplayCheck.hpp"
#include "scenes/MainMenuScene.hpp"
#include "scenes/SceneManager.hpp"
#include "scenes/StudioSplashScreenScene.hpp"
#include "scenes/TutorialOverScene.hpp"

#include <SFML/Graphics.hpp>

#include <iostream>
#include <memory>

namespace
{
template <typename SceneClass>
SceneFactory factoryFor(const std::unique_ptr<SceneManager>& sceneManager)
{
    return [&sceneManager]() -> std::unique_ptr<Scene> { return std::make_unique<SceneClass>(*sceneManager); };
}

int failToOpen(const std::string& why)
{
    std::cerr << "Fuel Run: cannot open the game window: " << why << std::endl;
    return 1;
}
} // namespace

int main()
{
    const sf::Vector2u RESOLUTION(405, 720);

    if (const std::string why = whyNoDisplay(); !why.empty())
        return failToOpen(why);

    sf::RenderWindow GAME_WINDOW;
    GAME_WINDOW.create(sf::VideoMode(RESOLUTION.x, RESOLUTION.y, 32), "SFML Game", sf::Style::None);
    if (!GAME_WINDOW.isOpen())
        return failToOpen("the window system refused to create it");
    GAME_WINDOW.setMouseCursorVisible(true);
    GAME_WINDOW.setMouseCursorGrabbed(true);

    sf::RectangleShape bg_rect(sf::Vector2f(static_cast<float>(RESOLUTION.x), static_cast<float>(RESOLUTION.y)));
    bg_rect.setFillColor(sf::Color::Black);

    sf::Clock deltaClock;

    auto sceneManager = std::make_unique<SceneManager>(GAME_WINDOW);
    // Registration order as in the design; the registry is a hash map, so it has no other effect.
    sceneManager->registerScene("StudioSplashScreenScene", factoryFor<StudioSplashScreenScene>(sceneManager));
    sceneManager->registerScene("MainMenu", factoryFor<MainMenuScene>(sceneManager));
    sceneManager->registerScene("TutorialOverScene", factoryFor<TutorialOverScene>(sceneManager));

    sceneManager->changeScene("StudioSplashScreenScene");

    sf::Event event;
    while (GAME_WINDOW.isOpen())
    {
        while (GAME_WINDOW.pollEvent(event))
        {
            if (event.type == sf::Event::Closed)
                sceneManager->shutdown();
            if (event.type == sf::Event::KeyPressed && event.key.code == sf::Keyboard::Escape)
            {
                const std::string current = sceneManager->getCurrentSceneName();
                if (current != "MainMenu")
                    sceneManager->changeScene("MainMenu");
                else
                    sceneManager->shutdown();
            }
            sceneManager->handleEvent(event);
        }

        const float frameSeconds = deltaClock.restart().asSeconds();
        sceneManager->update(frameSeconds);

        GAME_WINDOW.clear(sf::Color::Black);
        GAME_WINDOW.draw(bg_rect, sf::RenderStates::Default);
        sceneManager->render(GAME_WINDOW);
        GAME_WINDOW.display();

        sceneManager->applyPendingChange();
    }
    return 0;
}
