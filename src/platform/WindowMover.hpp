#pragma once

#include <SFML/System/Vector2.hpp>

#include <memory>
#include <string>

// Moves the game's window to its place as soon as the window system has it, from a thread of
// its own, while SFML is still creating it. SFML 2.5 puts a new window at
// y = (screen width - window height) / 2, below the bottom of a wide screen, and then waits
// for it to be seen: without a window manager, for ever. Whether the move comes before the
// window is first shown depends on the window system's timing, which the mover cannot promise;
// SFML's wait, though, ends only once the moved window is seen.
//
// Create it just before the game window and keep it until the window is open. Only a new
// top-level window of `size` titled `title` that this process made is moved, never another
// program's of the same title and size: the X server names the process behind a window through
// its X-Resource extension. Where it cannot (no X-Resource, or a display on another machine),
// title and size alone decide, so that the game's window is still placed. The watch has
// a connection of its own and takes its errors there: a window gone before the move is passed
// over, and a window system gone ends the watch; what then becomes of the game is SFML's to say.
class WindowMover
{
public:
    WindowMover(const sf::Vector2i& position, const sf::Vector2u& size, const std::string& title);
    ~WindowMover();
    WindowMover(const WindowMover&) = delete;
    WindowMover& operator=(const WindowMover&) = delete;

private:
    struct Watch;
    std::unique_ptr<Watch> watch;
};
