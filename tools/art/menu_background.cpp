#include "Art.hpp"
#include "PixelFont.hpp"

#include <cmath>
#include <cstdlib>
#include <cstdint>

namespace art
{

namespace
{
// Drawn on a 135 x 240 grid of cells, each shown as a 3 x 3 block: 405 x 720 pixels.
constexpr int Cell = 3;
constexpr int Columns = 135;
constexpr int Rows = 240;
constexpr int Horizon = 168; // the road meets the sky here, well below the buttons

// Night sky, darkest at the top where the title and the buttons sit.
const sf::Color SkyBands[] = {
    {10, 12, 32}, {12, 14, 38}, {15, 17, 45}, {19, 20, 52}, {24, 23, 60},
    {31, 26, 68}, {40, 30, 76}, {52, 34, 84}, {66, 38, 90},
};
constexpr int SkyBandCount = sizeof SkyBands / sizeof SkyBands[0];

const sf::Color FarHills(46, 30, 72);
const sf::Color NearHills(28, 22, 50);
const sf::Color Grass(22, 48, 38);
const sf::Color GrassStripe(28, 58, 44);
const sf::Color Asphalt(54, 54, 68);
const sf::Color Kerb(176, 176, 190);
const sf::Color CentreLine(226, 186, 64);
const sf::Color Moon(240, 232, 200);
const sf::Color DimStar(120, 128, 170);
const sf::Color BrightStar(226, 228, 255);

std::uint32_t nextRandom(std::uint32_t& state)
{
    state = state * 1664525u + 1013904223u;
    return state >> 8;
}

sf::Color skyAt(int x, int y)
{
    // Bands with a two-row checkerboard seam, as an old palette display would dither them.
    constexpr int BandHeight = Horizon / SkyBandCount;
    const int band = y / BandHeight;
    const int inBand = y % BandHeight;
    if (band + 1 < SkyBandCount && inBand >= BandHeight - 2 && (x + y) % 2 == 0)
        return SkyBands[band + 1];
    return SkyBands[band < SkyBandCount ? band : SkyBandCount - 1];
}

// Height of a range of hills above the horizon at column x: a sum of slow waves.
int hillHeight(int x, float scale, float phase, int base)
{
    const float t = static_cast<float>(x);
    const float wave = std::sin(t * 0.045f * scale + phase) * 7.f + std::sin(t * 0.11f * scale + phase * 2.f) * 3.f;
    return base + static_cast<int>(std::lround(wave));
}

constexpr int MoonX = 114, MoonY = 17, MoonRadius = 8;

void paintSky(sf::Image& cells)
{
    for (int y = 0; y < Horizon; ++y)
        for (int x = 0; x < Columns; ++x)
            cells.setPixel(static_cast<unsigned>(x), static_cast<unsigned>(y), skyAt(x, y));

    std::uint32_t seed = 2024u;
    for (int i = 0; i < 70; ++i)
    {
        const int x = static_cast<int>(nextRandom(seed) % Columns);
        const int y = static_cast<int>(nextRandom(seed) % (Horizon - 30));
        const bool bright = nextRandom(seed) % 6 == 0;
        if (std::abs(x - MoonX) <= MoonRadius + 3 && std::abs(y - MoonY) <= MoonRadius + 3)
            continue; // no star in front of the moon
        fillRect(cells, x, y, 1, 1, bright ? BrightStar : DimStar);
        if (bright && nextRandom(seed) % 2 == 0)
        {
            const sf::Color glow(DimStar.r, DimStar.g, DimStar.b);
            fillRect(cells, x - 1, y, 1, 1, glow);
            fillRect(cells, x + 1, y, 1, 1, glow);
            fillRect(cells, x, y - 1, 1, 1, glow);
            fillRect(cells, x, y + 1, 1, 1, glow);
        }
    }

    // A crescent moon: a disc with a second, offset disc taken away.
    constexpr int Radius = MoonRadius;
    for (int y = -Radius; y <= Radius; ++y)
        for (int x = -Radius; x <= Radius; ++x)
        {
            const bool inDisc = x * x + y * y <= Radius * Radius;
            const bool inShadow = (x - 4) * (x - 4) + (y + 2) * (y + 2) <= Radius * Radius;
            if (inDisc && !inShadow)
                fillRect(cells, MoonX + x, MoonY + y, 1, 1, Moon);
        }
}

void paintHills(sf::Image& cells)
{
    for (int x = 0; x < Columns; ++x)
    {
        const int far = hillHeight(x, 1.f, 0.6f, 16);
        const int near = hillHeight(x, 1.7f, 2.4f, 7);
        fillRect(cells, x, Horizon - far, 1, far, FarHills);
        fillRect(cells, x, Horizon - near, 1, near, NearHills);
    }
}

// A straight road running to the horizon, seen from the driver's seat.
void paintRoad(sf::Image& cells)
{
    constexpr float VanishX = Columns / 2.f;
    for (int y = Horizon; y < Rows; ++y)
    {
        const float depth = static_cast<float>(y - Horizon + 1); // grows towards the viewer
        const float distance = 200.f / depth;                    // how far away this row is
        const float halfRoad = 1.f + depth * 0.78f;
        const float kerb = 0.5f + depth * 0.05f;
        const bool stripe = static_cast<int>(distance) % 2 == 0;
        for (int x = 0; x < Columns; ++x)
        {
            const float offset = std::fabs(static_cast<float>(x) + 0.5f - VanishX);
            sf::Color colour = stripe ? GrassStripe : Grass;
            if (offset < halfRoad)
                colour = Asphalt;
            if (offset >= halfRoad - kerb && offset < halfRoad)
                colour = Kerb;
            if (offset < 0.4f + depth * 0.02f && static_cast<int>(distance * 0.7f) % 2 == 0)
                colour = CentreLine;
            cells.setPixel(static_cast<unsigned>(x), static_cast<unsigned>(y), colour);
        }
    }
}
} // namespace

// The menu's backdrop: a calm night sky over a road leading away, dark behind the buttons
// so that their white captions stay readable.
sf::Image makeMenuBackground()
{
    sf::Image cells;
    cells.create(Columns, Rows, sf::Color::Black);
    paintSky(cells);
    paintHills(cells);
    paintRoad(cells);
    return scaled(cells, Cell);
}

} // namespace art
