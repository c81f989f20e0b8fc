#include "scenes/LevelOneScene.hpp"

#include "scenes/SceneManager.hpp"

#include <algorithm>
#include <iostream>

namespace
{
// The world gains 60 x distance / 5000000 of its normal speed: at 60 frames per second
// every frame's step grows by distance / 5000000 seconds. Scaling by the frame time keeps
// the speed-up the same on every machine.
constexpr float SpeedUpFrameRate = 60.f;
constexpr float SpeedUpDivisor = 5000000.f;
constexpr float PickupAmount = 0.1f;
} // namespace

LevelOneScene::LevelOneScene(SceneManager& sceneManager) : Scene(sceneManager, "LevelOne") {}

void LevelOneScene::onEnter()
{
    Scene::onEnter();
    reset();
    sceneManager->getWindow()->setMouseCursorVisible(false);
}

void LevelOneScene::reset()
{
    drive.reset();
}

void LevelOneScene::onExit()
{
    sceneManager->getWindow()->setMouseCursorVisible(true);
}

void LevelOneScene::update(float frameSeconds)
{
    const float step = frameSeconds * (1.f + SpeedUpFrameRate * drive.distance / SpeedUpDivisor);
    std::cout << step << " | " << frameSeconds << std::endl;

    Scene::update(step);
    drive.player.update(step);

    // Asked even while the car flashes, so pickups still count then.
    applyCollision(drive.obstacles.checkCollision(drive.player.getSprite().getGlobalBounds()));
    drive.health = std::clamp(drive.health, 0.f, 1.f);
    drive.fuel = std::clamp(drive.fuel, 0.f, 1.f);

    if (drive.isWrecked())
    {
        sceneManager->changeScene("TutorialOverScene");
        return;
    }

    drive.scrollRoad(step);
    drive.countDistance(step);

    // Fuel burns by the clock, not by the road: a tank lasts 40 seconds however fast the world runs.
    drive.fuel -= frameSeconds * Drive::FuelPerSecond;
    if (drive.fuel <= 0.f)
    {
        sceneManager->changeScene("TutorialOverScene");
        return;
    }

    drive.showRatios();
}

void LevelOneScene::applyCollision(CollisionResult result)
{
    if (!drive.player.isHitFlashing() && result == CollisionResult::Hit)
    {
        std::cout << "Collision!\n";
        drive.takeHit();
    }
    else if (result == CollisionResult::FuelCollected)
        drive.fuel += PickupAmount;
    else if (result == CollisionResult::RepairCollected)
        drive.health += PickupAmount;
}

void LevelOneScene::render(sf::RenderTarget& target)
{
    Scene::render(target);
    drive.drawRoadAndCar(target);
    drive.fuelGauge.draw(target);
    drive.damageGauge.draw(target);
}

void LevelOneScene::handleEvent(const sf::Event& event)
{
    Scene::handleEvent(event);
    if (event.type == sf::Event::KeyPressed && event.key.code == sf::Keyboard::Escape)
        sceneManager->changeScene("MainMenu");
    else if (event.type == sf::Event::MouseMoved)
        drive.steerTowards(event.mouseMove.x);
}
