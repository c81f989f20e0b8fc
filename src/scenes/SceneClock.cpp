#include "scenes/SceneClock.hpp"

#include <chrono>
#include <utility>

namespace
{
// The clock sf::Clock reads: steady, whatever happens to the time of day.
sf::Time steadyNow()
{
    using namespace std::chrono;
    return sf::microseconds(duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}
} // namespace

SceneClock::SceneClock() : SceneClock(steadyNow) {}

SceneClock::SceneClock(TimeSource now) : now(std::move(now)), started(this->now()) {}

sf::Time SceneClock::getElapsedTime() const
{
    return now() - started;
}

sf::Time SceneClock::restart()
{
    const sf::Time at = now();
    const sf::Time elapsed = at - started;
    started = at;
    return elapsed;
}
