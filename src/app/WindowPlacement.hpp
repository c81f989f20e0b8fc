#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>

// Where a window of `size` goes to sit centred in `area` (a monitor or the whole screen, in
// screen pixels). Where the area is smaller than the window in a direction, the window's edge
// is put at the area's edge instead, so that its top and left stay in view.
sf::Vector2i centredIn(const sf::IntRect& area, const sf::Vector2u& size);
