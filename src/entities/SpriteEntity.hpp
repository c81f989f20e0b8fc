#pragma once

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/System/Vector2.hpp>

#include <string>

// A picture with its own texture, a position and a timed straight-line glide.
// The sprite points at this object's texture, so entities are never copied or moved.
class SpriteEntity
{
public:
    SpriteEntity(float x, float y, const std::string& texturePath);

    SpriteEntity(const SpriteEntity&) = delete;
    SpriteEntity& operator=(const SpriteEntity&) = delete;
    SpriteEntity(SpriteEntity&&) = delete;
    SpriteEntity& operator=(SpriteEntity&&) = delete;

    // Places the entity at once and cancels any glide.
    void setPosition(float x, float y);
    // Glides to (x, y) over `duration` seconds, or jumps there when duration is not above 0.
    void moveTo(float x, float y, float duration);
    void update(float dt);
    void draw(sf::RenderTarget& target);

    sf::Vector2f getPosition() const;
    sf::Sprite& getSprite();
    const sf::Sprite& getSprite() const;
    bool isMoving() const { return moving; }

protected:
    sf::Texture texture;
    sf::Sprite sprite;

private:
    void loadTexture(const std::string& texturePath);

    sf::Vector2f position;
    sf::Vector2f moveStart;
    sf::Vector2f moveTarget;
    float moveDuration = 0.f;
    float moveElapsed = 0.f;
    bool moving = false;
};
