#pragma once

#include "app/DisplayCheck.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/System/Vector2.hpp>

#include <string>

// Opens the game's borderless window of `size` on a display that `display` found usable:
// centred on its monitor (or the whole screen), at the screen's own depth, with the
// pointer kept inside it. Empty when it is open, otherwise the reason it is not.
std::string openGameWindow(sf::RenderWindow& window, const sf::Vector2u& size, DisplayCheck& display);
