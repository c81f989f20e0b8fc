#pragma once

#include "entities/AnimatedEntity.hpp"

// The car the player steers: a two-frame strip, centred on its position, drawn at twice its size,
// flickering for a while after a hit.
class Player : public AnimatedEntity
{
public:
    Player(float x, float y);

    void update(float dt);
    void draw(sf::RenderTarget& target);

    void startHitFlash(float seconds);
    bool isHitFlashing() const;
    float getHitFlashTimer() const { return hitFlashTimer; }

    // Never read by the car itself: the tutorial sets it, reads it on a collision and clears it.
    bool rewindOnHit = false;

private:
    void flash();

    float hitFlashTimer = 0.f;
};
