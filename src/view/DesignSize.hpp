#pragma once

#include <SFML/System/Vector2.hpp>

// The size of the game's picture in design pixels, which every scene draws and reads positions
// in; it is also the window's size at 100%. Named in facts.env, which the build hands the code
// (and the scripts read), so that the game, its tests and its tools cannot disagree.
constexpr unsigned DesignWidth = FUELRUN_DESIGN_WIDTH;
constexpr unsigned DesignHeight = FUELRUN_DESIGN_HEIGHT;
inline const sf::Vector2u DesignSize(DesignWidth, DesignHeight);
