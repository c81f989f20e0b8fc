/*
 * Lists the generated pictures with the functions that draw them, and supplies the drawing tools:
 * an image built from rows of text, a stamp of one image onto another and a filled rectangle. The
 * text map is strict and throws on malformed input, while stamping and filling quietly clip to the
 * target.
 */
#include "Art.hpp"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace art
{

const std::vector<Picture>& pictures()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::vector<Picture> all = {
        {"car-animated.png", makeCar},
        {"Obstacles/traffic_cone.png", makeTrafficCone},
        {"Obstacles/Wall.png", makeWall},
        {"Obstacles/fuel.png", makeFuel},
        {"Obstacles/repair.png", makeRepair},
        {"racing_bg.png", makeRoad},
        {"StudioLogo.png", makeStudioLogo},
        {"background.png", makeMenuBackground},
        {"title.png", makeTitle},
        {"wall-tile.png", makeWallTile},
        {"icon.png", makeIcon}, // for the desktop entry; the game itself does not read it
    };
    return all;
}

namespace
{
// Only blank lines at the two ends go. One in the middle stays and counts as a row, and the lines
// kept are not trimmed, so indentation counts as pixels.
std::vector<std::string> nonBlankLines(const std::string& rows)
{
    std::vector<std::string> lines;
    std::istringstream in(rows);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    while (!lines.empty() && lines.front().find_first_not_of(" \t") == std::string::npos)
        lines.erase(lines.begin());
    while (!lines.empty() && lines.back().find_first_not_of(" \t") == std::string::npos)
        lines.pop_back();
    return lines;
}

sf::Color lookUp(const Palette& palette, char key)
{
    // Tested before the palette, so an entry for '.' has no effect. Of duplicate keys, the first
    // one wins.
    if (key == '.')
        return sf::Color::Transparent;
    for (const auto& [k, colour] : palette)
        if (k == key)
            return colour;
    throw std::runtime_error(std::string("pixel map uses a colour not in its palette: ") + key);
}
} // namespace

sf::Image pixelMap(const Palette& palette, const std::string& rows)
{
    const auto lines = nonBlankLines(rows);
    if (lines.empty())
        throw std::runtime_error("empty pixel map");
    const auto width = lines.front().size();
    sf::Image image;
    image.create(static_cast<unsigned>(width), static_cast<unsigned>(lines.size()), sf::Color::Transparent);
    for (std::size_t y = 0; y < lines.size(); ++y)
    {
        // Checked before the row is drawn, since the loop below indexes it up to the first row's
        // width. The row number counts from 0 after the leading blank lines are dropped.
        if (lines[y].size() != width)
            throw std::runtime_error("pixel map rows differ in length at row " + std::to_string(y));
        for (std::size_t x = 0; x < width; ++x)
            image.setPixel(static_cast<unsigned>(x), static_cast<unsigned>(y), lookUp(palette, lines[y][x]));
    }
    return image;
}

// Pixels are replaced, not blended: a half-transparent source pixel overwrites what was there,
// alpha included. Parts beyond the target are dropped, so with x = -2 the first two source columns
// vanish.
void stamp(sf::Image& target, const sf::Image& source, int x, int y)
{
    const auto size = source.getSize();
    for (unsigned sy = 0; sy < size.y; ++sy)
        for (unsigned sx = 0; sx < size.x; ++sx)
        {
            const sf::Color colour = source.getPixel(sx, sy);
            const int tx = x + static_cast<int>(sx);
            const int ty = y + static_cast<int>(sy);
            // Compared as signed numbers, because a negative position cast to unsigned would
            // become a huge index.
            if (colour.a == 0 || tx < 0 || ty < 0 || tx >= static_cast<int>(target.getSize().x) ||
                ty >= static_cast<int>(target.getSize().y))
                continue;
            target.setPixel(static_cast<unsigned>(tx), static_cast<unsigned>(ty), colour);
        }
}

void fillRect(sf::Image& target, int x, int y, int w, int h, sf::Color colour)
{
    // Clipping the ends here and the starts in the loops keeps each write inside the image: x = -3
    // with w = 10 fills columns 0 to 6. A zero or negative size fills nothing.
    const int right = std::min(x + w, static_cast<int>(target.getSize().x));
    const int bottom = std::min(y + h, static_cast<int>(target.getSize().y));
    for (int py = std::max(y, 0); py < bottom; ++py)
        for (int px = std::max(x, 0); px < right; ++px)
            target.setPixel(static_cast<unsigned>(px), static_cast<unsigned>(py), colour);
}

} // namespace art
