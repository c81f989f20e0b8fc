#pragma once

#include "platform/DisplayProbe.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/System/Vector2.hpp>

#include <string>

// Opens the game's borderless window on a display that `display` found usable: the picture of
// `designSize` at the desktop's scale, fitted to the monitor's work area (see windowScaleFor),
// centred there (on the whole screen where no monitor is listed), at the screen's own depth,
// with the pointer kept inside it. Empty when it is open, otherwise the reason it is not.
std::string openGameWindow(sf::RenderWindow& window, const sf::Vector2u& designSize, DisplayProbe& display);
