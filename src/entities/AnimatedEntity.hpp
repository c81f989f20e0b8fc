#pragma once

#include "entities/SpriteEntity.hpp"

// A sprite whose picture is a row of square frames, stepped through at a fixed rate.
class AnimatedEntity : public SpriteEntity
{
public:
    // frameCount and framesPerSecond must be at least 1.
    AnimatedEntity(float x, float y, const std::string& texturePath, int frameCount, int framesPerSecond);

    void update(float dt);
    void draw(sf::RenderTarget& target);

    // Side of one frame in texture pixels, whatever the sprite's scale.
    int getFrameSize() const;
    // The frame the next step will show (before taking it modulo the frame count).
    int getCurrentFrame() const { return currentFrame; }
    float getFrameTimer() const { return frameTimer; }

private:
    void showFrame(int frame);

    int frameCount;
    int framesPerSecond;
    int currentFrame = 1;
    float frameTimer = 0.f;
};
