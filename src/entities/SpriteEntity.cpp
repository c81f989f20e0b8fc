#include "entities/SpriteEntity.hpp"

#include <iostream>

SpriteEntity::SpriteEntity(float x, float y, const std::string& texturePath)
{
    loadTexture(texturePath);
    setPosition(x, y);
}

void SpriteEntity::loadTexture(const std::string& texturePath)
{
    // A missing picture is not fatal: the entity keeps an empty texture and draws nothing.
    if (texturePath.empty() || !texture.loadFromFile(texturePath, sf::IntRect()))
        std::cerr << "Failed to load texture: " << texturePath << std::endl;
    texture.setSmooth(false);
    // The sprite is fresh, so SFML takes the whole texture as its rectangle.
    sprite.setTexture(texture, false);
}

void SpriteEntity::setPosition(float x, float y)
{
    moveStart = position;
    moveTarget = {x, y};
    position = moveTarget;
    moveDuration = 0.f;
    moveElapsed = 0.f;
    moving = false;
    sprite.setPosition(position);
}

void SpriteEntity::moveTo(float x, float y, float duration)
{
    moveStart = position;
    moveTarget = {x, y};
    moveDuration = duration;
    moveElapsed = 0.f;
    moving = duration > 0.f; // strict, so NaN jumps too
    if (!moving)
    {
        position = moveTarget;
        sprite.setPosition(position);
    }
}

void SpriteEntity::update(float dt)
{
    if (!moving)
        return;
    moveElapsed += dt;
    float t = moveElapsed / moveDuration;
    // Only the far end is limited: a negative frame time may carry the entity back past its start.
    if (t >= 1.f)
    {
        t = 1.f;
        moving = false;
    }
    position = moveStart + (moveTarget - moveStart) * t;
    sprite.setPosition(position);
}

void SpriteEntity::draw(sf::RenderTarget& target)
{
    target.draw(sprite, sf::RenderStates::Default);
}

sf::Vector2f SpriteEntity::getPosition() const
{
    return position;
}

sf::Sprite& SpriteEntity::getSprite()
{
    return sprite;
}

const sf::Sprite& SpriteEntity::getSprite() const
{
    return sprite;
}
