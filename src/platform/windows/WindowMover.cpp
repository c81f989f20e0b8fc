#include "platform/WindowMover.hpp"

// Windows shows a new window where it is told to, and the game moves it once it is open:
// nothing to watch.
struct WindowMover::Watch
{
};

WindowMover::WindowMover(const sf::Vector2i&, const sf::Vector2u&, const std::string&) {}

WindowMover::~WindowMover() = default;
