#pragma once

#include <string>

// SFML aborts the process when it cannot reach the X server, and on Windows crashes when it
// gets no OpenGL context for a window, so the game asks first.
// Returns an empty string when a display can be opened, otherwise the reason it cannot.
std::string whyNoDisplay();
