#include "view/DesignCanvas.hpp"

#include <SFML/Graphics/View.hpp>
#include <SFML/Window/Mouse.hpp>

namespace
{
sf::FloatRect wholeOf(const sf::Vector2u& size)
{
    return {0.f, 0.f, static_cast<float>(size.x), static_cast<float>(size.y)};
}

void addRectangle(sf::VertexArray& vertices, float left, float top, float right, float bottom)
{
    if (right <= left || bottom <= top)
        return;
    const sf::Vector2f corners[] = {{left, top}, {right, top}, {right, bottom},
                                    {left, top}, {right, bottom}, {left, bottom}};
    for (const sf::Vector2f& corner : corners)
        vertices.append(sf::Vertex(corner, sf::Color::Black));
}
} // namespace

DesignCanvas::DesignCanvas(sf::RenderWindow& window, const sf::Vector2u& designSize)
    : window(window), designSize(designSize), bars(sf::Triangles)
{
    fitTo(window.getSize());
}

void DesignCanvas::fitTo(const sf::Vector2u& newSize)
{
    windowSize = newSize;
    picturePlace = picturePlaceIn(windowSize, designSize);
    // A window of no size (hidden by some window systems) shows nothing in any view, and has no
    // place to fit one to: the views stay as they were until it has a size again.
    if (windowSize.x == 0 || windowSize.y == 0)
        return;
    // SFML keeps a window's view when the window changes size, which would stretch the drawing.
    window.setView(sf::View(wholeOf(windowSize)));
    if (windowSize == designSize || noPicture)
        return fitWithoutPicture();
    if (!picture)
    {
        picture = std::make_unique<sf::RenderTexture>();
        if (!picture->create(designSize.x, designSize.y))
        {
            picture.reset();
            noPicture = true;
            return fitWithoutPicture();
        }
    }
    picture->setSmooth(picturePlace.wholeScale == 0);
    placeFrame();
    fillBars();
}

void DesignCanvas::fitWithoutPicture()
{
    drawIntoPicture = false;
    if (windowSize == designSize)
        return;
    // No picture to draw into (an OpenGL without framebuffers): the window's own view scales
    // the drawing into the picture's place instead, softer, but the game is still whole; the
    // frame's clear blackens the bars.
    sf::View view(wholeOf(designSize));
    const sf::IntRect& area = picturePlace.area;
    view.setViewport({static_cast<float>(area.left) / static_cast<float>(windowSize.x),
                      static_cast<float>(area.top) / static_cast<float>(windowSize.y),
                      static_cast<float>(area.width) / static_cast<float>(windowSize.x),
                      static_cast<float>(area.height) / static_cast<float>(windowSize.y)});
    window.setView(view);
}

void DesignCanvas::placeFrame()
{
    drawIntoPicture = true;
    const sf::IntRect& area = picturePlace.area;
    frame.setTexture(picture->getTexture(), true);
    frame.setPosition(static_cast<float>(area.left), static_cast<float>(area.top));
    frame.setScale(static_cast<float>(area.width) / static_cast<float>(designSize.x),
                   static_cast<float>(area.height) / static_cast<float>(designSize.y));
}

void DesignCanvas::fillBars()
{
    // The window around the picture, as up to four rectangles: whole-height strips left and
    // right, and above and below the picture between them.
    const sf::IntRect& area = picturePlace.area;
    const auto left = static_cast<float>(area.left);
    const auto top = static_cast<float>(area.top);
    const auto right = static_cast<float>(area.left + area.width);
    const auto bottom = static_cast<float>(area.top + area.height);
    const auto width = static_cast<float>(windowSize.x);
    const auto height = static_cast<float>(windowSize.y);
    bars.clear();
    addRectangle(bars, 0.f, 0.f, left, height);
    addRectangle(bars, right, 0.f, width, height);
    addRectangle(bars, left, 0.f, right, top);
    addRectangle(bars, left, bottom, right, height);
}

bool DesignCanvas::pollEvent(sf::Event& event)
{
    if (pointerMoveDue)
    {
        pointerMoveDue = false;
        if (const auto move = pointerMove())
        {
            event = *move;
            return true;
        }
    }
    if (!window.pollEvent(event))
        return false;
    const sf::Vector2u sizeBefore = windowSize;
    event = followWindowEvent(event);
    // The window system moves the picture away from a resting pointer without a MotionNotify:
    // the scenes learn where the pointer now lies in it before any click of the pointer's.
    pointerMoveDue = event.type == sf::Event::Resized && windowSize != sizeBefore;
    return true;
}

std::optional<sf::Event> DesignCanvas::pointerMove() const
{
    const sf::Vector2i pointer = sf::Mouse::getPosition(window);
    const sf::IntRect wholeWindow(0, 0, static_cast<int>(windowSize.x), static_cast<int>(windowSize.y));
    // Away from the window the game hears of no pointer, as before the resize.
    if (!wholeWindow.contains(pointer))
        return std::nullopt;
    sf::Event move{};
    move.type = sf::Event::MouseMoved;
    move.mouseMove = {pointer.x, pointer.y};
    return inDesignPixels(move);
}

sf::Event DesignCanvas::followWindowEvent(const sf::Event& event)
{
    if (event.type == sf::Event::Resized)
        fitTo({event.size.width, event.size.height});
    return inDesignPixels(event);
}

sf::RenderTarget& DesignCanvas::target()
{
    if (drawIntoPicture)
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
    if (!drawIntoPicture)
        return;
    picture->display();
    // The picture is opaque and so are the bars: written over what the window held, not blended
    // with it, which spares the renderer reading the window back (a software one above all).
    const sf::RenderStates replace(sf::BlendNone);
    if (bars.getVertexCount() > 0)
        window.draw(bars, replace);
    window.draw(frame, replace); // with the bars it covers the whole window: nothing to clear
}

sf::Event DesignCanvas::inDesignPixels(sf::Event event) const
{
    if (windowSize == designSize)
        return event;
    const auto convert = [this](int& x, int& y) {
        const sf::Vector2i design = designPixelAt({x, y}, picturePlace, designSize);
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
    case sf::Event::MouseWheelMoved:
        convert(event.mouseWheel.x, event.mouseWheel.y);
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
