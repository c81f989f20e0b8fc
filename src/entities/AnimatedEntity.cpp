#include "entities/AnimatedEntity.hpp"

AnimatedEntity::AnimatedEntity(float x, float y, const std::string& texturePath, int frameCount, int framesPerSecond)
    : SpriteEntity(x, y, texturePath), frameCount(frameCount), framesPerSecond(framesPerSecond)
{
    showFrame(0);
}

void AnimatedEntity::update(float dt)
{
    SpriteEntity::update(dt);
    frameTimer += dt;
    if (frameTimer < 1.f / static_cast<float>(framesPerSecond))
        return;
    frameTimer = 0.f; // the overshoot is dropped, not carried into the next step
    showFrame(currentFrame % frameCount);
    // Wrapped so the counter cannot overflow on a long drive; the frames shown are the same.
    currentFrame = (currentFrame + 1) % frameCount;
}

void AnimatedEntity::draw(sf::RenderTarget& target)
{
    SpriteEntity::draw(target);
}

int AnimatedEntity::getFrameSize() const
{
    return static_cast<int>(sprite.getGlobalBounds().height / sprite.getScale().y);
}

void AnimatedEntity::showFrame(int frame)
{
    const int size = getFrameSize();
    sprite.setTextureRect({frame * size, 0, size, size});
}
