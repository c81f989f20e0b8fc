#include "app/DisplayCheck.hpp"
#include "app/FrameLoop.hpp"
#include "app/GameScenes.hpp"
#include "app/WindowPlacement.hpp"
#include "scenes/SceneManager.hpp"

#include <SFML/Graphics.hpp>

#include <iostream>
#include <memory>

namespace
{
int failToOpen(const std::string& why)
{
    std::cerr << "Fuel Run: cannot open the game window: " << why << std::endl;
    return 1;
}
} // namespace

int main()
{
    const sf::Vector2u RESOLUTION(405, 720);

    // SFML aborts or crashes when it cannot reach a display or get OpenGL there; ask first and
    // fail with a reason.
    DisplayCheck display;
    if (!display.failure().empty())
        return failToOpen(display.failure());

    // Centred on the primary monitor, or on the whole screen: where SFML puts a new window
    // depends on its version, and none knows the primary monitor.
    const sf::VideoMode desktop = sf::VideoMode::getDesktopMode();
    const sf::IntRect wholeScreen(0, 0, static_cast<int>(desktop.width), static_cast<int>(desktop.height));
    const sf::Vector2i place = centredIn(display.primaryMonitor().value_or(wholeScreen), RESOLUTION);
    display.placeNewWindow(place, RESOLUTION);

    sf::RenderWindow GAME_WINDOW;
    GAME_WINDOW.create(sf::VideoMode(RESOLUTION.x, RESOLUTION.y, display.bitsPerPixel()), "SFML Game",
                       sf::Style::None);
    if (!GAME_WINDOW.isOpen())
        return failToOpen("the window system refused to create it");
    GAME_WINDOW.setPosition(place);
    display.release();
    GAME_WINDOW.setMouseCursorVisible(true);
    GAME_WINDOW.setMouseCursorGrabbed(true);

    sf::RectangleShape bg_rect(sf::Vector2f(static_cast<float>(RESOLUTION.x), static_cast<float>(RESOLUTION.y)));
    bg_rect.setFillColor(sf::Color::Black);

    sf::Clock deltaClock;

    auto sceneManager = std::make_unique<SceneManager>(GAME_WINDOW);
    registerGameScenes(*sceneManager);
    sceneManager->changeScene("StudioSplashScreenScene");

    while (GAME_WINDOW.isOpen())
        runFrame(GAME_WINDOW, bg_rect, deltaClock, *sceneManager);
    return 0;
}
