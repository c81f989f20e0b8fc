#pragma once

#include <SFML/Graphics/Image.hpp>

#include <string>

namespace art
{

// A one-bit mask: lit cells are opaque white, the rest transparent.
// Capital letters in a plain 5 x 7 pixel font, one blank column between letters and
// three for a space. Letters the font lacks are drawn as blanks.
sf::Image textMask5x7(const std::string& text);

// The same mask on a larger transparent canvas: `left`/`top` cells before it, `right`/`bottom` after.
sf::Image padded(const sf::Image& mask, unsigned left, unsigned top, unsigned right, unsigned bottom);

// Grows a mask by one cell in all eight directions (for outlines).
sf::Image dilate(const sf::Image& mask);

// Enlarges every pixel to a `factor` x `factor` block, keeping hard edges.
sf::Image scaled(const sf::Image& source, unsigned factor);

// True where the mask is lit; outside the mask counts as unlit.
bool lit(const sf::Image& mask, int x, int y);

} // namespace art
