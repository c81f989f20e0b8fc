#pragma once

#include <chrono>

namespace e2e
{

using namespace std::chrono_literals;
// How long the harness waits for something, in the units every wait takes.
using Duration = std::chrono::milliseconds;

} // namespace e2e
