#pragma once

#include "scenes/Drive.hpp"
#include "scenes/Scene.hpp"

// The playable drive: the world speeds up with the distance, pickups refill fuel and
// condition, and the drive ends when the tank is empty or the car is wrecked.
class LevelOneScene : public Scene
{
public:
    explicit LevelOneScene(SceneManager& sceneManager);
    ~LevelOneScene() override = default;

    void onEnter() override;
    void onExit() override;
    void update(float frameSeconds) override;
    void render(sf::RenderTarget& target) override;
    void handleEvent(const sf::Event& event) override;

    void reset();

    // Read-only view for tests and tools.
    const Drive& getDrive() const { return drive; }
    // Lets tests put obstacles where they want them.
    ObstacleManager& getObstacles() { return drive.obstacles; }

private:
    void applyCollision(CollisionResult result);

    Drive drive;
};
