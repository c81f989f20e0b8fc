/*
 * Gives the game one surface of the design's size to draw on and mouse positions to match. The
 * constructor chooses between drawing straight into the window, drawing through an off-screen
 * picture, and scaling by the window's view; target() and layOverWindow() follow that choice by
 * testing whether a picture exists. The window's size is read once, at construction, so scaling
 * and mouse conversion use the same numbers.
 */
#include "app/DesignCanvas.hpp"

#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/View.hpp>

#include <cmath>

namespace
{
sf::FloatRect wholeOf(const sf::Vector2u& size)
{
    return {0.f, 0.f, static_cast<float>(size.x), static_cast<float>(size.y)};
}
} // namespace

DesignCanvas::DesignCanvas(sf::RenderWindow& window, const sf::Vector2u& designSize)
    : window(window), designSize(designSize), windowSize(window.getSize())
{
    if (windowSize == designSize)
        return;
    picture = std::make_unique<sf::RenderTexture>();
    if (!picture->create(designSize.x, designSize.y))
    {
        // No picture to draw into (an OpenGL without framebuffers): the window's own view
        // scales the drawing instead, softer, but the game is still whole and in its place.
        picture.reset();
        window.setView(sf::View(wholeOf(designSize)));
        return;
    }
    // A 1280x720 design in a 2560x1440 window leaves no remainder, so smoothing is off; 1920x1080
    // leaves 640 and 360, so it is on.
    const bool wholeNumberScale = windowSize.x % designSize.x == 0 && windowSize.y % designSize.y == 0;
    picture->setSmooth(!wholeNumberScale);
}

bool DesignCanvas::pollEvent(sf::Event& event)
{
    if (!window.pollEvent(event))
        return false;
    event = inDesignPixels(event);
    return true;
}

sf::RenderTarget& DesignCanvas::target()
{
    if (picture)
        return *picture;
    return window;
}

void DesignCanvas::display()
{
    layOverWindow();
    window.display();
}

void DesignCanvas::layOverWindow()
{
    if (!picture)
        return;
    // SFML needs the picture finished before its texture is read.
    picture->display();
    sf::Sprite frame(picture->getTexture());
    frame.setScale(static_cast<float>(windowSize.x) / static_cast<float>(designSize.x),
                   static_cast<float>(windowSize.y) / static_cast<float>(designSize.y));
    window.draw(frame); // covers the whole window: nothing to clear
}

sf::Vector2i DesignCanvas::toDesign(int x, int y) const
{
    // The design pixel under the screen pixel's centre.
    const auto along = [](int screen, unsigned screenLength, unsigned designLength) {
        // With 1280 design pixels across 1920 screen pixels, 3 gives floor(3.5 * 1280 / 1920) = 2.
        // Just outside the window, -1 gives floor(-0.33) = -1, where a plain cast would give 0.
        return static_cast<int>(std::floor((screen + 0.5) * designLength / screenLength));
    };
    return {along(x, windowSize.x, designSize.x), along(y, windowSize.y, designSize.y)};
}

sf::Event DesignCanvas::inDesignPixels(sf::Event event) const
{
    // Compares sizes instead of testing for a picture, because the fallback view scales the
    // drawing too.
    if (windowSize == designSize)
        return event;
    const auto convert = [this](int& x, int& y) {
        const sf::Vector2i design = toDesign(x, y);
        x = design.x;
        y = design.y;
    };
    switch (event.type)
    {
    case sf::Event::MouseMoved:
        convert(event.mouseMove.x, event.mouseMove.y);
        break;
    case sf::Event::MouseButtonPressed:
    case sf::Event::MouseButtonReleased:
        convert(event.mouseButton.x, event.mouseButton.y);
        break;
    case sf::Event::MouseWheelScrolled:
        convert(event.mouseWheelScroll.x, event.mouseWheelScroll.y);
        break;
    case sf::Event::TouchBegan:
    case sf::Event::TouchMoved:
    case sf::Event::TouchEnded:
        convert(event.touch.x, event.touch.y);
        break;
    default:
        break;
    }
    return event;
}
