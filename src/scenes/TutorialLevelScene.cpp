#include "scenes/TutorialLevelScene.hpp"

#include "scenes/SceneManager.hpp"

#include <cmath>
#include <iostream>

namespace
{
constexpr float RewindSeconds = 2.5f;
} // namespace

TutorialLevelScene::TutorialLevelScene(SceneManager& sceneManager)
    : Scene(sceneManager, "DebugLevelScene"), stepDistances{1750.f, 3250.f, 4750.f},
      tutorialTexts{Label("Move your mouse\nto avoid obstacles", {202.5f, 180.f}, true, true),
                    // beside the fuel gauge, then beside the damage gauge
                    Label("This is your fuel\nIf it runs out, gameover", {32.f, 600.f}, false, true),
                    Label("This is your damage\nToo much damage, kaboom", {32.f, 200.f}, false, true)}
{
    // The lesson places its own obstacles and rewinds instead of doing damage.
    drive.obstacles.spawningEnabled = false;
    drive.player.rewindOnHit = true;
}

void TutorialLevelScene::onEnter()
{
    Scene::onEnter();
    reset();
    sceneManager->getWindow()->setMouseCursorVisible(false);
    // Lowest first, as the collision query expects; the cone falls onto a car left in the middle.
    drive.obstacles.spawn(48.f, -100.f, ObstacleType::Wall);
    drive.obstacles.spawn(202.5f, -500.f, ObstacleType::TrafficCone);
    drive.obstacles.spawn(357.f, -900.f, ObstacleType::Wall);
}

void TutorialLevelScene::reset()
{
    drive.reset();
    rewinding = false;
}

void TutorialLevelScene::onExit()
{
    sceneManager->getWindow()->setMouseCursorVisible(true);
}

void TutorialLevelScene::update(float frameSeconds)
{
    if (rewinding && rewindTime >= RewindSeconds)
        rewinding = false;
    const float step = rewinding ? -frameSeconds : frameSeconds;

    Scene::update(step);
    drive.player.update(step);

    if (!rewinding && !drive.player.isHitFlashing())
        handleCollision();

    if (drive.isWrecked())
    {
        sceneManager->changeScene("TutorialOverScene");
        return;
    }

    drive.scrollRoad(step);
    if (rewinding)
        rewindTime += std::fabs(step); // the frame of the touch already counts
    drive.countDistance(step);

    // Signed: running time back also gives the fuel back.
    drive.fuel -= step * Drive::FuelPerSecond;
    if (drive.fuel <= 0.f)
    {
        sceneManager->changeScene("TutorialOverScene");
        return;
    }

    drive.showRatios();
    advanceLesson();
}

void TutorialLevelScene::handleCollision()
{
    // Any touch counts here, pickups included: the tutorial has no use for them.
    if (drive.obstacles.checkCollision(drive.player.getSprite().getGlobalBounds()) == CollisionResult::None)
        return;
    std::cout << "Collision!\n";
    if (drive.player.rewindOnHit)
    {
        rewinding = true;
        rewindTime = 0.f;
    }
    else
        drive.takeHit();
}

void TutorialLevelScene::advanceLesson()
{
    if (tutorialStep < stepDistances.size())
    {
        // One step per frame at most, and never back: a rewind below a threshold keeps the step.
        if (drive.distance >= stepDistances[tutorialStep])
            ++tutorialStep;
        return;
    }
    drive.player.rewindOnHit = false;
    drive.obstacles.spawningEnabled = true;
}

void TutorialLevelScene::render(sf::RenderTarget& target)
{
    Scene::render(target);
    drive.drawRoadAndCar(target);
    if (tutorialStep >= 1)
        drive.fuelGauge.draw(target);
    if (tutorialStep >= 2)
        drive.damageGauge.draw(target);
    if (tutorialStep < tutorialTexts.size())
        tutorialTexts[tutorialStep].draw(target);
}

void TutorialLevelScene::handleEvent(const sf::Event& event)
{
    Scene::handleEvent(event);
    if (event.type == sf::Event::KeyPressed && event.key.code == sf::Keyboard::Escape)
        sceneManager->changeScene("MainMenu");
    else if (rewinding)
    {
        // Whatever comes in, the car stays put while time runs back.
        const sf::Vector2f playerPos = drive.player.getPosition();
        drive.player.moveTo(playerPos.x, playerPos.y, 0.f);
    }
    else if (event.type == sf::Event::MouseMoved)
        drive.steerTowards(event.mouseMove.x);
}
