#pragma once

#include "entities/CollisionResult.hpp"
#include "entities/Obstacle.hpp"
#include "entities/ObstacleType.hpp"

#include <SFML/Graphics/Rect.hpp>
#include <SFML/Graphics/RenderTarget.hpp>

#include <memory>
#include <vector>

// Owns a level's falling objects: moves and culls them, spawns new ones at random,
// and tells the level which one the car touches.
// The list runs from the lowest obstacle on screen to the highest, as they all fall
// at one speed and new ones enter above; the collision query relies on that.
class ObstacleManager
{
public:
    // scrollSpeed is the level's speed field; it must outlive the manager and its obstacles.
    explicit ObstacleManager(float* scrollSpeed);

    void spawn(float x, float y, ObstacleType type);
    void update(float dt);
    void draw(sf::RenderTarget& target);
    // Removes every obstacle; the spawn timer and switch stay as they are.
    void clear();
    // The first obstacle in list order touching the car; a touched pickup is removed.
    CollisionResult checkCollision(const sf::FloatRect& playerBounds);

    const std::vector<std::unique_ptr<Obstacle>>& getObstacles() const { return obstacles; }
    float getSpawnTimer() const { return spawnTimer; }

private:
    void moveAndCull(float dt);
    void spawnAtRandom();

    float* scrollSpeed;
    std::vector<std::unique_ptr<Obstacle>> obstacles;
    float spawnTimer = 0.f;

public:
    // Written directly by the tutorial, which places its first obstacles by hand.
    bool spawningEnabled = true;
};
