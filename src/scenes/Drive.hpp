#pragma once

#include "entities/Gauge.hpp"
#include "entities/ObstacleManager.hpp"
#include "entities/Player.hpp"
#include "ui/Label.hpp"

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/System/NonCopyable.hpp>

#include <cstdint>

// What both driving levels have in common: the scrolling road, the car, the falling
// obstacles, the distance read-out, fuel and condition with their gauges. Not a scene:
// each level owns one and keeps its own rules around it.
// Obstacles keep the address of scrollSpeed and the sprites point at textures held here,
// so a drive stays where it was built.
class Drive : sf::NonCopyable
{
public:
    static constexpr float RoadSpeed = 200.f;     // pixels per second
    static constexpr float WreckedSpeed = 50.f;   // during the final flash
    static constexpr float FuelPerSecond = 0.025f; // a full tank lasts 40 seconds
    static constexpr float DamagePerHit = 0.1f;
    static constexpr float HitFlashSeconds = 1.5f;

    Drive();

    // Clears the road and puts road and car back at their start; fuel, condition and distance stay.
    void reset();
    // Glides the car sideways towards the mouse, keeping it on the road.
    void steerTowards(int mouseX);
    // A hit that counts: less condition, a slow road once wrecked, a flash of invulnerability.
    void takeHit();
    // The condition is gone and the final flash is over.
    bool isWrecked() const;
    // Road picture and obstacles move on by `step` seconds (back up for a negative step).
    void scrollRoad(float step);
    void countDistance(float step);
    void showRatios();

    // Road, obstacles, car and distance text, in that order; the gauges are the levels' call.
    void drawRoadAndCar(sf::RenderTarget& target);

    sf::Texture backgroundTexture;
    sf::Sprite backgroundSprite;
    float scrollSpeed = RoadSpeed;
    float backgroundOffset = -720.f; // top of the road picture, in -720 .. 0
    float distance = 0.f;            // pixels of road driven
    Player player;
    ObstacleManager obstacles;
    Label distanceLabel;
    float fuel = 1.f;
    float health = 1.f; // condition of the car, shown by the damage gauge
    Gauge fuelGauge;
    Gauge damageGauge;
};

// Whole pixels driven for the read-out: truncated toward zero, pinned to the ends of the
// 32-bit range for drives too long to fit, 0 for NaN.
std::int32_t wholePixels(float distance);
