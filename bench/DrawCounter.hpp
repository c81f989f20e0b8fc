#pragma once

#include <cstdint>

// Draw calls OpenGL has received in this process so far. SFML hands every sprite, rectangle
// and text to the driver as glDrawArrays calls (one per sprite, two for an outlined shape
// or text), so the count shows whether two loops draw the same things.
std::uint64_t drawCallCount();

// Call once a window exists: SFML 2.6 built into the program has then loaded its OpenGL
// functions, and its draws are routed through the counter too. Harmless on SFML 2.5.
void startCountingDraws();
