#pragma once

#include <SFML/System/Time.hpp>

#include <functional>

// A scene's own timer, read as sf::Clock is. It follows the machine's steady clock; a test may
// give it another source of the time, so that a timed scene sees the moments the test chooses
// however fast the machine runs.
class SceneClock
{
public:
    using TimeSource = std::function<sf::Time()>;

    SceneClock();
    explicit SceneClock(TimeSource now);

    sf::Time getElapsedTime() const;
    // Starts again from now; returns the time that had passed.
    sf::Time restart();

private:
    TimeSource now;
    sf::Time started;
};
