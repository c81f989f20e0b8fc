/*
 * Checks the car's placement, its hit flash and the movement and animation it runs in update().
 * The flash is a countdown: startHitFlash() sets the timer, and update() first subtracts the frame
 * time and then derives the sprite's alpha from what remains. At 0 or below the car is opaque, yet
 * the timer goes on falling, so negative frame time can lift it above 0 again.
 */
#include "entities/Player.hpp"

#include "TestSupport.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using testing_support::Sixtieth;

namespace
{
sf::Uint8 alphaOf(const Player& car)
{
    return car.getSprite().getColor().a;
}

// The flash shown with `remaining` seconds left on the timer.
sf::Uint8 alphaWithRemaining(float remaining)
{
    Player car(202.5f, 360.f);
    car.startHitFlash(remaining);
    // The alpha is set in update(), so one call is needed; zero seconds leave the timer at the
    // value asked for.
    car.update(0.f);
    return alphaOf(car);
}
} // namespace

TEST(Player, StandsCentredOnItsPositionAtTwiceItsSize)
{
    Player car(202.5f, 360.f);
    EXPECT_EQ(car.getPosition(), sf::Vector2f(202.5f, 360.f));
    EXPECT_EQ(car.getSprite().getOrigin(), sf::Vector2f(16.f, 16.f));
    EXPECT_EQ(car.getSprite().getScale(), sf::Vector2f(2.f, 2.f));
    // The origin is the middle of a 32-pixel frame. Doubled, the car reaches 32 to each side:
    // 202.5 - 32 = 170.5.
    EXPECT_EQ(car.getSprite().getGlobalBounds(), sf::FloatRect(170.5f, 328.f, 64.f, 64.f));
    EXPECT_EQ(car.getSprite().getColor(), sf::Color::White);
    EXPECT_FALSE(car.isHitFlashing());
    EXPECT_FALSE(car.rewindOnHit);
}

struct FlashCase
{
    float remaining;
    int alpha;
};

class FlashAlpha : public testing::TestWithParam<FlashCase>
{
};

// The low byte of 255 * tan(remaining + 3): wraps around, never clamped.
TEST_P(FlashAlpha, FollowsTheTangentFlicker)
{
    EXPECT_EQ(alphaWithRemaining(GetParam().remaining), GetParam().alpha);
}

// Worked through for 1.5: tan(4.5) is about 4.637, times 255 gives 1182, and 1182 - 4 * 256 = 158.
// For 0.1 the product is about -10.6, cut to -10, whose low byte is 246.
INSTANTIATE_TEST_SUITE_P(Player, FlashAlpha,
                         testing::Values(FlashCase{1.5f, 158}, FlashCase{1.25f, 255}, FlashCase{1.0f, 39},
                                         FlashCase{0.75f, 177}, FlashCase{0.5f, 95}, FlashCase{0.25f, 27},
                                         FlashCase{0.14f, 0}, FlashCase{0.1f, 246}, FlashCase{0.01f, 223}),
                         [](const testing::TestParamInfo<FlashCase>& info) {
                             return "remaining_" + std::to_string(static_cast<int>(info.param.remaining * 100.f)) +
                                    "_hundredths";
                         });

TEST(Player, FlashNearTheTangentPoleGivesClearWithoutOverflow)
{
    // tan(1.71238899 + 3) lies right at the pole: 255 times it is about -2e10, far outside 32 bits.
    const float remaining = 1.71238899f;
    // Confirms that this input really leaves the 32-bit range, where a direct conversion to int
    // would be undefined; otherwise the check below would prove nothing.
    ASSERT_GT(std::fabs(255.f * std::tan(remaining + 3.f)), 2147483648.f);
    EXPECT_EQ(alphaWithRemaining(remaining), 0);
}

TEST(Player, FlashCountsDownFromTheFirstUpdate)
{
    Player car(202.5f, 360.f);
    car.startHitFlash(1.5f);
    EXPECT_TRUE(car.isHitFlashing());
    car.update(Sixtieth);
    EXPECT_FLOAT_EQ(car.getHitFlashTimer(), 1.5f - Sixtieth);
    // The alpha for 1.4833 s, not for 1.5 s.
    EXPECT_EQ(alphaOf(car), alphaWithRemaining(1.5f - Sixtieth));
    // 158 belongs to the full 1.5 seconds and would show if the alpha were set before the timer is
    // lowered.
    EXPECT_NE(alphaOf(car), 158);
}

TEST(Player, FlashEndsOpaqueAndTheTimerKeepsFalling)
{
    Player car(202.5f, 360.f);
    car.startHitFlash(0.5f);
    // Quarter seconds are exact in binary, so the second update lands on exactly 0, the first
    // value that no longer flashes.
    car.update(0.25f);
    EXPECT_EQ(alphaOf(car), 27);
    car.update(0.25f);
    EXPECT_FALSE(car.isHitFlashing());
    EXPECT_EQ(alphaOf(car), 255);
    car.update(0.25f);
    EXPECT_FLOAT_EQ(car.getHitFlashTimer(), -0.25f);
}

TEST(Player, NegativeFrameTimeCanBringTheFlashBack)
{
    Player car(202.5f, 360.f);
    // A new car's timer starts at 0, so this takes it to -0.5.
    car.update(0.5f);
    EXPECT_FALSE(car.isHitFlashing());
    car.update(-0.75f); // the tutorial's rewind lifts the timer to 0.25
    EXPECT_TRUE(car.isHitFlashing());
    EXPECT_EQ(alphaOf(car), 27);
}

TEST(Player, NewFlashReplacesTheOldOne)
{
    Player car(202.5f, 360.f);
    car.startHitFlash(1.5f);
    // One second is left here; the new 0.25 replaces it and is not added, and a duration of 0 ends
    // the flash.
    car.update(0.5f);
    car.startHitFlash(0.25f);
    EXPECT_EQ(car.getHitFlashTimer(), 0.25f);
    car.startHitFlash(0.f);
    EXPECT_FALSE(car.isHitFlashing());
}

TEST(Player, UpdateGlidesAndAnimates)
{
    Player car(202.5f, 360.f);
    // The glide is over by the second update. The remaining ones complete the third of a second
    // that brings up frame 1, at x = 32 in the strip.
    car.moveTo(100.f, 360.f, 0.025f);
    for (int update = 0; update < 20; ++update)
        car.update(Sixtieth);
    EXPECT_EQ(car.getPosition(), sf::Vector2f(100.f, 360.f));
    EXPECT_EQ(car.getSprite().getTextureRect(), sf::IntRect(32, 0, 32, 32));
}
