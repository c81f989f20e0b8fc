#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>

#include <optional>
#include <string>

// How large the game's window is on a screen. The game draws in design pixels; a desktop at
// 200% shows every design pixel as a block of 2 x 2 screen pixels, and a screen too small for
// the design shrinks it as a whole.
struct WindowScale
{
    float factor = 1.f;       // screen pixels per design pixel
    sf::Vector2u windowSize;  // in screen pixels
};

// The desktop's scale as X11 and Windows give it: dots per inch, 96 being 100%.
constexpr double ReferenceDpi = 96.0;

// The dots per inch written in `text` (as X resources hold Xft.dpi), or nothing where the text
// is not a number a screen could have: no number, trailing words, zero, negative, or far
// beyond any screen made.
std::optional<double> dpiFromText(const std::string& text);

// Whether `dpi` is one a screen could have; anything else counts as 100%.
bool isPlausibleDpi(double dpi);

// The scale for a window of `design` pixels on a desktop of `dpi` (nothing: unknown, 100%),
// that must fit in `area` (the work area, or the monitor where no work area is known): the
// desktop's scale rounded to a whole number, at least 1, lowered until the window fits; where
// even 1 does not fit, the largest factor below 1 that does, keeping the design's shape.
WindowScale windowScaleFor(std::optional<double> dpi, const sf::IntRect& area, const sf::Vector2u& design);

// The part of `monitor` that windows may use: its overlap with the desktop's work area where
// one is known and overlaps it, else the whole monitor.
sf::IntRect usableArea(const sf::IntRect& monitor, const std::optional<sf::IntRect>& workArea);
