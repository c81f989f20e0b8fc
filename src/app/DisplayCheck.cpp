/*
 * Connects to the X server that DISPLAY names and keeps either the open connection or the reason
 * there is none.
 */
#include "app/DisplayCheck.hpp"

#ifndef _WIN32 // Windows: DisplayCheckWindows.cpp

#include <X11/Xlib.h>

#include <cstdlib>

struct DisplayCheck::Connection
{
    explicit Connection(::Display* display) : display(display) {}
    ~Connection() { XCloseDisplay(display); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    ::Display* const display;
};

DisplayCheck::DisplayCheck()
{
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0')
    {
        reason = "the DISPLAY environment variable is not set";
        return;
    }
    ::Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
    {
        reason = std::string("cannot connect to X display \"") + name + "\"";
        return;
    }
    connection = std::make_unique<Connection>(display);
}

// Defined here, where Connection is complete, because unique_ptr cannot delete an incomplete type.
DisplayCheck::~DisplayCheck() = default;

void DisplayCheck::release()
{
    // Does nothing after a failed check or an earlier release, the pointer being null already.
    connection.reset();
}

#endif
