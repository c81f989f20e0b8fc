/*
 * Checks the two calculations that place the game's window, with made-up monitor rectangles and no
 * window opened. One chooses a monitor's area from a list, the other turns an area and a window
 * size into the window's top left corner. Positions are in desktop coordinates, which are negative
 * for monitors left of or above the origin.
 */
#include "view/DesignSize.hpp"
#include "view/WindowPlacement.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace
{
const sf::Vector2u GameWindow = DesignSize;
} // namespace

TEST(WindowPlacement, GoesOnThePrimaryMonitorElseTheOneAtTheOriginElseTheFirstListed)
{
    struct Case
    {
        const char* title;
        std::vector<Monitor> monitors;
        std::optional<sf::IntRect> expected;
    };
    // The last one has its left at 0 but its top at -768, so it counts as being at the origin only
    // if one coordinate is overlooked.
    const sf::IntRect left(0, 0, 1920, 1080), right(1920, 0, 1920, 1080), above(0, -768, 1366, 768);
    const std::vector<Case> cases = {
        {"the primary one, wherever it is listed", {{left, false}, {right, true}}, right},
        {"no primary: the one at the origin, not the whole screen", {{right, false}, {left, false}}, left},
        {"no primary, none at the origin: the first listed", {{right, false}, {above, false}}, right},
        {"one monitor", {{left, false}}, left},
        {"none listed: the whole screen", {}, std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(monitorForWindow(c.monitors), c.expected);
    }
}

TEST(WindowPlacement, CentresTheWindowInItsAreaAndKeepsItsTopLeftInView)
{
    struct Case
    {
        const char* title;
        sf::IntRect area;
        sf::Vector2i expected;
    };
    // On 1366 x 768 the spare room is 961 x 48, and half of it gives 480, 24. In an area 600 high
    // the window would start 60 above the top, so it is held at the area's edge.
    const std::vector<Case> cases = {
        {"1366 x 768 screen", {0, 0, 1366, 768}, {480, 24}},
        {"1920 x 1080 screen", {0, 0, 1920, 1080}, {757, 180}},
        {"2560 x 1440 screen", {0, 0, 2560, 1440}, {1077, 360}},
        {"1280 x 1024 screen", {0, 0, 1280, 1024}, {437, 152}},
        {"exactly the window's size", {0, 0, 405, 720}, {0, 0}},
        {"primary monitor right of another", {1920, 0, 1920, 1080}, {2677, 180}},
        {"primary monitor left of and above the origin", {-1366, -768, 1366, 768}, {-886, -744}},
        {"too low: the top stays at the monitor's top", {1920, 100, 1024, 600}, {2229, 100}},
        {"too narrow and too low: the corner at the monitor's", {30, 40, 320, 240}, {30, 40}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(centredIn(c.area, GameWindow), c.expected);
    }
}
