#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>

#include <optional>
#include <vector>

// A monitor as the window system lists it, in screen pixels.
struct Monitor
{
    sf::IntRect area;
    bool primary = false;
};

// The monitor the game window goes on: the primary one; where none is marked primary, the one
// that holds the screen's origin (where a desktop's first monitor sits), else the first listed.
// Nothing when none is listed: the window then goes on the whole screen. Never the whole
// screen of several monitors, as the window would straddle their seam.
std::optional<sf::IntRect> monitorForWindow(const std::vector<Monitor>& monitors);

// Where a window of `size` goes to sit centred in `area` (a monitor or the whole screen, in
// screen pixels). Where the area is smaller than the window in a direction, the window's edge
// is put at the area's edge instead, so that its top and left stay in view.
sf::Vector2i centredIn(const sf::IntRect& area, const sf::Vector2u& size);
