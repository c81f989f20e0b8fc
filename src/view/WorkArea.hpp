#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>

#include <cstddef>
#include <optional>
#include <vector>

// How far a panel reaches in from each edge of the whole screen, and along which stretch of
// that edge (its first and last pixel), as a dock window claims it (_NET_WM_STRUT_PARTIAL).
// An edge it does not claim has a reach of 0.
struct Strut
{
    int left = 0, right = 0, top = 0, bottom = 0;
    int leftStartY = 0, leftEndY = 0, rightStartY = 0, rightEndY = 0;
    int topStartX = 0, topEndX = 0, bottomStartX = 0, bottomEndX = 0;
};

// The older claim (_NET_WM_STRUT), which names no stretch: it runs along the whole of each
// edge of a screen of `screen` pixels.
Strut alongWholeEdges(int left, int right, int top, int bottom, const sf::Vector2i& screen);

// What the window system says of the room it leaves windows, in screen pixels.
struct DesktopAreas
{
    sf::Vector2i screen;       // the whole screen's size, to which struts are measured
    std::size_t monitors = 0;  // how many it lists; none where it lists none
    std::optional<sf::IntRect> workArea;      // one for the whole screen (_NET_WORKAREA)
    std::vector<sf::IntRect> monitorAreas;    // one per monitor, where the window manager says (_GTK_WORKAREAS_D<n>)
    std::vector<Strut> panels;                // the struts of the dock windows
};

// The work area of `monitor`, where windows may go clear of the panels. With one monitor (or
// none listed) the screen's work area, which is that monitor's, where the window manager gives
// one. With several, that one is no use: a panel on a shorter monitor shortens it for every
// monitor. Otherwise it is the monitor's own work area where the window manager gives one; else
// the monitor less the panels that stand on it (i3, say, gives no work area at all, only its
// bar's strut); a panel that would cover the whole monitor stands on one farther out.
std::optional<sf::IntRect> workAreaOn(const sf::IntRect& monitor, const DesktopAreas& desktop);
