#pragma once

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Rect.hpp>

#include <optional>
#include <string>

namespace e2e
{

// What the root window of DISPLAY shows in `area` (clipped to the screen), read straight from
// the X server over a connection of its own, made and closed here as a screenshot program's is.
// Nothing where the server cannot be reached or its screen is not true colour of 16 or 32 bits a
// pixel and at most 8 bits a colour (an 8-bit screen's colours come from a colour map; a 30-bit
// screen's would be rounded): the caller takes a screenshot program then.
std::optional<sf::Image> captureRootArea(const std::string& display, const sf::IntRect& area);

} // namespace e2e
