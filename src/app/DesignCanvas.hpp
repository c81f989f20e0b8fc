#pragma once

#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/Event.hpp>

#include <memory>

// Where the game draws its frames, in design pixels, whatever the window's size on the screen.
// A window of the design's size is drawn into directly, as it always was. A larger or smaller
// one gets each frame drawn first into a picture of the design's size, which is then laid over
// the whole window: at a whole-number scale without smoothing, so that every design pixel,
// text included, is a block of screen pixels of one colour; below 1, smoothed, shrunk as a
// whole. The window system's mouse positions are turned into design pixels here, before any
// scene sees them.
class DesignCanvas
{
public:
    DesignCanvas(sf::RenderWindow& window, const sf::Vector2u& designSize);
    DesignCanvas(const DesignCanvas&) = delete;
    DesignCanvas& operator=(const DesignCanvas&) = delete;

    // The window's next event, its mouse position in design pixels (as inDesignPixels).
    bool pollEvent(sf::Event& event);
    // Where this frame is drawn.
    sf::RenderTarget& target();
    // Puts the frame drawn into target() on the screen: lays it over the window, then shows it.
    void display();
    // Lays the frame drawn into target() over the window, not yet shown.
    void layOverWindow();
    // `event` with its mouse position in design pixels.
    sf::Event inDesignPixels(sf::Event event) const;

private:
    sf::Vector2i toDesign(int x, int y) const;

    sf::RenderWindow& window;
    const sf::Vector2u designSize;
    const sf::Vector2u windowSize;
    // Only where the window is not of the design's size.
    std::unique_ptr<sf::RenderTexture> picture;
};
