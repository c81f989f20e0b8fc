/*
 * Chooses the monitor for the window and the top-left corner that centres it there. Each search in
 * monitorForWindow runs only when the one before found nothing.
 */
#include "view/WindowPlacement.hpp"

#include <algorithm>

namespace
{
int centredStart(int areaStart, int areaLength, unsigned length)
{
    // A 1000-pixel window in an 800-pixel area would start at -100; the clamp makes that 0, the
    // area's own edge.
    return areaStart + std::max(0, (areaLength - static_cast<int>(length)) / 2);
}

template <typename Predicate>
std::optional<sf::IntRect> firstWhere(const std::vector<Monitor>& monitors, Predicate predicate)
{
    const auto found = std::find_if(monitors.begin(), monitors.end(), predicate);
    if (found == monitors.end())
        return std::nullopt;
    return found->area;
}
} // namespace

std::optional<sf::IntRect> monitorForWindow(const std::vector<Monitor>& monitors)
{
    if (const auto primary = firstWhere(monitors, [](const Monitor& m) { return m.primary; }))
        return primary;
    if (const auto atOrigin = firstWhere(monitors, [](const Monitor& m) { return m.area.contains(0, 0); }))
        return atOrigin;
    // Accepts whichever monitor comes first, so only an empty list gives nothing.
    return firstWhere(monitors, [](const Monitor&) { return true; });
}

sf::Vector2i centredIn(const sf::IntRect& area, const sf::Vector2u& size)
{
    return {centredStart(area.left, area.width, size.x), centredStart(area.top, area.height, size.y)};
}
