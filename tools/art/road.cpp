#include "Art.hpp"

#include <algorithm>
#include <cstdint>

namespace art
{

namespace
{
// The levels scroll the picture by one window height and jump back, so every pattern
// below repeats a whole number of times in 720 rows.
constexpr int Width = 405;
constexpr int Height = 1440;
constexpr int Period = 720;

// Art pixels are 2 x 2 screen pixels, like the sprites, which the game draws at twice their size.
constexpr int Block = 2;

// Columns counted from the nearer window edge: the two sides mirror each other.
constexpr int KerbStart = 28; // the gauges stand on the grass, x 6 .. 26 with their outline
constexpr int AsphaltStart = 36;
constexpr int EdgeLineStart = 40;
constexpr int EdgeLineEnd = 44;
constexpr int LaneLineStart = 144; // three lanes: dividers a third of the way across
constexpr int LaneLineEnd = 148;

constexpr int DashRows = 20;   // art rows
constexpr int DashPeriod = 45; // 90 screen rows, 8 per window
constexpr int KerbRows = 10;   // 20 screen rows per colour
constexpr int LawnRows = 30;   // mown stripes, 60 screen rows each

const sf::Color Asphalt(78, 80, 88);
const sf::Color AsphaltLight(96, 98, 106);
const sf::Color AsphaltDark(64, 66, 73);
const sf::Color Paint(236, 236, 228);
const sf::Color PaintWorn(204, 204, 196);
const sf::Color KerbRed(196, 44, 40);
const sf::Color KerbWhite(238, 236, 230);
const sf::Color KerbShadow(48, 50, 56);
// Dark and calm, so the pale fuel gauge and the yellow damage gauge read on it.
const sf::Color Lawn(36, 86, 40);
const sf::Color LawnMown(42, 96, 45);
const sf::Color Tuft(28, 70, 32);
const sf::Color Flower(200, 190, 96);

// A fixed scatter for speckles and tufts, the same on every run.
std::uint32_t scatter(int u, int v, int side)
{
    std::uint32_t h = static_cast<std::uint32_t>(u) * 73856093u ^ static_cast<std::uint32_t>(v) * 19349663u ^
                      static_cast<std::uint32_t>(side) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h;
}

sf::Color grass(int u, int v, int side)
{
    const std::uint32_t h = scatter(u, v, side);
    if (h % 151 == 0)
        return Flower;
    if (h % 13 == 0)
        return Tuft;
    return (v / LawnRows) % 2 == 0 ? Lawn : LawnMown;
}

sf::Color kerb(int fromEdge, int v)
{
    if (fromEdge >= AsphaltStart - Block)
        return KerbShadow;
    return (v / KerbRows) % 2 == 0 ? KerbRed : KerbWhite;
}

sf::Color asphalt(int u, int v, int side)
{
    const std::uint32_t h = scatter(u, v, side + 2);
    if (h % 19 == 0)
        return AsphaltLight;
    if (h % 23 == 0)
        return AsphaltDark;
    return Asphalt;
}

sf::Color paint(int u, int v, int side)
{
    return scatter(u, v, side + 4) % 9 == 0 ? PaintWorn : Paint;
}

// Colour of the art pixel at a distance from the nearer edge, on one side, at an art row.
sf::Color roadAt(int fromEdge, int side, int v)
{
    const int u = fromEdge / Block;
    if (fromEdge < KerbStart)
        return grass(u, v, side);
    if (fromEdge < AsphaltStart)
        return kerb(fromEdge, v);
    if (fromEdge >= EdgeLineStart && fromEdge < EdgeLineEnd)
        return paint(u, v, side);
    if (fromEdge >= LaneLineStart && fromEdge < LaneLineEnd && v % DashPeriod < DashRows)
        return paint(u, v, side);
    return asphalt(u, v, side);
}

// Patched cracks in the tarmac, placed by hand so they do not sit in a line.
void addCracks(sf::Image& image)
{
    const Palette palette = {{'c', sf::Color(52, 53, 58)}, {'p', sf::Color(70, 72, 80)}};
    const sf::Image crack = pixelMap(palette, R"(
..cc......
...cc.....
....c.....
....cc....
.....ccc..
.......cc.
)");
    const sf::Image patch = pixelMap(palette, R"(
.pppppp.
pppppppp
pppppppp
pppppppp
.pppppp.
)");
    const struct
    {
        const sf::Image& picture;
        int x, y;
    } placed[] = {{crack, 80, 130}, {crack, 300, 470}, {patch, 210, 610}, {patch, 96, 350}};
    for (const auto& p : placed)
        for (int copy = 0; copy < Height / Period; ++copy)
        {
            // Drawn at art-pixel size: each map pixel becomes a Block x Block square.
            const auto size = p.picture.getSize();
            for (unsigned py = 0; py < size.y; ++py)
                for (unsigned px = 0; px < size.x; ++px)
                {
                    const sf::Color colour = p.picture.getPixel(px, py);
                    if (colour.a != 0)
                        fillRect(image, p.x + static_cast<int>(px) * Block,
                                 p.y + static_cast<int>(py) * Block + copy * Period, Block, Block, colour);
                }
        }
}
} // namespace

sf::Image makeRoad()
{
    sf::Image image;
    image.create(Width, Height);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x)
        {
            const int fromEdge = std::min(x, Width - 1 - x);
            const int side = x < Width / 2 ? 0 : 1;
            const int v = (y % Period) / Block;
            image.setPixel(static_cast<unsigned>(x), static_cast<unsigned>(y), roadAt(fromEdge, side, v));
        }
    addCracks(image);
    return image;
}

} // namespace art
