#include "app/GameWindow.hpp"

#include "app/WindowPlacement.hpp"

#include <SFML/Window/VideoMode.hpp>

std::string openGameWindow(sf::RenderWindow& window, const sf::Vector2u& size, DisplayCheck& display)
{
    // Where SFML puts a new window depends on its version, and none knows the primary monitor.
    const sf::VideoMode desktop = sf::VideoMode::getDesktopMode();
    const sf::IntRect wholeScreen(0, 0, static_cast<int>(desktop.width), static_cast<int>(desktop.height));
    const sf::Vector2i place = centredIn(display.primaryMonitor().value_or(wholeScreen), size);
    display.placeNewWindow(place, size);

    window.create(sf::VideoMode(size.x, size.y, display.bitsPerPixel()), "SFML Game", sf::Style::None);
    if (!window.isOpen())
        return "the window system refused to create it";
    window.setPosition(place);
    display.release();
    window.setMouseCursorVisible(true);
    window.setMouseCursorGrabbed(true);
    return {};
}
