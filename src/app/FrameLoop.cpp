#include "app/FrameLoop.hpp"

void dispatchEvent(const sf::Event& event, SceneManager& sceneManager)
{
    if (event.type == sf::Event::Closed)
        sceneManager.shutdown();
    if (event.type == sf::Event::KeyPressed && event.key.code == sf::Keyboard::Escape)
    {
        const std::string current = sceneManager.getCurrentSceneName();
        if (current != "MainMenu")
            sceneManager.changeScene("MainMenu");
        else
            sceneManager.shutdown();
    }
    sceneManager.handleEvent(event);
}

void runFrame(sf::RenderWindow& window, const sf::RectangleShape& background, sf::Clock& deltaClock,
              SceneManager& sceneManager)
{
    sf::Event event;
    while (window.pollEvent(event))
        dispatchEvent(event, sceneManager);

    const float frameSeconds = deltaClock.restart().asSeconds();
    sceneManager.update(frameSeconds);

    window.clear(sf::Color::Black);
    window.draw(background, sf::RenderStates::Default);
    sceneManager.render(window);
    window.display();

    sceneManager.applyPendingChange();
}
