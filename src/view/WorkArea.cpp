#include "view/WorkArea.hpp"

#include <algorithm>

namespace
{
// Whether the pixels from `first` to `last` meet the `length` pixels from `start`.
bool meets(int first, int last, int start, int length)
{
    return first <= last && first < start + length && last >= start;
}

// Whether a panel's inner edge at `edge` lies inside the `length` pixels from `start`: one that
// stops short of them is not on the monitor, and one that reaches past them covers it whole.
bool inside(int edge, int start, int length)
{
    return edge > start && edge < start + length;
}

long long overlapSize(const sf::IntRect& a, const sf::IntRect& b)
{
    sf::IntRect overlap;
    if (!a.intersects(b, overlap))
        return 0;
    return static_cast<long long>(overlap.width) * overlap.height;
}

// Of the monitors' own work areas, the part of the one that overlaps `monitor` most.
std::optional<sf::IntRect> ownArea(const sf::IntRect& monitor, const std::vector<sf::IntRect>& areas)
{
    const auto most = std::max_element(areas.begin(), areas.end(), [&monitor](const auto& a, const auto& b) {
        return overlapSize(a, monitor) < overlapSize(b, monitor);
    });
    sf::IntRect overlap;
    if (most == areas.end() || overlapSize(*most, monitor) == 0)
        return std::nullopt;
    most->intersects(monitor, overlap);
    return overlap;
}

sf::IntRect lessPanels(const sf::IntRect& monitor, const sf::Vector2i& screen, const std::vector<Strut>& panels)
{
    int left = monitor.left, top = monitor.top;
    int right = monitor.left + monitor.width, bottom = monitor.top + monitor.height;
    for (const Strut& panel : panels)
    {
        if (meets(panel.leftStartY, panel.leftEndY, monitor.top, monitor.height) &&
            inside(panel.left, monitor.left, monitor.width))
            left = std::max(left, panel.left);
        const int rightEdge = screen.x - panel.right;
        if (meets(panel.rightStartY, panel.rightEndY, monitor.top, monitor.height) &&
            inside(rightEdge, monitor.left, monitor.width))
            right = std::min(right, rightEdge);
        if (meets(panel.topStartX, panel.topEndX, monitor.left, monitor.width) &&
            inside(panel.top, monitor.top, monitor.height))
            top = std::max(top, panel.top);
        const int bottomEdge = screen.y - panel.bottom;
        if (meets(panel.bottomStartX, panel.bottomEndX, monitor.left, monitor.width) &&
            inside(bottomEdge, monitor.top, monitor.height))
            bottom = std::min(bottom, bottomEdge);
    }
    // Panels from opposite edges that pass each other leave no room to speak of.
    if (right <= left || bottom <= top)
        return monitor;
    return {left, top, right - left, bottom - top};
}
} // namespace

Strut alongWholeEdges(int left, int right, int top, int bottom, const sf::Vector2i& screen)
{
    Strut strut;
    strut.left = left;
    strut.right = right;
    strut.top = top;
    strut.bottom = bottom;
    strut.leftEndY = strut.rightEndY = screen.y - 1;
    strut.topEndX = strut.bottomEndX = screen.x - 1;
    return strut;
}

std::optional<sf::IntRect> workAreaOn(const sf::IntRect& monitor, const DesktopAreas& desktop)
{
    if (desktop.monitors <= 1 && desktop.workArea)
        return desktop.workArea;
    if (const auto own = ownArea(monitor, desktop.monitorAreas))
        return own;
    return lessPanels(monitor, desktop.screen, desktop.panels);
}
