/*
 * Follows the window's scale from the text of the desktop's dpi setting, through the usable part
 * of the monitor, to the factor and window size, and then checks what a canvas does at such sizes.
 * The first tests are plain calculations on made-up screens. The ScaledWindow tests open real
 * windows: they send events through the canvas and compare the window's pixels with the design
 * picture they came from.
 */
#include "view/DesignCanvas.hpp"
#include "view/DesignSize.hpp"
#include "view/WindowScale.hpp"

#include "TestSupport.hpp"

#include <SFML/Graphics/RectangleShape.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace
{
const sf::Vector2u Design = DesignSize;

sf::IntRect screen(int width, int height)
{
    return {0, 0, width, height};
}
} // namespace

TEST(WindowScale, TheDesktopsScaleRoundedToAWholeNumberThenLoweredUntilTheWindowFits)
{
    struct Case
    {
        const char* title;
        std::optional<double> dpi;
        sf::IntRect area;
        float factor;
        sf::Vector2u window;
    };
    // The scale is dpi / 96: 120 gives 1.25 and so 1, 144 gives 1.5 and so 2. At 3 the window is
    // 2160 high, which fits a 2160 screen but not 2112. Below 1 the factor is a fraction and the
    // size is cut to whole pixels: 405 * 700 / 720 = 393.75 becomes 393.
    const std::vector<Case> cases = {
        {"no Xft.dpi", std::nullopt, screen(1920, 1080), 1.f, {405, 720}},
        {"96 dpi, 100%", 96, screen(1920, 1080), 1.f, {405, 720}},
        {"120 dpi, 125%: rounds down", 120, screen(3840, 2160), 1.f, {405, 720}},
        {"144 dpi, 150%: rounds up", 144, screen(3840, 2160), 2.f, {810, 1440}},
        {"168 dpi, 175%", 168, screen(3840, 2160), 2.f, {810, 1440}},
        {"192 dpi, 200%, 4K", 192, screen(3840, 2160), 2.f, {810, 1440}},
        {"288 dpi, 300%, just fits a 4K screen", 288, screen(3840, 2160), 3.f, {1215, 2160}},
        {"288 dpi, 4K with a panel: lowered to 2", 288, screen(3840, 2112), 2.f, {810, 1440}},
        {"192 dpi on 1920 x 1080: lowered to 1", 192, screen(1920, 1080), 1.f, {405, 720}},
        {"192 dpi, 2560 x 1440 exactly", 192, screen(2560, 1440), 2.f, {810, 1440}},
        {"192 dpi, 2560 x 1440 less a panel", 192, screen(2560, 1392), 1.f, {405, 720}},
        {"1366 x 768 less a 48-pixel panel", 96, screen(1366, 720), 1.f, {405, 720}},
        {"1366 x 768 less two panels: shrunk", 96, screen(1366, 700), 700.f / 720.f, {393, 700}},
        {"800 x 480: shrunk to its height", 96, screen(800, 480), 480.f / 720.f, {270, 480}},
        {"800 x 480 at 192 dpi: shrunk all the same", 192, screen(800, 480), 480.f / 720.f, {270, 480}},
        {"a tall, narrow area: shrunk to its width", 96, screen(300, 1000), 300.f / 405.f, {300, 533}},
        {"an area of no size: as designed", 192, screen(0, 0), 1.f, {405, 720}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title);
        const WindowScale scale = windowScaleFor(c.dpi, c.area, Design);
        EXPECT_FLOAT_EQ(scale.factor, c.factor);
        EXPECT_EQ(scale.windowSize, c.window);
    }
}

TEST(WindowScale, ADpiNoScreenCouldHaveCountsAsOneHundredPercent)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    for (const double dpi : {0.0, -96.0, -192.0, 100000.0, nan, infinity})
    {
        SCOPED_TRACE(dpi);
        EXPECT_FALSE(isPlausibleDpi(dpi));
        // The value goes in without the check above, so windowScaleFor must turn it down by
        // itself. The area has room for three times the design, so the plain size cannot come from
        // lowering the scale to fit.
        const WindowScale scale = windowScaleFor(dpi, screen(3840, 2160), Design);
        EXPECT_EQ(scale.windowSize, Design);
    }
}

TEST(WindowScale, ReadsXftDpiAsXResourcesWriteIt)
{
    struct Case
    {
        const char* text;
        std::optional<double> dpi;
    };
    // A space on either side is accepted, but not letters after the number. The words nan and inf,
    // and 1e400, which is too large for a double, give no value, and neither do readable numbers
    // that are not plausible as a dpi.
    const std::vector<Case> cases = {
        {"192", 192.0},     {"96", 96.0},          {"144.5", 144.5},  {" 120", 120.0},  {"288 ", 288.0},
        {"", std::nullopt}, {"high", std::nullopt}, {"0", std::nullopt}, {"-96", std::nullopt},
        {"100000", std::nullopt}, {"96dpi", std::nullopt}, {"nan", std::nullopt}, {"inf", std::nullopt},
        {"1e400", std::nullopt},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(dpiFromText(c.text), c.dpi);
    }
}

TEST(WindowScale, TheUsableAreaIsTheWorkAreaOnTheMonitor)
{
    const sf::IntRect left(0, 0, 1920, 1080), right(1920, 0, 3840, 2160);
    EXPECT_EQ(usableArea(right, std::nullopt), right) << "no work area known";
    EXPECT_EQ(usableArea(screen(3840, 2160), sf::IntRect(0, 32, 3840, 2128)), sf::IntRect(0, 32, 3840, 2128));
    EXPECT_EQ(usableArea(right, sf::IntRect(0, 0, 5760, 2112)), sf::IntRect(1920, 0, 3840, 2112))
        << "a work area over both monitors";
    // The left monitor ends where x = 1920 begins, so the two areas only touch. With nothing in
    // common the whole monitor is used rather than an empty area.
    EXPECT_EQ(usableArea(left, sf::IntRect(1920, 0, 100, 100)), left) << "a work area on another monitor";
}

namespace
{
sf::Event mouseMoved(int x, int y)
{
    sf::Event event{};
    event.type = sf::Event::MouseMoved;
    event.mouseMove = {x, y};
    return event;
}

sf::Event leftPressed(int x, int y)
{
    sf::Event event{};
    event.type = sf::Event::MouseButtonPressed;
    event.mouseButton = {sf::Mouse::Left, x, y};
    return event;
}

// At twice the size the game's design would need a window taller than the test screen
// (800 x 800), on which every window of these tests lies whole, so that every pixel drawn can be
// read back: the canvas at 2x is tried on a design of its own, half that screen's width.
const sf::Vector2u SmallDesign(400, 360);

class ScaledWindow : public ::testing::Test
{
protected:
    // May be called again within a test: create replaces the window before it, and the canvas is
    // then built anew for the new size.
    void open(sf::Vector2u size, sf::Vector2u design = Design)
    {
        window.create(sf::VideoMode(size.x, size.y), "scale test", sf::Style::None);
        window.setPosition(sf::Vector2i(0, 0));
        canvas = std::make_unique<DesignCanvas>(window, design);
    }

    // Declared before the canvas, so that the canvas built on it is destroyed first.
    sf::RenderWindow window;
    std::unique_ptr<DesignCanvas> canvas;
};
} // namespace

TEST_F(ScaledWindow, MousePositionsArriveInDesignPixels)
{
    struct Case
    {
        const char* title;
        sf::Vector2u designSize;
        sf::Vector2u window;
        sf::Vector2i screen;
        sf::Vector2i design;
    };
    // The middle of the window pixel is what is scaled. At 270 x 480 a window pixel covers 1.5
    // design pixels, so 135 becomes 135.5 * 1.5 = 203.25 and lands on 203, where its left edge
    // would give 202. At 2x, 746 and 747 become 373.25 and 373.75, both 373.
    const std::vector<Case> cases = {
        {"2x: the car's right limit", SmallDesign, {800, 720}, {746, 720}, {373, 360}},
        {"2x: the other pixel of that block", SmallDesign, {800, 720}, {747, 721}, {373, 360}},
        {"2x: the window's last pixel", SmallDesign, {800, 720}, {799, 719}, {399, 359}},
        {"2x: its first", SmallDesign, {800, 720}, {0, 0}, {0, 0}},
        {"shrunk to 270 x 480: the last pixel", Design, {270, 480}, {269, 479}, {404, 719}},
        {"shrunk: the middle", Design, {270, 480}, {135, 240}, {203, 360}},
        {"as designed: unchanged", Design, {405, 720}, {373, 360}, {373, 360}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title);
        open(c.window, c.designSize);
        const sf::Event moved = canvas->inDesignPixels(mouseMoved(c.screen.x, c.screen.y));
        EXPECT_EQ(sf::Vector2i(moved.mouseMove.x, moved.mouseMove.y), c.design);
        const sf::Event pressed = canvas->inDesignPixels(leftPressed(c.screen.x, c.screen.y));
        EXPECT_EQ(sf::Vector2i(pressed.mouseButton.x, pressed.mouseButton.y), c.design);
        EXPECT_EQ(pressed.mouseButton.button, sf::Mouse::Left);
    }
}

TEST_F(ScaledWindow, KeysPassUnchanged)
{
    // At twice the size positions do change, so a key that comes back the same was really left
    // alone.
    open(SmallDesign * 2u, SmallDesign);
    const sf::Event key = testing_support::keyPressed(sf::Keyboard::Escape);
    const sf::Event passed = canvas->inDesignPixels(key);
    EXPECT_EQ(passed.type, sf::Event::KeyPressed);
    EXPECT_EQ(passed.key.code, sf::Keyboard::Escape);
}

TEST_F(ScaledWindow, AtTwiceTheSizeEveryDesignPixelIsATwoByTwoBlockOfItsColour)
{
    const sf::Vector2u size = SmallDesign * 2u;
    open(size, SmallDesign);
    // Edges off the pixel grid, where a scaled drawing would smear: one design pixel each.
    sf::RectangleShape bar(sf::Vector2f(3.5f, 7.25f));
    bar.setPosition(10.5f, 20.25f);
    bar.setFillColor(sf::Color(200, 40, 90));
    sf::RenderTarget& target = canvas->target();
    // The target has the design's size although the window is twice that, so the drawing goes to a
    // picture of its own.
    ASSERT_EQ(target.getSize(), SmallDesign);
    target.clear(sf::Color::Black);
    target.draw(bar);
    canvas->layOverWindow();
    // Read only after layOverWindow, because a render texture's drawing is complete only once
    // display has been called on it, which this test does not do itself. The cast throws if the
    // target is not a render texture.
    const sf::Image design = dynamic_cast<sf::RenderTexture&>(target).getTexture().copyToImage();
    const sf::Image shot = testing_support::capture(window);
    ASSERT_EQ(shot.getSize(), size);
    int inked = 0;
    for (unsigned y = 0; y < size.y; ++y)
        for (unsigned x = 0; x < size.x; ++x)
        {
            // Whole-number division gives both pixels of a pair the same design pixel: 20 / 2 and
            // 21 / 2 are both 10.
            const sf::Color wanted = design.getPixel(x / 2, y / 2);
            ASSERT_EQ(shot.getPixel(x, y), wanted) << "screen pixel " << x << "," << y;
            inked += wanted != sf::Color::Black;
        }
    // Counted in screen pixels, four to a design pixel, so 128 stands for 32 design pixels, as in
    // 4 columns of 8. Without this an all-black picture would pass the loop above.
    EXPECT_GE(inked, 4 * 4 * 8) << "the bar was drawn";
}
