#include "scenes/LevelOneScene.hpp"

#include "DriveFixture.hpp"

#include <cmath>
#include <string>
#include <vector>

using namespace drive_testing;

namespace
{
class LevelOneTest : public DriveTest<LevelOneScene>
{
protected:
    LevelOneTest() : DriveTest("LevelOne") {}

    // Obstacles only where the test puts them.
    void noRandomObstacles() { level->getObstacles().spawningEnabled = false; }

    // A cone on the car, one frame for the hit, then the whole flash.
    void hitAndWaitOutTheFlash()
    {
        placeOnCar(ObstacleType::TrafficCone);
        frame(Sixtieth);
        ASSERT_TRUE(drive().player.isHitFlashing());
        level->getObstacles().clear();
        waitOutTheFlash();
    }
};
} // namespace

TEST_F(LevelOneTest, FirstFrameReplacesTheStartTextWithTheTruncatedDistance)
{
    EXPECT_EQ(shownText(drive().distanceLabel), "KM: 0");
    frame(0.016f);
    EXPECT_EQ(shownText(drive().distanceLabel), "Distance: 3");
    EXPECT_EQ(console->lines().front(), "0.016 | 0.016");

    start();
    frame(0.9995f); // 199.9 pixels
    EXPECT_NEAR(drive().distance, 199.9f, 0.001f);
    EXPECT_EQ(shownText(drive().distanceLabel), "Distance: 199");
}

TEST_F(LevelOneTest, SteeringFollowsTheMouseWithinTheRoadInAShortGlide)
{
    struct Case
    {
        int mouseX;
        float carX;
    };
    for (const Case c : std::vector<Case>{{10, 32.f}, {400, 373.f}, {100, 100.f}, {300, 300.f}})
    {
        SCOPED_TRACE(c.mouseX);
        start();
        frame(Sixtieth, {mouseMovedTo(c.mouseX, 50)});
        // A glide of 0.025 s stands two thirds of the way after a sixtieth.
        EXPECT_NEAR(drive().player.getPosition().x, 202.5f + (c.carX - 202.5f) * (2.f / 3.f), 0.05f);
        frame(Sixtieth);
        EXPECT_FLOAT_EQ(drive().player.getPosition().x, c.carX);
        EXPECT_FLOAT_EQ(drive().player.getPosition().y, 360.f); // the mouse's y is ignored
    }
}

TEST_F(LevelOneTest, HitCostsATenthAndFlashesDuringWhichOnlyPickupsCount)
{
    noRandomObstacles();
    placeOnCar(ObstacleType::TrafficCone);
    frame(Sixtieth);
    EXPECT_FLOAT_EQ(drive().health, 0.9f);
    EXPECT_EQ(collisionLines(), 1);
    EXPECT_FLOAT_EQ(drive().player.getHitFlashTimer(), 1.5f);

    // A wall on the car while it flashes: nothing happens, nothing is printed.
    level->getObstacles().clear();
    placeOnCar(ObstacleType::Wall);
    frame(0.5f);
    EXPECT_FLOAT_EQ(drive().health, 0.9f);
    EXPECT_EQ(collisionLines(), 1);

    // A repair kit still counts.
    level->getObstacles().clear();
    placeOnCar(ObstacleType::Repair);
    frame(0.5f);
    EXPECT_FLOAT_EQ(drive().health, 1.f);
    EXPECT_TRUE(level->getObstacles().getObstacles().empty());
    EXPECT_TRUE(drive().player.isHitFlashing());

    waitOutTheFlash();
    placeOnCar(ObstacleType::Wall);
    frame(Sixtieth);
    EXPECT_FLOAT_EQ(drive().health, 0.9f);
    EXPECT_EQ(collisionLines(), 2);
}

TEST_F(LevelOneTest, PickupsFillUpToFullAndNoFurther)
{
    noRandomObstacles();
    frame(1.f);
    frame(1.f); // fuel 0.95
    placeOnCar(ObstacleType::Fuel);
    frame(0.f);
    EXPECT_FLOAT_EQ(drive().fuel, 1.f);

    placeOnCar(ObstacleType::Repair);
    frame(0.f);
    EXPECT_FLOAT_EQ(drive().health, 1.f);

    for (int second = 0; second < 20; ++second)
        frame(1.f); // fuel 0.5
    placeOnCar(ObstacleType::Fuel);
    frame(0.f);
    EXPECT_NEAR(drive().fuel, 0.6f, 1e-5f);
}

TEST_F(LevelOneTest, TenthHitIsFatalAndTheRoadCrawlsThroughTheLastFlash)
{
    noRandomObstacles();
    for (int hit = 1; hit < 10; ++hit)
        hitAndWaitOutTheFlash();
    EXPECT_GT(drive().health, 0.f);
    EXPECT_FLOAT_EQ(drive().scrollSpeed, 200.f);

    placeOnCar(ObstacleType::TrafficCone);
    frame(Sixtieth);
    EXPECT_FLOAT_EQ(drive().health, 0.f);
    EXPECT_FLOAT_EQ(drive().scrollSpeed, 50.f);
    EXPECT_EQ(collisionLines(), 10);

    // Road, obstacles and distance slow down at once; the drive goes on until the flash is over.
    level->getObstacles().clear();
    const float before = drive().distance;
    const float step = Sixtieth * (1.f + 60.f * before / 5000000.f);
    frame(Sixtieth);
    EXPECT_NEAR(drive().distance - before, step * 50.f, 1e-3f);
    while (drive().player.getHitFlashTimer() > Sixtieth)
    {
        frame(Sixtieth);
        ASSERT_EQ(sceneAfterFrame(), "LevelOne");
    }
    frame(Sixtieth);
    EXPECT_EQ(sceneAfterFrame(), "TutorialOverScene");
}

TEST_F(LevelOneTest, EmptyTankEndsTheDriveAfterFortySeconds)
{
    noRandomObstacles();
    float seconds = 0.f;
    while (seconds < 39.75f)
    {
        frame(0.25f);
        seconds += 0.25f;
        ASSERT_EQ(sceneAfterFrame(), "LevelOne") << "after " << seconds << " s";
    }
    frame(0.25f);
    frame(0.25f); // 40.25 s: ended whatever the rounding of the last quarter
    EXPECT_EQ(sceneAfterFrame(), "TutorialOverScene");
}

TEST_F(LevelOneTest, EscapeLeavesForTheMenuUnlessTheDriveEndsInTheSameFrame)
{
    frame(Sixtieth, {keyPressed(sf::Keyboard::Escape)});
    EXPECT_EQ(sceneAfterFrame(), "MainMenu");

    start();
    noRandomObstacles();
    frame(39.f);
    frame(2.f, {keyPressed(sf::Keyboard::Escape)}); // the tank runs dry in this frame
    EXPECT_EQ(sceneAfterFrame(), "TutorialOverScene");
}

// The world's speed-up must not depend on how many frames the machine draws.
TEST_F(LevelOneTest, SameDriveAtSixtyAndAThousandFramesPerSecondCoversTheSameRoad)
{
    const auto driveFor = [this](int frames, float seconds) {
        start();
        noRandomObstacles();
        for (int i = 0; i < frames; ++i)
            frame(seconds);
        return drive().distance;
    };
    const float atSixty = driveFor(30 * 60, Sixtieth);
    const float atThousand = driveFor(30 * 1000, 0.001f);
    EXPECT_NEAR(atThousand / atSixty, 1.f, 1e-3f);
    // 30 s at 200 pixels per second is 6000; the speed-up adds a few per cent.
    EXPECT_GT(atSixty, 6150.f);
    EXPECT_LT(atSixty, 6300.f);

    // The console still shows the effective step and the frame time.
    const float distance = drive().distance;
    frame(0.5f);
    const std::string line = console->lines().back();
    const auto bar = line.find(" | ");
    ASSERT_NE(bar, std::string::npos) << line;
    EXPECT_NEAR(std::stof(line.substr(0, bar)), 0.5f * (1.f + 60.f * distance / 5000000.f), 1e-5f);
    EXPECT_EQ(line.substr(bar), " | 0.5");
}

// Billions of pixels take hours of play; frames of a second with the tank kept topped up get there.
TEST_F(LevelOneTest, DriveBeyondTwoBillionPixelsKeepsARangedReadout)
{
    noRandomObstacles();
    constexpr float TwoToThe31 = 2147483648.f;
    int frames = 0;
    while (drive().distance < TwoToThe31 && frames < 20000)
    {
        if (drive().fuel < 0.5f)
            placeOnCar(ObstacleType::Fuel);
        frame(1.f);
        ++frames;
        ASSERT_GE(drive().backgroundOffset, -720.f);
        ASSERT_LT(drive().backgroundOffset, 0.f);
        if (drive().distance < TwoToThe31)
        {
            ASSERT_EQ(shownText(drive().distanceLabel),
                      "Distance: " + std::to_string(static_cast<long long>(drive().distance)));
        }
    }
    ASSERT_GE(drive().distance, TwoToThe31);
    EXPECT_EQ(shownText(drive().distanceLabel), "Distance: 2147483647");
    frame(1.f);
    EXPECT_EQ(shownText(drive().distanceLabel), "Distance: 2147483647");
    EXPECT_EQ(sceneAfterFrame(), "LevelOne");
}

TEST_F(LevelOneTest, DrawsRoadObstaclesCarTextAndBothGauges)
{
    frame(Sixtieth);
    const sf::Vector2u car(202, 360);
    const sf::Image alone = rendered();
    placeOnCar(ObstacleType::Wall); // under the car: the car is drawn on top
    const sf::Image withWall = rendered();
    EXPECT_EQ(withWall.getPixel(car.x, car.y), alone.getPixel(car.x, car.y));
    EXPECT_NE(alone.getPixel(car.x, car.y), sf::Color::Black);

    EXPECT_EQ(alone.getPixel(FuelGaugeOutline.x, FuelGaugeOutline.y), FuelColour);
    EXPECT_EQ(alone.getPixel(DamageGaugeOutline.x, DamageGaugeOutline.y), DamageColour);
    // Only text is pure white.
    EXPECT_GT(countPixelsIn(alone, drive().distanceLabel.getGlobalBounds(), sf::Color::White), 50);
}
