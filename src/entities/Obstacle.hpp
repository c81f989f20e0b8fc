#pragma once

#include "entities/ObstacleType.hpp"
#include "entities/SpriteEntity.hpp"

// One object falling with the road, centred on its position and drawn at twice its size.
class Obstacle : public SpriteEntity
{
public:
    // scrollSpeed is the level's speed field, read at every update; it must outlive the obstacle.
    Obstacle(float x, float y, float* scrollSpeed, const std::string& texturePath, ObstacleType type);

    void update(float dt);
    void draw(sf::RenderTarget& target);

    // Centre plus the full drawn height: only good for the collision query's early stop.
    float getBottom() const;
    bool isOffScreen() const;
    ObstacleType getType() const { return type; }

private:
    ObstacleType type;
    float* scrollSpeed;
};
