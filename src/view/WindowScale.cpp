#include "view/WindowScale.hpp"

#include "view/PicturePlace.hpp"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace
{
// Ten times the reference: denser than any desktop's setting, so a larger value is a mistake.
constexpr double HighestDpi = ReferenceDpi * 10;

sf::Vector2u sizeOf(const sf::IntRect& area)
{
    return {static_cast<unsigned>(area.width), static_cast<unsigned>(area.height)};
}

sf::Vector2u scaled(const sf::Vector2u& design, unsigned factor)
{
    return {design.x * factor, design.y * factor};
}

// The largest window of the design's shape inside `room` (see shrunkInto), at the factor of the
// side that limits it.
WindowScale shrunkWindow(const sf::Vector2u& room, const sf::Vector2u& design)
{
    const float factor = std::min(static_cast<float>(room.x) / static_cast<float>(design.x),
                                  static_cast<float>(room.y) / static_cast<float>(design.y));
    return {factor, shrunkInto(room, design)};
}

unsigned wholeScale(std::optional<double> dpi)
{
    if (!dpi || !isPlausibleDpi(*dpi))
        return 1;
    return std::max(1u, static_cast<unsigned>(std::lround(*dpi / ReferenceDpi)));
}
} // namespace

bool isPlausibleDpi(double dpi)
{
    return std::isfinite(dpi) && dpi > 0 && dpi <= HighestDpi;
}

std::optional<double> dpiFromText(const std::string& text)
{
    const char* start = text.c_str();
    char* end = nullptr;
    errno = 0;
    const double dpi = std::strtod(start, &end);
    if (end == start || errno != 0)
        return std::nullopt;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0' || !isPlausibleDpi(dpi))
        return std::nullopt;
    return dpi;
}

WindowScale windowScaleFor(std::optional<double> dpi, const sf::IntRect& area, const sf::Vector2u& design)
{
    // A screen that says nothing of its size cannot be fitted: keep the design's size.
    if (area.width <= 0 || area.height <= 0 || design.x == 0 || design.y == 0)
        return {1.f, design};
    const sf::Vector2u room = sizeOf(area);
    unsigned factor = wholeScale(dpi);
    while (factor > 1 && !fitsIn(scaled(design, factor), room))
        --factor;
    if (!fitsIn(scaled(design, factor), room))
        return shrunkWindow(room, design);
    return {static_cast<float>(factor), scaled(design, factor)};
}

sf::IntRect usableArea(const sf::IntRect& monitor, const std::optional<sf::IntRect>& workArea)
{
    sf::IntRect overlap;
    if (workArea && monitor.intersects(*workArea, overlap) && overlap.width > 0 && overlap.height > 0)
        return overlap;
    return monitor;
}
