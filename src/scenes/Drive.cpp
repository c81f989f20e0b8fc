#include "scenes/Drive.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

namespace
{
// The picture is two window heights of a pattern that repeats every window height,
// so jumping back by 720 pixels is invisible.
constexpr float RoadTop = -720.f;
constexpr float RoadBottom = 0.f;

const sf::Vector2f CarStart(202.5f, 360.f);
constexpr int CarLeftmost = 32;
constexpr int CarRightmost = 373;
constexpr float SteeringGlideSeconds = 0.025f;

constexpr int GaugeX = 8;
constexpr float GaugeWidth = 16.f;
constexpr float GaugeHeight = 320.f;
const sf::Color FuelColour(175, 198, 151, 255);
const sf::Color DamageColour(250, 231, 19, 255);
} // namespace

Drive::Drive()
    : player(CarStart.x, CarStart.y), obstacles(&scrollSpeed), distanceLabel("KM: 0", {8.f, 8.f}, false, true),
      fuelGauge(GaugeX, 712, GaugeWidth, GaugeHeight, FuelColour),
      damageGauge(GaugeX, 384, GaugeWidth, GaugeHeight, DamageColour)
{
    // A missing road is reported by SFML itself; the drive goes on over black.
    backgroundTexture.loadFromFile("assets/racing_bg.png", sf::IntRect());
    backgroundSprite.setTexture(backgroundTexture, false);
    backgroundSprite.setPosition(0.f, RoadTop);
}

void Drive::reset()
{
    obstacles.clear();
    backgroundOffset = RoadTop;
    scrollSpeed = RoadSpeed;
    player.moveTo(CarStart.x, CarStart.y, 0.f);
}

void Drive::steerTowards(int mouseX)
{
    const int x = std::clamp(mouseX, CarLeftmost, CarRightmost);
    player.moveTo(static_cast<float>(x), player.getPosition().y, SteeringGlideSeconds);
}

void Drive::takeHit()
{
    health -= DamagePerHit;
    if (health <= 0.f)
        scrollSpeed = WreckedSpeed;
    player.startHitFlash(HitFlashSeconds);
}

bool Drive::isWrecked() const
{
    return !player.isHitFlashing() && health <= 0.f;
}

void Drive::scrollRoad(float step)
{
    // The wrap drops the overshoot; at 200 pixels per second nobody sees the odd pixel.
    backgroundOffset += step * scrollSpeed;
    if (backgroundOffset >= RoadBottom)
        backgroundOffset = RoadTop;
    else if (backgroundOffset < RoadTop)
        backgroundOffset = RoadBottom;
    backgroundSprite.setPosition(0.f, backgroundOffset);
    obstacles.update(step);
}

void Drive::countDistance(float step)
{
    distance += step * scrollSpeed;
    distanceLabel.setText("Distance: " + std::to_string(wholePixels(distance)));
}

void Drive::showRatios()
{
    fuelGauge.setRatio(fuel);
    damageGauge.setRatio(health);
}

void Drive::drawRoadAndCar(sf::RenderTarget& target)
{
    target.draw(backgroundSprite, sf::RenderStates::Default);
    obstacles.draw(target);
    player.draw(target);
    distanceLabel.draw(target);
}

std::int32_t wholePixels(float distance)
{
    using Limits = std::numeric_limits<std::int32_t>;
    // -2^31 and 2^31 are exact floats; every float strictly between them truncates into range.
    constexpr float Below = -2147483648.f;
    constexpr float Above = 2147483648.f;
    if (std::isnan(distance))
        return 0;
    if (distance <= Below)
        return Limits::min();
    if (distance >= Above)
        return Limits::max();
    return static_cast<std::int32_t>(distance);
}
