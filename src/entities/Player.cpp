#include "entities/Player.hpp"

#include <cmath>
#include <cstdint>

namespace
{
constexpr const char* CarPicture = "assets/car-animated.png";
constexpr int CarFrames = 2;
constexpr int CarFramesPerSecond = 3;
constexpr float CarScale = 2.f;

// The low byte of 255 * tan(remaining + 3) truncated to an integer: a flicker that sweeps
// from opaque to clear several times, faster at the start of the flash.
sf::Uint8 flashAlpha(float remainingSeconds)
{
    const float value = 255.f * std::tan(remainingSeconds + 3.f);
    // Near the tangent's pole (reachable when the tutorial rewinds the timer) the value leaves
    // the 32-bit range. Such a float is a multiple of 256, so its low byte is 0: say so without
    // the conversion, which would be undefined. NaN lands here too.
    constexpr float Limit = 2147483648.f; // 2^31, exact as a float
    if (!(value >= -Limit && value < Limit))
        return 0;
    const auto wholeValue = static_cast<std::int32_t>(value);
    return static_cast<sf::Uint8>(static_cast<std::uint32_t>(wholeValue) & 0xFFu);
}
} // namespace

Player::Player(float x, float y) : AnimatedEntity(x, y, CarPicture, CarFrames, CarFramesPerSecond)
{
    const sf::FloatRect frame = sprite.getLocalBounds();
    sprite.setOrigin(frame.width / 2.f, frame.height / 2.f);
    sprite.setScale(CarScale, CarScale);
}

void Player::update(float dt)
{
    AnimatedEntity::update(dt);
    hitFlashTimer -= dt;
    if (hitFlashTimer > 0.f)
        flash();
    else if (sprite.getColor().a != 255)
        sprite.setColor(sf::Color::White);
}

void Player::draw(sf::RenderTarget& target)
{
    AnimatedEntity::draw(target);
}

void Player::startHitFlash(float seconds)
{
    hitFlashTimer = seconds;
}

bool Player::isHitFlashing() const
{
    return hitFlashTimer > 0.f;
}

void Player::flash()
{
    sprite.setColor(sf::Color(255, 255, 255, flashAlpha(hitFlashTimer)));
}
