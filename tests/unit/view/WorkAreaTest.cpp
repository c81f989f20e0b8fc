/*
 * Checks workAreaOn(), which answers what part of one monitor is left for a window once docks and
 * panels have taken their share. A single table of cases drives it: small helpers build struts and
 * a DesktopAreas, each row pairs these with a monitor and the rectangle expected, and one loop
 * runs them. All coordinates are pixels of the whole screen that the monitors share, so a
 * monitor's rectangle, a panel's span and the expected area can be compared directly.
 */
#include "view/WorkArea.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Panels as a dock claims its edge: how far in from the screen's edge, along which pixels.
Strut bottomPanel(int reach, int firstX, int lastX)
{
    Strut strut;
    // The reach counts up from the bottom of the whole screen, not of the monitor that shows the
    // panel. With a reach of 1120 on a screen 2160 high the panel's top edge is at y = 2160 - 1120
    // = 1040, so a monitor spanning rows 0 to 1079 keeps 1040 of them.
    strut.bottom = reach;
    strut.bottomStartX = firstX;
    // The end is the last pixel covered, not one past it: a panel across a 1920-wide monitor that
    // starts at 3840 ends at 3840 + 1920 - 1 = 5759.
    strut.bottomEndX = lastX;
    return strut;
}

// Reaches down from the screen's top. On the stacked pair a reach of 1080 + 32 ends at y = 1112,
// which leaves the lower monitor 2160 - 1112 = 1048 rows.
Strut topPanel(int reach, int firstX, int lastX)
{
    Strut strut;
    strut.top = reach;
    strut.topStartX = firstX;
    strut.topEndX = lastX;
    return strut;
}

// For the side edges the span runs along rows instead of columns. A reach of 1920 + 48 ends at x =
// 1968, so the right monitor of the pair keeps 3840 - 1968 = 1872 columns.
Strut leftPanel(int reach, int firstY, int lastY)
{
    Strut strut;
    strut.left = reach;
    strut.leftStartY = firstY;
    strut.leftEndY = lastY;
    return strut;
}

// Reaches leftwards from the screen's right edge: 1920 + 48 on a screen 3840 wide begins at x =
// 1872, which is then the width left to the left monitor.
Strut rightPanel(int reach, int firstY, int lastY)
{
    Strut strut;
    strut.right = reach;
    strut.rightStartY = firstY;
    strut.rightEndY = lastY;
    return strut;
}

// A 4K laptop with a 1920 x 1080 monitor on its right, tops aligned: a screen of 5760 x 2160.
const sf::IntRect FourK(0, 0, 3840, 2160), Beside(3840, 0, 1920, 1080);
const sf::Vector2i SideBySide(5760, 2160);
// A 40-pixel panel along the bottom of each: the smaller one's reaches in 1120 pixels from the
// screen's bottom, which lies 1080 pixels below that monitor's.
const Strut PanelBeside = bottomPanel(2160 - 1080 + 40, 3840, 5759);
// The 4K monitor's bottom is also the screen's, so the reach is just the panel's own 40 pixels and
// the monitor keeps 2160 - 40 = 2120 rows.
const Strut PanelOnFourK = bottomPanel(40, 0, 3839);
// Two 1920 x 1080 monitors, one above the other: a screen of 1920 x 2160.
const sf::IntRect Upper(0, 0, 1920, 1080), Lower(0, 1080, 1920, 1080);
// The upper monitor's bottom lies 1080 pixels above the screen's, so a panel there has to reach
// 1080 plus its own height, across the whole lower monitor.
const sf::Vector2i Stacked(1920, 2160);
// Two 1920 x 1080 monitors side by side: a screen of 3840 x 1080.
const sf::IntRect Left(0, 0, 1920, 1080), Right(1920, 0, 1920, 1080);
const sf::Vector2i Pair(3840, 1080);

// Rectangles as a failure shows them: gtest shows their bytes.
std::string described(const std::optional<sf::IntRect>& area)
{
    if (!area)
        return "none";
    std::ostringstream text;
    text << area->width << " x " << area->height << " at " << area->left << "," << area->top;
    return text.str();
}

// The count of monitors is passed apart from any rectangle, so a case can also say that none is
// listed (0). Leaving out the last argument means no monitor has a work area of its own.
DesktopAreas desktop(const sf::Vector2i& screen, std::size_t monitors, std::optional<sf::IntRect> workArea,
                     std::vector<Strut> panels, std::vector<sf::IntRect> monitorAreas = {})
{
    DesktopAreas areas;
    areas.screen = screen;
    areas.monitors = monitors;
    areas.workArea = workArea;
    areas.panels = std::move(panels);
    areas.monitorAreas = std::move(monitorAreas);
    return areas;
}
} // namespace

// The rows fix an order of sources. A monitor's own work area wins, the one overlapping it most;
// next, with several monitors, the panels that touch it. With one monitor or none listed, the
// screen's work area comes before the panels, which count only when it is absent. If nothing takes
// space, the monitor itself is the answer.
TEST(WorkArea, TheScreensWithOneMonitorTheMonitorsOwnWithSeveral)
{
    struct Case
    {
        const char* title;
        DesktopAreas desktop;
        sf::IntRect monitor;
        // Optional so that it compares directly with the result; each row below holds a rectangle.
        std::optional<sf::IntRect> expected;
    };
    const sf::IntRect laptop(0, 0, 1920, 1080);
    // Numbers are chosen so that the wrong source shows. With one monitor, the work area leaves
    // 1032 rows where the 40-pixel panel would leave 1040. A strut that reaches right across a
    // monitor belongs to the one beyond and takes nothing from it. Panels reaching to x = 1500
    // from the left and back to x = 1000 from the right leave no room, so the monitor comes back
    // whole.
    const std::vector<Case> cases = {
        {"one monitor, no panel", desktop({1920, 1080}, 1, laptop, {}), laptop, laptop},
        {"one monitor, nothing said: the monitor", desktop({1920, 1080}, 1, std::nullopt, {}), laptop, laptop},
        {"one monitor with a dock and no work area (i3 and its bar): above the dock",
         desktop({2560, 1440}, 1, std::nullopt, {bottomPanel(44, 0, 2559)}), sf::IntRect(0, 0, 2560, 1440),
         sf::IntRect(0, 0, 2560, 1396)},
        {"no monitor listed, a dock and no work area: the screen less the dock",
         desktop({1920, 1080}, 0, std::nullopt, {topPanel(32, 0, 1919)}), laptop, sf::IntRect(0, 32, 1920, 1048)},
        {"one monitor with a panel: the screen's work area, as the window manager made it",
         desktop({1920, 1080}, 1, sf::IntRect(0, 0, 1920, 1032), {bottomPanel(40, 0, 1919)}), laptop,
         sf::IntRect(0, 0, 1920, 1032)},
        {"no monitor listed: the screen's work area",
         desktop({1920, 1080}, 0, sf::IntRect(0, 32, 1920, 1048), {}), laptop, sf::IntRect(0, 32, 1920, 1048)},

        {"side by side, the panel on the other monitor: the whole 4K one",
         desktop(SideBySide, 2, sf::IntRect(0, 0, 5760, 1040), {PanelBeside}), FourK, FourK},
        {"side by side, the panel on the other monitor: that one above it",
         desktop(SideBySide, 2, sf::IntRect(0, 0, 5760, 1040), {PanelBeside}), Beside,
         sf::IntRect(3840, 0, 1920, 1040)},
        {"side by side, the panel on the 4K monitor: above it",
         desktop(SideBySide, 2, sf::IntRect(0, 0, 5760, 2120), {PanelOnFourK}), FourK, sf::IntRect(0, 0, 3840, 2120)},
        {"side by side, the panel on the 4K monitor: the other one whole",
         desktop(SideBySide, 2, sf::IntRect(0, 0, 5760, 2120), {PanelOnFourK}), Beside, Beside},
        {"side by side, panels on both", desktop(SideBySide, 2, std::nullopt, {PanelOnFourK, PanelBeside}), FourK,
         sf::IntRect(0, 0, 3840, 2120)},
        {"a panel down the right monitor's left edge: right of it",
         desktop(Pair, 2, std::nullopt, {leftPanel(1920 + 48, 0, 1079)}), Right, sf::IntRect(1968, 0, 1872, 1080)},
        {"a panel down the right monitor's left edge covers none of the left one",
         desktop(Pair, 2, std::nullopt, {leftPanel(1920 + 48, 0, 1079)}), Left, Left},
        {"a panel down the left monitor's right edge: left of it",
         desktop(Pair, 2, std::nullopt, {rightPanel(1920 + 48, 0, 1079)}), Left, sf::IntRect(0, 0, 1872, 1080)},
        {"a panel down the left monitor's right edge covers none of the right one",
         desktop(Pair, 2, std::nullopt, {rightPanel(1920 + 48, 0, 1079)}), Right, Right},

        {"stacked, a panel along the upper one's bottom: above it",
         desktop(Stacked, 2, std::nullopt, {bottomPanel(1080 + 40, 0, 1919)}), Upper, sf::IntRect(0, 0, 1920, 1040)},
        {"stacked, a panel along the upper one's bottom covers none of the lower one",
         desktop(Stacked, 2, std::nullopt, {bottomPanel(1080 + 40, 0, 1919)}), Lower, Lower},
        {"stacked, a panel along the lower one's top: below it",
         desktop(Stacked, 2, std::nullopt, {topPanel(1080 + 32, 0, 1919)}), Lower, sf::IntRect(0, 1112, 1920, 1048)},
        {"stacked, a panel along the lower one's top covers none of the upper one",
         desktop(Stacked, 2, std::nullopt, {topPanel(1080 + 32, 0, 1919)}), Upper, Upper},
        {"stacked, a panel down the left of both: the upper one right of it",
         desktop(Stacked, 2, std::nullopt, {leftPanel(64, 0, 2159)}), Upper, sf::IntRect(64, 0, 1856, 1080)},
        {"stacked, a panel down the upper one's left: right of it",
         desktop(Stacked, 2, std::nullopt, {leftPanel(64, 0, 1079)}), Upper, sf::IntRect(64, 0, 1856, 1080)},
        {"stacked, a panel down the upper one's left covers none of the lower one",
         desktop(Stacked, 2, std::nullopt, {leftPanel(64, 0, 1079)}), Lower, Lower},
        {"stacked, a panel down the lower one's right: left of it",
         desktop(Stacked, 2, std::nullopt, {rightPanel(48, 1080, 2159)}), Lower, sf::IntRect(0, 1080, 1872, 1080)},
        {"stacked, a panel down the lower one's right covers none of the upper one",
         desktop(Stacked, 2, std::nullopt, {rightPanel(48, 1080, 2159)}), Upper, Upper},

        {"a panel along the bottom of both: the left one above it",
         desktop(Pair, 2, std::nullopt, {bottomPanel(48, 0, 3839)}), Left, sf::IntRect(0, 0, 1920, 1032)},
        {"a panel along the bottom of both: the right one above it",
         desktop(Pair, 2, std::nullopt, {bottomPanel(48, 0, 3839)}), Right, sf::IntRect(1920, 0, 1920, 1032)},
        {"an old panel (_NET_WM_STRUT) runs along the whole edge",
         desktop(Pair, 2, std::nullopt, {alongWholeEdges(0, 0, 0, 48, Pair)}), Right, sf::IntRect(1920, 0, 1920, 1032)},
        {"panels that pass each other: the monitor itself",
         desktop(Pair, 2, std::nullopt, {leftPanel(1500, 0, 1079), rightPanel(3840 - 1000, 0, 1079)}), Left, Left},

        {"the monitors' own work areas come first",
         desktop(SideBySide, 2, sf::IntRect(0, 0, 5760, 1040), {PanelOnFourK},
                 {sf::IntRect(0, 32, 3840, 2128), sf::IntRect(3840, 0, 1920, 1040)}),
         FourK, sf::IntRect(0, 32, 3840, 2128)},
        {"of those, the one on the monitor",
         desktop(SideBySide, 2, std::nullopt, {}, {sf::IntRect(0, 32, 3840, 2128), sf::IntRect(3840, 0, 1920, 1040)}),
         Beside, sf::IntRect(3840, 0, 1920, 1040)},
        {"of those, the one that overlaps the monitor most, within it",
         desktop(SideBySide, 2, std::nullopt, {}, {sf::IntRect(3000, 0, 2760, 1040), sf::IntRect(0, 0, 3200, 2100)}),
         FourK, sf::IntRect(0, 0, 3200, 2100)},
        {"none of those on the monitor: its panels",
         desktop(SideBySide, 2, std::nullopt, {PanelOnFourK}, {sf::IntRect(3840, 0, 1920, 1040)}), FourK,
         sf::IntRect(0, 0, 3840, 2120)},
    };
    for (const Case& c : cases)
    {
        // The title is attached to failures until the end of this pass through the loop, which
        // tells the rows apart.
        SCOPED_TRACE(c.title);
        const std::optional<sf::IntRect> area = workAreaOn(c.monitor, c.desktop);
        // EXPECT rather than ASSERT lets the remaining rows run after a mismatch.
        EXPECT_EQ(area, c.expected) << described(area) << ", not " << described(c.expected);
    }
}
