// The picture in a window of any size: where it lies, how window positions map into it, and
// what a window the system has resized shows.
#include "view/DesignCanvas.hpp"
#include "view/DesignSize.hpp"

#include "TestSupport.hpp"

#include <SFML/Graphics/RectangleShape.hpp>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

namespace sf
{
// Positions in the failure messages as numbers, not bytes.
void PrintTo(const Vector2i& position, std::ostream* out)
{
    *out << position.x << "," << position.y;
}
} // namespace sf

namespace
{
const sf::Vector2u Design = DesignSize;

struct PlaceCase
{
    const char* title;
    sf::Vector2u window;
    unsigned wholeScale;
    sf::IntRect area;
};
} // namespace

TEST(PicturePlace, LargestWholeScaleThatFitsCentredElseShrunkAsAWhole)
{
    const std::vector<PlaceCase> cases = {
        {"the design's size", {405, 720}, 1, {0, 0, 405, 720}},
        {"the window at 200%", {810, 1440}, 2, {0, 0, 810, 1440}},
        {"a tile of 900 x 1600", {900, 1600}, 2, {45, 80, 810, 1440}},
        {"a square: 1, bars on every side", {1000, 1000}, 1, {297, 140, 405, 720}},
        {"a 4K output: 3", {3840, 2160}, 3, {1312, 0, 1215, 2160}},
        {"a 1280 x 720 output", {1280, 720}, 1, {437, 0, 405, 720}},
        {"a pixel short of 2", {809, 1440}, 1, {202, 360, 405, 720}},
        {"300 x 300: shrunk to its height", {300, 300}, 0, {66, 0, 168, 300}},
        {"a pixel short of 1: shrunk to its width", {404, 720}, 0, {0, 1, 404, 718}},
        {"the game's 800 x 480 window: filled", {270, 480}, 0, {0, 0, 270, 480}},
        {"the game's window on 1366 x 700: filled", {393, 700}, 0, {0, 0, 393, 700}},
        {"the game's window on 300 x 1000: filled", {300, 533}, 0, {0, 0, 300, 533}},
        {"no window", {0, 0}, 0, {0, 0, 0, 0}},
    };
    for (const PlaceCase& c : cases)
    {
        SCOPED_TRACE(c.title);
        const PicturePlace place = picturePlaceIn(c.window, Design);
        EXPECT_EQ(place.wholeScale, c.wholeScale);
        EXPECT_EQ(place.area, c.area);
    }
}

TEST(PicturePlace, AWindowPixelMapsToTheDesignPixelUnderItsMiddleAndTheBarsLieOutside)
{
    struct Case
    {
        const char* title;
        sf::Vector2u window;
        sf::Vector2i windowPixel;
        sf::Vector2i design;
    };
    const std::vector<Case> cases = {
        {"900 x 1600: the picture's first pixel", {900, 1600}, {45, 80}, {0, 0}},
        {"900 x 1600: the other pixel of its block", {900, 1600}, {46, 81}, {0, 0}},
        {"900 x 1600: the car's right limit", {900, 1600}, {45 + 746, 80 + 720}, {373, 360}},
        {"900 x 1600: the picture's last pixel", {900, 1600}, {854, 1519}, {404, 719}},
        {"900 x 1600: the left bar", {900, 1600}, {44, 800}, {-1, 360}},
        {"900 x 1600: the right bar", {900, 1600}, {855, 800}, {405, 360}},
        {"900 x 1600: the bar above", {900, 1600}, {450, 79}, {202, -1}},
        {"900 x 1600: the window's corner", {900, 1600}, {0, 0}, {-23, -40}},
        {"1000 x 1000: the picture's first pixel", {1000, 1000}, {297, 140}, {0, 0}},
        {"1000 x 1000: the bar below", {1000, 1000}, {500, 860}, {203, 720}},
        {"300 x 300: the middle", {300, 300}, {150, 150}, {203, 361}},
        {"300 x 300: the picture's last column", {300, 300}, {233, 0}, {403, 1}},
        {"300 x 300: the right bar", {300, 300}, {234, 0}, {406, 1}},
        {"300 x 300: the left bar", {300, 300}, {65, 0}, {-2, 1}},
        {"as designed: itself", {405, 720}, {373, 360}, {373, 360}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(designPixelAt(c.windowPixel, picturePlaceIn(c.window, Design), Design), c.design);
    }
}

namespace
{
sf::Event resized(unsigned width, unsigned height)
{
    sf::Event event{};
    event.type = sf::Event::Resized;
    event.size = {width, height};
    return event;
}

// Every kind of event that carries a position, at `at`.
std::vector<sf::Event> positionedEvents(sf::Vector2i at)
{
    std::vector<sf::Event> events(8);
    events[0].type = sf::Event::MouseMoved;
    events[0].mouseMove = {at.x, at.y};
    events[1].type = sf::Event::MouseButtonPressed;
    events[1].mouseButton = {sf::Mouse::Left, at.x, at.y};
    events[2].type = sf::Event::MouseButtonReleased;
    events[2].mouseButton = {sf::Mouse::Left, at.x, at.y};
    events[3].type = sf::Event::MouseWheelMoved;
    events[3].mouseWheel = {1, at.x, at.y};
    events[4].type = sf::Event::MouseWheelScrolled;
    events[4].mouseWheelScroll = {sf::Mouse::VerticalWheel, 1.f, at.x, at.y};
    events[5].type = sf::Event::TouchBegan;
    events[5].touch = {0, at.x, at.y};
    events[6].type = sf::Event::TouchMoved;
    events[6].touch = {0, at.x, at.y};
    events[7].type = sf::Event::TouchEnded;
    events[7].touch = {0, at.x, at.y};
    return events;
}

sf::Vector2i positionOf(const sf::Event& event)
{
    switch (event.type)
    {
    case sf::Event::MouseMoved:
        return {event.mouseMove.x, event.mouseMove.y};
    case sf::Event::MouseButtonPressed:
    case sf::Event::MouseButtonReleased:
        return {event.mouseButton.x, event.mouseButton.y};
    case sf::Event::MouseWheelMoved:
        return {event.mouseWheel.x, event.mouseWheel.y};
    case sf::Event::MouseWheelScrolled:
        return {event.mouseWheelScroll.x, event.mouseWheelScroll.y};
    default:
        return {event.touch.x, event.touch.y};
    }
}

// The colour of design pixel `at` of `drawn` where it and its eight neighbours are all of it:
// a window pixel whose middle lies on it shows that colour exactly, however the picture is
// smoothed as it shrinks.
std::optional<sf::Color> unblended(const sf::Image& drawn, const sf::Vector2i& at)
{
    const sf::Vector2u size = drawn.getSize();
    if (at.x < 1 || at.y < 1 || at.x + 1 >= static_cast<int>(size.x) || at.y + 1 >= static_cast<int>(size.y))
        return std::nullopt;
    const sf::Color colour = drawn.getPixel(static_cast<unsigned>(at.x), static_cast<unsigned>(at.y));
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (drawn.getPixel(static_cast<unsigned>(at.x + dx), static_cast<unsigned>(at.y + dy)) != colour)
                return std::nullopt;
    return colour;
}

// A window size, and where the picture must lie in it.
struct PictureCase
{
    sf::Vector2u window;
    unsigned wholeScale;
    sf::IntRect area;
};

class CanvasWindow : public ::testing::Test
{
protected:
    void open(const sf::Vector2u& size, const sf::Vector2u& design)
    {
        window.create(sf::VideoMode(size.x, size.y), "canvas test", sf::Style::None);
        window.setPosition(sf::Vector2i(0, 0));
        canvas = std::make_unique<DesignCanvas>(window, design);
    }

    // Has the window system resize the window and waits for its event, which the canvas takes
    // as the frame loop does. OpenGL draws at the window's new size from the frame after the
    // one shown then.
    void resizeTo(const sf::Vector2u& size)
    {
        window.setSize(size);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        sf::Event event;
        while (std::chrono::steady_clock::now() < deadline)
            if (canvas->pollEvent(event) && event.type == sf::Event::Resized && event.size.width == size.x &&
                event.size.height == size.y)
            {
                window.display();
                return;
            }
        FAIL() << "no resize to " << size.x << " x " << size.y;
    }

    // The picture of a small design of the game's shape (so that its scaled windows stay on the
    // test screen) in each window in turn: at its place, in whole blocks or shrunk, black around.
    void showsThePictureInEach(const std::vector<PictureCase>& cases)
    {
        const sf::Vector2u design(81, 144);
        const sf::Color ground(30, 60, 30);
        // Edges off the pixel grid, where a drawing scaled by the window would smear.
        sf::RectangleShape bar(sf::Vector2f(3.5f, 7.25f));
        bar.setPosition(10.5f, 20.25f);
        bar.setFillColor(sf::Color(200, 40, 90));

        open(design, design);
        for (const PictureCase& c : cases)
        {
            SCOPED_TRACE(::testing::Message() << c.window.x << " x " << c.window.y);
            resizeTo(c.window);
            ASSERT_EQ(canvas->place().area, c.area);
            sf::RenderTarget& target = canvas->target();
            ASSERT_EQ(target.getView().getSize(), sf::Vector2f(design));
            target.clear(ground);
            target.draw(bar);
            const bool straight = &target == &window;
            // The picture as drawn in design pixels: the window's before it is laid over itself, the
            // picture's once it is finished.
            const sf::Image drawnStraight = straight ? testing_support::capture(window) : sf::Image();
            canvas->layOverWindow();
            const sf::Image drawn =
                straight ? drawnStraight : dynamic_cast<sf::RenderTexture&>(target).getTexture().copyToImage();
            const sf::Image shot = testing_support::capture(window);
            ASSERT_EQ(shot.getSize(), c.window);
            unsigned exactBarPixels = 0; // of the shrunk picture: the bar's, where no smoothing blends it
            for (unsigned y = 0; y < c.window.y; ++y)
                for (unsigned x = 0; x < c.window.x; ++x)
                {
                    const sf::Vector2i inPicture(static_cast<int>(x) - c.area.left, static_cast<int>(y) - c.area.top);
                    const sf::Color seen = shot.getPixel(x, y);
                    if (!c.area.contains(static_cast<int>(x), static_cast<int>(y)))
                    {
                        ASSERT_EQ(seen, sf::Color::Black) << "the bar at " << x << "," << y;
                    }
                    else if (c.wholeScale > 0)
                    {
                        ASSERT_EQ(seen, drawn.getPixel(static_cast<unsigned>(inPicture.x) / c.wholeScale,
                                                       static_cast<unsigned>(inPicture.y) / c.wholeScale))
                            << "the picture at " << x << "," << y;
                    }
                    else if (const auto colour = unblended(drawn, designPixelAt({static_cast<int>(x), static_cast<int>(y)},
                                                                               canvas->place(), design)))
                    {
                        ASSERT_EQ(seen, *colour) << "the shrunk picture at " << x << "," << y;
                        exactBarPixels += *colour == bar.getFillColor() ? 1 : 0;
                    }
                    else
                    {
                        ASSERT_NE(seen, sf::Color::Black) << "the shrunk picture at " << x << "," << y;
                    }
                }
            if (c.wholeScale == 0)
            {
                EXPECT_GT(exactBarPixels, 0u) << "the bar is nowhere in the shrunk picture where it must show whole";
            }
            window.display();
        }
    }

    sf::RenderWindow window;
    std::unique_ptr<DesignCanvas> canvas;
};
} // namespace

TEST_F(CanvasWindow, EveryPositionArrivesInDesignPixelsThroughThePicturesPlace)
{
    struct Case
    {
        const char* title;
        sf::Vector2u window;
        sf::Vector2i windowPixel;
        sf::Vector2i design;
    };
    // The window opens at 405 x 720; each case's window size comes as the window system's resize.
    const std::vector<Case> cases = {
        {"resized to 900 x 1600: the car's right limit", {900, 1600}, {791, 800}, {373, 360}},
        {"resized to 900 x 1600: the left bar", {900, 1600}, {20, 800}, {-13, 360}},
        {"resized to 1000 x 1000: the picture's corner", {1000, 1000}, {297, 140}, {0, 0}},
        {"resized to 300 x 300: the right bar", {300, 300}, {234, 0}, {406, 1}},
        {"back to the design's size: itself", {405, 720}, {373, 360}, {373, 360}},
    };
    open(Design, Design);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title);
        const sf::Event resize = canvas->followWindowEvent(resized(c.window.x, c.window.y));
        EXPECT_EQ(resize.type, sf::Event::Resized);
        EXPECT_EQ(resize.size.width, c.window.x);
        for (const sf::Event& event : positionedEvents(c.windowPixel))
        {
            SCOPED_TRACE(event.type);
            const sf::Event taken = canvas->followWindowEvent(event);
            EXPECT_EQ(taken.type, event.type);
            EXPECT_EQ(positionOf(taken), c.design);
        }
    }
    const sf::Event key = canvas->followWindowEvent(testing_support::keyPressed(sf::Keyboard::Escape));
    EXPECT_EQ(key.type, sf::Event::KeyPressed);
    EXPECT_EQ(key.key.code, sf::Keyboard::Escape);
}

TEST_F(CanvasWindow, AResizedWindowShowsThePictureInWholeBlocksAtItsPlaceAndBlackAround)
{
    showsThePictureInEach({
        {{300, 500}, 3, {28, 34, 243, 432}},
        {{200, 200}, 1, {59, 28, 81, 144}},
        {{162, 288}, 2, {0, 0, 162, 288}},
        {{81, 144}, 1, {0, 0, 81, 144}},
    });
}

// Smoothed as it shrinks: where a design pixel and its neighbours are of one colour, the window
// shows exactly that colour at its place.
TEST_F(CanvasWindow, ASmallerWindowShowsThePictureShrunkAtItsPlaceAndBlackAround)
{
    showsThePictureInEach({{{60, 100}, 0, {2, 0, 56, 100}}});
}
