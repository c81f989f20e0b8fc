#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/Image.hpp>

#include <string>
#include <utility>
#include <vector>

namespace art
{

// One generated picture: where it lives under assets/ and the code that draws it.
struct Picture
{
    std::string path; // relative to the assets folder, e.g. "Obstacles/fuel.png"
    sf::Image (*make)();
};

// Every picture the game ships, in a fixed order.
const std::vector<Picture>& pictures();

using Palette = std::vector<std::pair<char, sf::Color>>;

// Builds an image from a text pixel map: one line per row, one character per pixel,
// each character looked up in the palette ('.' is always transparent). Leading and
// trailing blank lines are ignored; all rows must be equally long.
sf::Image pixelMap(const Palette& palette, const std::string& rows);

// Copies every non-transparent pixel of `source` into `target` with its top-left at (x, y).
void stamp(sf::Image& target, const sf::Image& source, int x, int y);

// Fills the rectangle [x, x + w) x [y, y + h), clipped to the image.
void fillRect(sf::Image& target, int x, int y, int w, int h, sf::Color colour);

// The pictures, one generator each.
sf::Image makeCar();
sf::Image makeTrafficCone();
sf::Image makeWall();
sf::Image makeFuel();
sf::Image makeRepair();
sf::Image makeRoad();
sf::Image makeStudioLogo();
sf::Image makeMenuBackground();
sf::Image makeTitle();
sf::Image makeWallTile();
sf::Image makeIcon();

} // namespace art
