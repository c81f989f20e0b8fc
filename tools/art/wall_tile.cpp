#include "Art.hpp"

#include <cstdint>

namespace art
{

namespace
{
// Four courses of four bricks in running bond. Every measure divides the tile, so the
// tile repeats without a seam in either direction.
constexpr int TileWidth = 64;
constexpr int TileHeight = 32;
constexpr int BrickWidth = 16; // including one column of mortar
constexpr int CourseHeight = 8; // including one row of mortar
constexpr int BondOffset = BrickWidth / 2;

// Muted, darkish clay: the end screen's white captions must stand out against it.
const sf::Color Mortar(46, 38, 42);
const sf::Color BrickTints[] = {{108, 46, 36}, {95, 40, 34}, {118, 55, 41}, {86, 37, 34}};

std::uint32_t hash(std::uint32_t a, std::uint32_t b)
{
    std::uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 15;
    h *= 0xC2B2AE3Du;
    return h ^ (h >> 13);
}

sf::Color shade(sf::Color colour, int delta)
{
    auto channel = [delta](sf::Uint8 value) {
        const int shifted = value + delta;
        return static_cast<sf::Uint8>(shifted < 0 ? 0 : shifted > 255 ? 255 : shifted);
    };
    return sf::Color(channel(colour.r), channel(colour.g), channel(colour.b));
}

sf::Color brickPixel(int x, int y)
{
    const int course = y / CourseHeight;
    const int row = y % CourseHeight;
    const int shifted = (x + TileWidth - (course % 2) * BondOffset) % TileWidth;
    const int brick = shifted / BrickWidth;
    const int column = shifted % BrickWidth;
    if (row == CourseHeight - 1 || column == BrickWidth - 1)
        return Mortar;

    const std::uint32_t id = hash(static_cast<std::uint32_t>(course), static_cast<std::uint32_t>(brick));
    sf::Color colour = BrickTints[id % 4];
    if (row == 0)
        colour = shade(colour, 22); // lit top edge
    else if (row == CourseHeight - 2 || column == BrickWidth - 2)
        colour = shade(colour, -24); // shadow above and beside the mortar
    else if (hash(static_cast<std::uint32_t>(x), static_cast<std::uint32_t>(y) + 1000u) % 11 == 0)
        colour = shade(colour, -14); // pits in the clay
    return colour;
}
} // namespace

// A brick tile that repeats seamlessly; the end screen shows it at twice its size.
sf::Image makeWallTile()
{
    sf::Image tile;
    tile.create(TileWidth, TileHeight);
    for (int y = 0; y < TileHeight; ++y)
        for (int x = 0; x < TileWidth; ++x)
            tile.setPixel(static_cast<unsigned>(x), static_cast<unsigned>(y), brickPixel(x, y));
    return tile;
}

} // namespace art
