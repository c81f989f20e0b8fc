#include "app/GameWindow.hpp"

#include "platform/WindowMover.hpp"
#include "view/WindowPlacement.hpp"
#include "view/WindowScale.hpp"

#include <SFML/Window/VideoMode.hpp>

namespace
{
// The title the window system knows the game's window by (facts.env), which the tests, the
// benchmarks and the scripts find it by.
const std::string Title = FUELRUN_WINDOW_TITLE;
} // namespace

std::string openGameWindow(sf::RenderWindow& window, const sf::Vector2u& designSize, DisplayProbe& display)
{
    // Where SFML puts a new window depends on its version, and none knows the monitors.
    const sf::IntRect area = usableArea(display.monitor(), display.workArea());
    const sf::Vector2u size = windowScaleFor(display.desktopDpi(), area, designSize).windowSize;
    const sf::Vector2i place = centredIn(area, size);
    {
        const WindowMover mover(place, size, Title);
        window.create(sf::VideoMode(size.x, size.y, display.bitsPerPixel()), Title, sf::Style::None);
    }
    if (!window.isOpen())
        return "the window system refused to create it";
    window.setPosition(place);
    display.release();
    window.setMouseCursorVisible(true);
    window.setMouseCursorGrabbed(true);
    return {};
}
