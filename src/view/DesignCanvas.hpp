#pragma once

#include "view/PicturePlace.hpp"

#include <SFML/Graphics/RenderTexture.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/VertexArray.hpp>
#include <SFML/Window/Event.hpp>

#include <memory>
#include <optional>

// Where the game draws its frames, in design pixels, whatever the window's size on the screen.
// A window of the design's size is drawn into directly, as it always was. Any other gets each
// frame drawn first into a picture of the design's size, which is then laid over the window at
// its place (see picturePlaceIn): without smoothing at a whole scale, smoothed where shrunk.
// The place follows the window's size, on start and whenever the window system changes it; the
// same place turns the window system's mouse, wheel and touch positions into design pixels
// before any scene sees them, so the two cannot drift apart.
class DesignCanvas
{
public:
    DesignCanvas(sf::RenderWindow& window, const sf::Vector2u& designSize);
    DesignCanvas(const DesignCanvas&) = delete;
    DesignCanvas& operator=(const DesignCanvas&) = delete;

    // The window's next event, as followWindowEvent() leaves it. After the window system has changed the
    // window's size, the next is a mouse move at the pointer's place now, where it lies in the
    // window, so that hover and press follow the picture.
    bool pollEvent(sf::Event& event);
    // An event of the window's: a resize moves the picture to the window's new size first; the
    // event comes back with its position in design pixels (as inDesignPixels).
    sf::Event followWindowEvent(const sf::Event& event);
    // Where this frame is drawn.
    sf::RenderTarget& target();
    // Puts the frame drawn into target() on the screen: lays it over the window, then shows it.
    void display();
    // Lays the frame drawn into target() over the window, not yet shown.
    void layOverWindow();
    // `event` with its mouse, wheel or touch position in design pixels.
    sf::Event inDesignPixels(sf::Event event) const;
    // Where the picture lies in the window now.
    const PicturePlace& place() const { return picturePlace; }

private:
    void fitTo(const sf::Vector2u& windowSize);
    // A mouse move at the pointer's place now, in design pixels; none with the pointer away from the window.
    std::optional<sf::Event> pointerMove() const;
    void fitWithoutPicture();
    void placeFrame();
    void fillBars();

    sf::RenderWindow& window;
    const sf::Vector2u designSize;
    sf::Vector2u windowSize;
    PicturePlace picturePlace;
    // Made the first time the window is not of the design's size, and kept.
    std::unique_ptr<sf::RenderTexture> picture;
    bool noPicture = false;       // an OpenGL without framebuffers: the window's view scales instead
    bool drawIntoPicture = false; // this frame goes into the picture, not straight into the window
    bool pointerMoveDue = false;  // the window system has just changed the window's size
    sf::Sprite frame;       // the picture at its place in the window
    sf::VertexArray bars;   // the window around the picture, black
};
