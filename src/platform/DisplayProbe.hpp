#pragma once

#include <SFML/Graphics/Rect.hpp>

#include <memory>
#include <optional>
#include <string>

// SFML aborts the process when it cannot reach the X server, crashes when the server has no
// OpenGL for a window, and on Windows crashes when it gets no OpenGL context for a window, so
// the game asks first. It also learns here what the window should ask for and which monitor
// it goes on. On X11 the check's connection is held until the game window has its own: an X
// server in its default configuration resets when its last client leaves, and refuses
// connections while it does, so letting go in between would make SFML abort after all.
class DisplayCheck
{
public:
    DisplayCheck();
    ~DisplayCheck();
    DisplayCheck(const DisplayCheck&) = delete;
    DisplayCheck& operator=(const DisplayCheck&) = delete;

    // Empty when the game window can be opened, otherwise the reason it cannot.
    const std::string& failure() const { return reason; }

    // The colour depth the window asks for: the screen's own where it is below 32 bits, as
    // a window of another depth than the screen's may be refused there.
    unsigned bitsPerPixel() const { return depth; }

    // The area of the monitor the window goes on (see monitorForWindow), in screen pixels,
    // where the system lists monitors.
    const std::optional<sf::IntRect>& monitor() const { return chosenMonitor; }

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
    std::optional<sf::IntRect> chosenMonitor;
    std::optional<double> dpi;
    std::optional<sf::IntRect> usableArea;
};
