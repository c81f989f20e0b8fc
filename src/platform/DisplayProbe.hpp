#pragma once

#include <SFML/Graphics/Rect.hpp>

#include <memory>
#include <optional>
#include <string>

// What the game learns of the display before it opens its window: whether a window can open at
// all (SFML aborts when it cannot reach the X server, and crashes where there is no OpenGL for a
// window, on X11 and on Windows), and the monitor, scale and work area the window is fitted to.
// On X11 the probe's connection is held until the game window has its own: an X server in its
// default configuration resets when its last client leaves and refuses connections while it
// does, so letting go in between would make SFML abort after all.
class DisplayProbe
{
public:
    DisplayProbe();
    ~DisplayProbe();
    DisplayProbe(const DisplayProbe&) = delete;
    DisplayProbe& operator=(const DisplayProbe&) = delete;

    // Empty when the game window can be opened, otherwise the reason it cannot.
    const std::string& failure() const { return reason; }

    // The colour depth the window asks for: the screen's own where it is below 32 bits, as
    // a window of another depth than the screen's may be refused there.
    unsigned bitsPerPixel() const { return depth; }

    // The area of the monitor the window goes on (see monitorForWindow), in screen pixels; the
    // whole screen where the system lists no monitors.
    const sf::IntRect& monitor() const { return chosenMonitor; }

    // The desktop's scale, in dots per inch (96 is 100%), where the desktop gives one.
    const std::optional<double>& desktopDpi() const { return dpi; }

    // The part of the window's monitor that windows may use, clear of the desktop's panels, in
    // screen pixels, where the desktop says (see workAreaOn).
    const std::optional<sf::IntRect>& workArea() const { return usableArea; }

    // Lets the connection go; call once the game window is open.
    void release();

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
    std::string reason;
    unsigned depth = 32;
    sf::IntRect chosenMonitor;
    std::optional<double> dpi;
    std::optional<sf::IntRect> usableArea;
};
