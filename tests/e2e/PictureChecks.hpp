#pragma once

#include "Screen.hpp"

#include <gtest/gtest.h>

namespace e2e
{

// Whether every pixel of a window's own screenshot outside `picture` is black.
inline ::testing::AssertionResult blackAround(const sf::Image& windowShot, const sf::IntRect& picture)
{
    const auto lit = firstNonBlackAround(windowShot, picture);
    if (!lit)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the window at " << lit->x << "," << lit->y << " is not black";
}

// Whether the part `picture` of a window's own screenshot is made of whole `k` x `k` blocks,
// counted from its top-left corner, as a picture drawn at the whole scale k is.
inline ::testing::AssertionResult wholeBlocks(const sf::Image& windowShot, const sf::IntRect& picture, unsigned k)
{
    const auto broken = firstBrokenBlock(windowShot, picture, k);
    if (!broken)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the block at " << broken->x - broken->x % k << ","
                                         << broken->y - broken->y % k << " of the picture is not of one colour at "
                                         << broken->x << "," << broken->y;
}

} // namespace e2e
