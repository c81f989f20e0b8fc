/*
 * Moves an obstacle down by the level's current scroll speed, so a speed change reaches every
 * obstacle at its next update.
 */
#include "entities/Obstacle.hpp"

namespace
{
constexpr float WindowHeight = 720.f;
constexpr float ObstacleScale = 2.f;
} // namespace

Obstacle::Obstacle(float x, float y, float* scrollSpeed, const std::string& texturePath, ObstacleType type)
    : SpriteEntity(x, y, texturePath), type(type), scrollSpeed(scrollSpeed)
{
    // Local bounds ignore the scale, as the origin is set in unscaled picture pixels.
    const sf::FloatRect picture = sprite.getLocalBounds();
    sprite.setOrigin(picture.width / 2.f, picture.height / 2.f);
    sprite.setScale(ObstacleScale, ObstacleScale);
}

void Obstacle::update(float dt)
{
    SpriteEntity::update(dt);
    const sf::Vector2f at = getPosition();
    // Duration 0 makes this a jump: at speed 300, a 0.02 second frame moves it 6 pixels.
    moveTo(at.x, at.y + *scrollSpeed * dt, 0.f);
}

void Obstacle::draw(sf::RenderTarget& target)
{
    SpriteEntity::draw(target);
}

float Obstacle::getBottom() const
{
    return getPosition().y + sprite.getGlobalBounds().height;
}

bool Obstacle::isOffScreen() const
{
    // Gone once its top edge has passed the bottom of the window.
    return getPosition().y > WindowHeight + sprite.getGlobalBounds().height / 2.f;
}
