/*
 * Checks the two base entities: one that shows a picture and glides, and one that also steps
 * through a strip of frames. moveTo() records start, target and duration, and update() places the
 * entity by elapsed time over duration, limited to 1 at the far end but not below 0. The animated
 * entity does the same glide and adds a frame timer, which after a third of a second shows the
 * next frame and returns to 0. Failed loads are reported on std::cerr and leave an entity without
 * a picture that still moves.
 */
#include "entities/AnimatedEntity.hpp"
#include "entities/SpriteEntity.hpp"

#include "TestSupport.hpp"

#include <gtest/gtest.h>

#include <SFML/System/Err.hpp>

#include <cmath>
#include <limits>
#include <string>

using testing_support::Sixtieth;
using testing_support::StreamCapture;

namespace
{
// A 16 x 16 picture shipped with the game.
constexpr const char* SmallPicture = "assets/Obstacles/fuel.png";
// Two square 32-pixel frames side by side.
constexpr const char* CarStrip = "assets/car-animated.png";

// Compares the logical position with the usual float tolerance, but requires the sprite's to equal
// it exactly, since drawing uses the sprite.
void expectAt(const SpriteEntity& entity, float x, float y)
{
    EXPECT_FLOAT_EQ(entity.getPosition().x, x);
    EXPECT_FLOAT_EQ(entity.getPosition().y, y);
    // The sprite always shows the entity where it logically is.
    EXPECT_EQ(entity.getSprite().getPosition(), entity.getPosition());
}
} // namespace

TEST(SpriteEntity, GlideOfTwoHundredthsIsSpreadOverTwoSixtiethFrames)
{
    SpriteEntity entity(0.f, 10.f, SmallPicture);
    // Longer than one sixtieth (0.0167 s) and shorter than two, so the second update overshoots:
    // the first gives t = 0.67 and x = 60.
    entity.moveTo(90.f, 10.f, 0.025f);
    EXPECT_TRUE(entity.isMoving());
    expectAt(entity, 0.f, 10.f); // nothing moves before the next update

    entity.update(Sixtieth);
    EXPECT_NEAR(entity.getPosition().x, 60.f, 0.01f); // two thirds of the way
    EXPECT_TRUE(entity.isMoving());

    entity.update(Sixtieth); // t = 1.33 is limited to 1
    expectAt(entity, 90.f, 10.f);
    EXPECT_FALSE(entity.isMoving());

    entity.update(Sixtieth);
    expectAt(entity, 90.f, 10.f);
}

TEST(SpriteEntity, DurationNotAboveZeroJumpsAtOnce)
{
    // NaN is neither above nor below zero, so it takes the jump only if the glide is the branch
    // that demands a duration above 0. Dividing by any of these values would spoil the position.
    for (const float duration : {0.f, -1.f, std::numeric_limits<float>::quiet_NaN()})
    {
        SCOPED_TRACE(duration);
        SpriteEntity entity(5.f, 5.f, SmallPicture);
        entity.moveTo(40.f, 50.f, duration);
        EXPECT_FALSE(entity.isMoving());
        expectAt(entity, 40.f, 50.f);
    }
}

TEST(SpriteEntity, NegativeFrameTimeRunsTheGlideBackPastItsStart)
{
    SpriteEntity entity(0.f, 0.f, SmallPicture);
    entity.moveTo(100.f, 200.f, 1.f);
    entity.update(0.5f);
    expectAt(entity, 50.f, 100.f);
    entity.update(-0.25f);
    expectAt(entity, 25.f, 50.f);
    // Elapsed time is now 0.5 - 0.25 - 0.5 = -0.25, so the entity lies a quarter of the way behind
    // its start, and the glide stays active.
    entity.update(-0.5f);
    expectAt(entity, -25.f, -50.f);
    EXPECT_TRUE(entity.isMoving());
}

TEST(SpriteEntity, NewGlideStartsWhereTheOldOneHadGot)
{
    SpriteEntity entity(0.f, 0.f, SmallPicture);
    entity.moveTo(100.f, 0.f, 1.f);
    entity.update(0.5f);
    // The start is the current 50 and not the old start or target, so the change of direction
    // causes no jump.
    entity.moveTo(0.f, 0.f, 1.f);
    expectAt(entity, 50.f, 0.f);
    entity.update(0.5f); // elapsed restarted at 0, so half of the new way
    expectAt(entity, 25.f, 0.f);
}

TEST(SpriteEntity, SetPositionStopsAGlide)
{
    SpriteEntity entity(0.f, 0.f, SmallPicture);
    entity.moveTo(100.f, 0.f, 1.f);
    entity.update(0.5f);
    entity.setPosition(10.f, 20.f);
    EXPECT_FALSE(entity.isMoving());
    // Were the glide still active, this update would carry the entity on to 100 instead of leaving
    // it at the set position.
    entity.update(0.5f);
    expectAt(entity, 10.f, 20.f);
}

TEST(SpriteEntity, LoadsItsPictureUnsmoothedAtTheOrigin)
{
    SpriteEntity entity(30.f, 40.f, SmallPicture);
    EXPECT_EQ(entity.getSprite().getTexture()->getSize(), sf::Vector2u(16, 16));
    EXPECT_FALSE(entity.getSprite().getTexture()->isSmooth());
    // The position is the picture's top-left corner here, with no centring and no scale, unlike
    // the car and the obstacles.
    EXPECT_EQ(entity.getSprite().getGlobalBounds(), sf::FloatRect(30.f, 40.f, 16.f, 16.f));
}

TEST(SpriteEntity, MissingPictureIsReportedAndLeavesAnInvisibleWorkingEntity)
{
    for (const std::string path : {"assets/no-such-picture.png", ""})
    {
        SCOPED_TRACE(path);
        StreamCapture errors(std::cerr);
        // SFML writes its own load errors to a separate stream, so both are captured before the
        // entity is built.
        StreamCapture sfmlErrors(sf::err());
        SpriteEntity entity(30.f, 40.f, path);
        EXPECT_EQ(errors.text(), "Failed to load texture: " + path + "\n");
        // An empty path never reaches the file system, so SFML has nothing to say.
        EXPECT_EQ(sfmlErrors.text().empty(), path.empty());

        const sf::FloatRect bounds = entity.getSprite().getGlobalBounds();
        EXPECT_EQ(bounds.width, 0.f);
        EXPECT_EQ(bounds.height, 0.f);
        // The bounds have no size but still follow the position, so code that reads them keeps
        // working.
        EXPECT_EQ(sf::Vector2f(bounds.left, bounds.top), sf::Vector2f(30.f, 40.f));

        entity.moveTo(60.f, 40.f, 1.f);
        entity.update(0.5f);
        // Half of the way from 30 to 60: the glide does not depend on a loaded picture.
        expectAt(entity, 45.f, 40.f);
    }
}

TEST(AnimatedEntity, StartsOnFrameZero)
{
    AnimatedEntity car(0.f, 0.f, CarStrip, 2, 3);
    EXPECT_EQ(car.getSprite().getTextureRect(), sf::IntRect(0, 0, 32, 32));
    // The counter names the frame to show next, so it is already 1 while the sprite still shows
    // frame 0.
    EXPECT_EQ(car.getCurrentFrame(), 1);
    EXPECT_EQ(car.getFrameTimer(), 0.f);
    EXPECT_EQ(car.getFrameSize(), 32);
}

TEST(AnimatedEntity, TwentiethSixtiethShowsTheNextFrameAndDropsTheRest)
{
    AnimatedEntity car(0.f, 0.f, CarStrip, 2, 3);
    for (int update = 1; update <= 60; ++update)
    {
        car.update(Sixtieth);
        // The float sum first reaches 1/3 on update 20; each later step needs a full 20 again.
        const int expectedFrame = (update / 20) % 2;
        // Frame 1 appears on update 20, frame 0 on update 40 and frame 1 again on update 60.
        ASSERT_EQ(car.getSprite().getTextureRect().left, expectedFrame * 32) << "update " << update;
    }
}

TEST(AnimatedEntity, LongFrameStepsOnceOnly)
{
    AnimatedEntity car(0.f, 0.f, CarStrip, 2, 3);
    // Five seconds hold fifteen thirds, but one update takes one step at most and throws the rest
    // away, so a stall cannot make the animation race to catch up.
    car.update(5.f);
    EXPECT_EQ(car.getSprite().getTextureRect().left, 32);
    EXPECT_EQ(car.getFrameTimer(), 0.f);
    car.update(5.f);
    EXPECT_EQ(car.getSprite().getTextureRect().left, 0);
}

TEST(AnimatedEntity, SingleFrameStripAlwaysShowsFrameZero)
{
    AnimatedEntity car(0.f, 0.f, CarStrip, 1, 3);
    for (int step = 0; step < 3; ++step)
    {
        car.update(1.f);
        EXPECT_EQ(car.getSprite().getTextureRect(), sf::IntRect(0, 0, 32, 32));
        // The counter wraps at the number of frames, so with one frame it comes back to 0 after
        // each step.
        EXPECT_EQ(car.getCurrentFrame(), 0);
    }
}

TEST(AnimatedEntity, FrameCounterStaysWithinTheStrip)
{
    AnimatedEntity car(0.f, 0.f, CarStrip, 2, 3);
    for (int step = 0; step < 1001; ++step)
    {
        car.update(1.f);
        ASSERT_GE(car.getCurrentFrame(), 0);
        ASSERT_LT(car.getCurrentFrame(), 2);
    }
    EXPECT_EQ(car.getSprite().getTextureRect().left, 32); // 1001 steps: odd, frame 1
}

TEST(AnimatedEntity, NegativeFrameTimeDelaysTheNextStep)
{
    AnimatedEntity car(0.f, 0.f, CarStrip, 2, 3);
    car.update(-0.5f);
    EXPECT_FLOAT_EQ(car.getFrameTimer(), -0.5f);
    car.update(0.6f); // back to 0.1, still short of a third
    EXPECT_EQ(car.getSprite().getTextureRect().left, 0);
    // 0.1 + 0.25 = 0.35, just over a third, so the step comes now; the negative time was made up
    // first.
    car.update(0.25f);
    EXPECT_EQ(car.getSprite().getTextureRect().left, 32);
}

TEST(AnimatedEntity, UpdateAlsoAdvancesTheGlide)
{
    AnimatedEntity car(0.f, 0.f, CarStrip, 2, 3);
    car.moveTo(10.f, 0.f, 1.f);
    car.update(0.5f);
    EXPECT_FLOAT_EQ(car.getPosition().x, 5.f);
}

TEST(AnimatedEntity, FrameSizeIgnoresTheSpriteScale)
{
    AnimatedEntity car(0.f, 0.f, CarStrip, 2, 3);
    car.getSprite().setScale(2.f, 2.f);
    // The size is that of a frame in the texture. Taken from the scaled sprite it would be 64 and
    // the next rectangle would start in the wrong place.
    EXPECT_EQ(car.getFrameSize(), 32);
    car.update(1.f);
    EXPECT_EQ(car.getSprite().getTextureRect(), sf::IntRect(32, 0, 32, 32));
}

TEST(AnimatedEntity, MissingStripDrawsNothingButKeepsStepping)
{
    StreamCapture errors(std::cerr);
    AnimatedEntity car(0.f, 0.f, "assets/no-such-strip.png", 2, 3);
    EXPECT_EQ(errors.text(), "Failed to load texture: assets/no-such-strip.png\n");
    EXPECT_EQ(car.getFrameSize(), 0);
    car.update(1.f);
    // The counter went from 1 back to 0, so stepping continues, while a frame size of 0 keeps the
    // texture rectangle empty.
    EXPECT_EQ(car.getCurrentFrame(), 0);
    EXPECT_EQ(car.getSprite().getTextureRect(), sf::IntRect(0, 0, 0, 0));
}
