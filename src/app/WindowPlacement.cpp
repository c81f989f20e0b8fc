/*
 * Centres a window in an area, working out each axis separately.
 */
#include "app/WindowPlacement.hpp"

#include <algorithm>

namespace
{
int centredStart(int areaStart, int areaLength, unsigned length)
{
    // The cast keeps the difference signed: 1920 - 800 gives 560, 600 - 800 gives 0.
    return areaStart + std::max(0, (areaLength - static_cast<int>(length)) / 2);
}
} // namespace

sf::Vector2i centredIn(const sf::IntRect& area, const sf::Vector2u& size)
{
    return {centredStart(area.left, area.width, size.x), centredStart(area.top, area.height, size.y)};
}
