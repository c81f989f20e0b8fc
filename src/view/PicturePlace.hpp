#pragma once

#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>

// Whether a picture or window of `size` fits in `room`.
bool fitsIn(const sf::Vector2u& size, const sf::Vector2u& room);

// The largest size of the design's shape, in whole pixels, that fits in `room`: the side that
// limits takes the room's length, the other follows the shape, rounded down (at least 1).
sf::Vector2u shrunkInto(const sf::Vector2u& room, const sf::Vector2u& design);

// Whether `size` is of the design's shape in whole pixels: one side follows from the other,
// rounded down, as in a size that shrunkInto gives.
bool isOfDesignShape(const sf::Vector2u& size, const sf::Vector2u& design);

// Where the design's picture lies in a window of any size: at the largest whole scale that
// fits (at least 1), centred, so that every design pixel is a block of screen pixels of one
// colour; where even 1 does not fit, shrunk as a whole, centred: to the whole window where it is
// of the design's shape (as one the game asked for), else as shrunkInto says. The rest of the
// window is bars of black.
struct PicturePlace
{
    sf::IntRect area;       // the picture, in window pixels
    unsigned wholeScale = 0; // window pixels per design pixel; 0 where the picture is shrunk
};

PicturePlace picturePlaceIn(const sf::Vector2u& window, const sf::Vector2u& design);

// The design pixel under the middle of `windowPixel`, with the picture at `place`. A window
// pixel in the bars lies outside the design: below 0 or at least the design's size.
sf::Vector2i designPixelAt(const sf::Vector2i& windowPixel, const PicturePlace& place, const sf::Vector2u& design);
