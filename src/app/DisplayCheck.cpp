#include "app/DisplayCheck.hpp"

#ifndef _WIN32 // Windows: DisplayCheckWindows.cpp

#include <X11/Xlib.h>

#include <cstdlib>

std::string whyNoDisplay()
{
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0')
        return "the DISPLAY environment variable is not set";
    ::Display* display = XOpenDisplay(nullptr);
    if (display == nullptr)
        return std::string("cannot connect to X display \"") + name + "\"";
    XCloseDisplay(display);
    return {};
}

#endif
