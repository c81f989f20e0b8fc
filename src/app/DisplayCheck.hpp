#pragma once

#include <memory>
#include <string>

// SFML aborts the process when it cannot reach the X server, and on Windows crashes when it
// gets no OpenGL context for a window, so the game asks first.
// On X11 the check's connection is held until the game window has its own: an X server in its
// default configuration resets when its last client leaves, and refuses connections while
// it does, so letting go in between would make SFML abort after all.
class DisplayCheck
{
public:
    DisplayCheck();
    ~DisplayCheck();
    DisplayCheck(const DisplayCheck&) = delete;
    DisplayCheck& operator=(const DisplayCheck&) = delete;

    // Empty when a display is open, otherwise the reason there is none.
    const std::string& failure() const { return reason; }

    // Lets the connection go; call once the game window is open.
    void release();

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
    std::string reason;
};
