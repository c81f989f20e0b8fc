#pragma once

#include "entities/ObstacleType.hpp"

#include <SFML/System/Vector2.hpp>

#include <cstddef>
#include <vector>

// What a driving level showed in each frame of a run: enough for the bare loop to draw the
// same picture, with the same obstacles in the same places, without any of the game's rules.
struct ObstacleShown
{
    ObstacleType type;
    sf::Vector2f position;
};

struct DriveFrame
{
    float roadOffset = -720.f;
    sf::Vector2f car{202.5f, 360.f};
    float fuel = 1.f;
    float health = 1.f;
    int lessonStep = 3; // the tutorial's texts and gauges; 3 shows both gauges and no text
    std::size_t firstObstacle = 0;
    std::size_t obstacleCount = 0;
};

class DriveTrace
{
public:
    void clear()
    {
        frames.clear();
        obstacles.clear();
    }
    void reserve(std::size_t frameCount)
    {
        frames.reserve(frameCount);
        obstacles.reserve(frameCount * 8);
    }

    // Starts a frame; the obstacles added until the next call belong to it.
    DriveFrame& addFrame()
    {
        DriveFrame& frame = frames.emplace_back();
        frame.firstObstacle = obstacles.size();
        return frame;
    }
    void addObstacle(ObstacleType type, sf::Vector2f position)
    {
        obstacles.push_back({type, position});
        ++frames.back().obstacleCount;
    }

    std::size_t size() const { return frames.size(); }
    const DriveFrame& frame(std::size_t index) const { return frames[index]; }
    const ObstacleShown& obstacle(std::size_t index) const { return obstacles[index]; }

private:
    std::vector<DriveFrame> frames;
    std::vector<ObstacleShown> obstacles;
};
