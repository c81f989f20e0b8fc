/*
 * Runs one frame: waiting events first, then the update, the drawing and any pending scene change.
 */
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
    // Closed and Escape are passed on as well.
    sceneManager.handleEvent(event);
}

void runFrame(DesignCanvas& canvas, const sf::RectangleShape& background, sf::Clock& deltaClock,
              SceneManager& sceneManager)
{
    sf::Event event;
    while (canvas.pollEvent(event))
        dispatchEvent(event, sceneManager);

    // Time since the previous frame's restart, or since the clock was made on the first frame.
    const float frameSeconds = deltaClock.restart().asSeconds();
    sceneManager.update(frameSeconds);

    sf::RenderTarget& target = canvas.target();
    target.clear(sf::Color::Black);
    target.draw(background, sf::RenderStates::Default);
    sceneManager.render(target);
    canvas.display();

    // Comes last, so this frame is finished and shown before the scene is replaced.
    sceneManager.applyPendingChange();
}
