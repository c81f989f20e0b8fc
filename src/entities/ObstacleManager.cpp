#include "entities/ObstacleManager.hpp"

#include <cstdlib>
#include <string>

namespace
{
constexpr float SpawnY = -32.f;
constexpr int SpawnLeft = 32;
constexpr int SpawnWidth = 341; // x from 32 to 372

std::string picturePath(ObstacleType type)
{
    switch (type)
    {
    case ObstacleType::TrafficCone:
        return "assets/Obstacles/traffic_cone.png";
    case ObstacleType::Wall:
        return "assets/Obstacles/Wall.png";
    case ObstacleType::Fuel:
        return "assets/Obstacles/fuel.png";
    case ObstacleType::Repair:
        return "assets/Obstacles/repair.png";
    }
    return {}; // an unknown kind gets an invisible obstacle and the texture message
}
} // namespace

ObstacleManager::ObstacleManager(float* scrollSpeed) : scrollSpeed(scrollSpeed)
{
}

void ObstacleManager::spawn(float x, float y, ObstacleType type)
{
    obstacles.push_back(std::make_unique<Obstacle>(x, y, scrollSpeed, picturePath(type), type));
}

void ObstacleManager::update(float dt)
{
    moveAndCull(dt);
    if (!spawningEnabled)
        return;
    spawnTimer -= dt;
    if (spawnTimer > 0.f)
        return;
    spawnAtRandom();
}

void ObstacleManager::moveAndCull(float dt)
{
    for (auto it = obstacles.begin(); it != obstacles.end();)
    {
        (*it)->update(dt);
        if ((*it)->isOffScreen())
            it = obstacles.erase(it);
        else
            ++it;
    }
}

void ObstacleManager::spawnAtRandom()
{
    // Unseeded on purpose: every start of the game brings the same sequence of obstacles.
    const int group = std::rand() % 2 >= 1 ? 2 : 0; // hazards or pickups
    const auto type = static_cast<ObstacleType>(group + std::rand() % 2);
    const auto x = static_cast<float>(std::rand() % SpawnWidth + SpawnLeft);
    spawn(x, SpawnY, type);
    spawnTimer = static_cast<float>(std::rand() % 2 + 1); // the overshoot below 0 is dropped
}

void ObstacleManager::draw(sf::RenderTarget& target)
{
    for (const auto& obstacle : obstacles)
        obstacle->draw(target);
}

void ObstacleManager::clear()
{
    obstacles.clear();
}

CollisionResult ObstacleManager::checkCollision(const sf::FloatRect& playerBounds)
{
    for (auto it = obstacles.begin(); it != obstacles.end(); ++it)
    {
        // Later obstacles lie higher still, so the first one well above the car ends the search.
        if (playerBounds.top > (*it)->getBottom())
            return CollisionResult::None;
        if (!(*it)->getSprite().getGlobalBounds().intersects(playerBounds))
            continue;
        switch ((*it)->getType())
        {
        case ObstacleType::Fuel:
            obstacles.erase(it);
            return CollisionResult::FuelCollected;
        case ObstacleType::Repair:
            obstacles.erase(it);
            return CollisionResult::RepairCollected;
        case ObstacleType::TrafficCone:
        case ObstacleType::Wall:
            return CollisionResult::Hit;
        }
        return CollisionResult::Hit;
    }
    return CollisionResult::None;
}
