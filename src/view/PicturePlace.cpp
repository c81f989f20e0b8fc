/*
 * Works out where the design's picture lies in a window and maps window pixels back into it.
 * picturePlaceIn picks a whole scale or a shrunk size and centres it; designPixelAt reverses that
 * placement. Nothing is stored, so results depend on the arguments alone.
 */
#include "view/PicturePlace.hpp"

#include <algorithm>
#include <cmath>

namespace
{
// The width of the design's shape at `height`, and its height at `width`, rounded down.
unsigned widthAt(unsigned height, const sf::Vector2u& design)
{
    // Multiplying before dividing keeps the fraction until the end, and the wider type keeps the
    // product from overflowing.
    return static_cast<unsigned>(static_cast<unsigned long long>(height) * design.x / design.y);
}

unsigned heightAt(unsigned width, const sf::Vector2u& design)
{
    return static_cast<unsigned>(static_cast<unsigned long long>(width) * design.y / design.x);
}

sf::IntRect centredInWindow(const sf::Vector2u& window, const sf::Vector2u& size)
{
    // The sizes are unsigned, so `size` must fit in `window` or the subtraction wraps. An odd
    // pixel left over goes to the right or bottom.
    return {static_cast<int>((window.x - size.x) / 2), static_cast<int>((window.y - size.y) / 2),
            static_cast<int>(size.x), static_cast<int>(size.y)};
}
} // namespace

bool fitsIn(const sf::Vector2u& size, const sf::Vector2u& room)
{
    return size.x <= room.x && size.y <= room.y;
}

sf::Vector2u shrunkInto(const sf::Vector2u& room, const sf::Vector2u& design)
{
    const bool widthLimits =
        static_cast<unsigned long long>(room.x) * design.y <= static_cast<unsigned long long>(room.y) * design.x;
    if (widthLimits)
        return {room.x, std::max(1u, heightAt(room.x, design))};
    return {std::max(1u, widthAt(room.y, design)), room.y};
}

bool isOfDesignShape(const sf::Vector2u& size, const sf::Vector2u& design)
{
    return widthAt(size.y, design) == size.x || heightAt(size.x, design) == size.y;
}

PicturePlace picturePlaceIn(const sf::Vector2u& window, const sf::Vector2u& design)
{
    if (window.x == 0 || window.y == 0 || design.x == 0 || design.y == 0)
        return {{0, 0, 0, 0}, 0};
    const unsigned scale = std::min(window.x / design.x, window.y / design.y);
    if (scale >= 1)
        return {centredInWindow(window, {design.x * scale, design.y * scale}), scale};
    // With a 600 x 800 design, a 375 x 501 window counts as of its shape and is filled; shrunkInto
    // would give 375 x 500.
    const sf::Vector2u shrunk = isOfDesignShape(window, design) ? window : shrunkInto(window, design);
    return {centredInWindow(window, shrunk), 0};
}

sf::Vector2i designPixelAt(const sf::Vector2i& windowPixel, const PicturePlace& place, const sf::Vector2u& design)
{
    const sf::IntRect& area = place.area;
    if (area.width <= 0 || area.height <= 0)
        return {-1, -1}; // no picture: nothing in the design is under the pointer
    const auto along = [](int window, int start, int length, unsigned designLength) {
        // Floor keeps bar pixels outside the design: one pixel left of a 375-wide picture of 600
        // gives -0.8, which becomes -1 where a plain cast would give 0.
        return static_cast<int>(std::floor((window - start + 0.5) * designLength / length));
    };
    return {along(windowPixel.x, area.left, area.width, design.x),
            along(windowPixel.y, area.top, area.height, design.y)};
}
