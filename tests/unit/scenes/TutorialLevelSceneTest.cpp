#include "scenes/TutorialLevelScene.hpp"

#include "DriveFixture.hpp"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace drive_testing;

namespace
{
// What a moment of the lesson shows: the gauges drawn, and which of its texts.
struct Shown
{
    bool fuelGauge, damageGauge;
    std::optional<std::size_t> text;
    bool operator==(const Shown& other) const
    {
        return fuelGauge == other.fuelGauge && damageGauge == other.damageGauge && text == other.text;
    }
};

std::ostream& operator<<(std::ostream& out, const Shown& shown)
{
    out << (shown.fuelGauge ? "fuel gauge, " : "") << (shown.damageGauge ? "damage gauge, " : "");
    return shown.text ? out << "text " << *shown.text : out << "no text";
}

// Step by step, what the lesson shows.
const std::vector<Shown> StepsShown = {{false, false, 0}, {true, false, 1}, {true, true, 2}, {true, true, std::nullopt}};

class TutorialTest : public DriveTest<TutorialLevelScene>
{
protected:
    TutorialTest() : DriveTest("DebugLevelScene") {}

    // Drives on an empty road, so nothing rewinds, until the lesson reaches `step`.
    void driveToStep(int step, float seconds = 0.25f)
    {
        for (int i = 0; i < 1000 && level->getTutorialStep() < step; ++i)
        {
            level->getObstacles().clear();
            frame(seconds);
        }
        ASSERT_EQ(level->getTutorialStep(), step);
    }

    // Past the last threshold and one frame more: random obstacles, and touches hurt.
    void driveToFreeDrive()
    {
        driveToStep(3);
        level->getObstacles().clear();
        frame(0.f);
        ASSERT_FALSE(drive().player.rewindOnHit);
        ASSERT_TRUE(level->getObstacles().spawningEnabled);
    }

    // What the lesson shows now: the gauges drawn, and the text whose box has its white letters.
    Shown shown()
    {
        const sf::Image image = rendered();
        Shown now{image.getPixel(FuelGaugeOutline.x, FuelGaugeOutline.y) == FuelColour,
                  image.getPixel(DamageGaugeOutline.x, DamageGaugeOutline.y) == DamageColour, std::nullopt};
        // Where each text alone would be: their boxes overlap a little.
        const auto& texts = level->getTutorialTexts();
        for (std::size_t t = 0; t < texts.size() && !now.text; ++t)
        {
            const auto other = [&](std::size_t by) { return texts[(t + by) % texts.size()].getGlobalBounds(); };
            if (countPixelsIn(image, texts[t].getGlobalBounds(), sf::Color::White,
                              {other(1), other(2), drive().distanceLabel.getGlobalBounds()}) > 50)
                now.text = t;
        }
        return now;
    }
};

struct Placed
{
    float x, y;
    ObstacleType type;
};
} // namespace

TEST_F(TutorialTest, StillCarMeetsTheConeAndTimeRunsBackForTwoAndAHalfSeconds)
{
    ASSERT_EQ(level->getObstacles().getObstacles().size(), 3u);
    const std::vector<Placed> placed = {
        {48.f, -100.f, ObstacleType::Wall}, {202.5f, -500.f, ObstacleType::TrafficCone}, {357.f, -900.f, ObstacleType::Wall}};
    for (std::size_t i = 0; i < placed.size(); ++i)
    {
        const Obstacle& obstacle = *level->getObstacles().getObstacles()[i];
        EXPECT_EQ(obstacle.getPosition(), sf::Vector2f(placed[i].x, placed[i].y));
        EXPECT_EQ(obstacle.getType(), placed[i].type);
    }

    int frames = 0;
    while (collisionLines() == 0 && frames++ < 600)
        frame(Sixtieth);
    ASSERT_TRUE(level->isRewinding());
    EXPECT_FLOAT_EQ(level->getRewindTime(), Sixtieth); // the frame of the touch counts
    const Obstacle* cone = nullptr;
    for (const auto& obstacle : level->getObstacles().getObstacles())
        if (obstacle->getType() == ObstacleType::TrafficCone)
            cone = obstacle.get();
    ASSERT_NE(cone, nullptr);
    const float coneAtTouch = cone->getPosition().y;

    std::vector<float> distances = {drive().distance};
    while (level->isRewinding() && distances.size() < 1000)
    {
        frame(Sixtieth);
        distances.push_back(drive().distance);
    }
    int backwardFrames = 0;
    for (std::size_t i = 1; i < distances.size(); ++i)
        backwardFrames += distances[i] < distances[i - 1];
    // 2.5 s of accumulated step: the touch frame and 149 sixtieths back, give or take rounding,
    // then forward again.
    EXPECT_GE(backwardFrames, 149);
    EXPECT_LE(backwardFrames, 150);
    EXPECT_EQ(backwardFrames + 2, static_cast<int>(distances.size()));
    EXPECT_GT(distances.back(), distances[distances.size() - 2]);
    EXPECT_NEAR(cone->getPosition().y, coneAtTouch - (backwardFrames - 1) * Sixtieth * 200.f, 1.f);
    EXPECT_FLOAT_EQ(drive().health, 1.f);
    EXPECT_EQ(collisionLines(), 1);
    EXPECT_EQ(level->getTutorialStep(), 0);
}

TEST_F(TutorialTest, TouchWithinTheFirstSecondsRunsTheDistanceBelowZeroAndTheFuelAboveFull)
{
    // Steer onto the first wall: it reaches the car after about two seconds.
    frame(Sixtieth, {mouseMovedTo(48)});
    while (collisionLines() == 0 && drive().distance < 1000.f)
        frame(Sixtieth);
    ASSERT_TRUE(level->isRewinding());
    EXPECT_LT(drive().distance, 500.f);

    float lowest = 0.f;
    float mostFuel = 0.f;
    std::string lowestText;
    while (level->isRewinding())
    {
        frame(Sixtieth);
        if (drive().distance < lowest)
        {
            lowest = drive().distance;
            lowestText = shownText(drive().distanceLabel);
        }
        mostFuel = std::max(mostFuel, drive().fuel);
    }
    EXPECT_LT(lowest, -50.f);
    EXPECT_EQ(lowestText, "Distance: " + std::to_string(static_cast<int>(lowest)));
    EXPECT_GT(mostFuel, 1.f);
    EXPECT_LT(mostFuel, 1.02f);
    EXPECT_FLOAT_EQ(drive().health, 1.f);
}

TEST_F(TutorialTest, LessonStepsAdvanceOnePerFrameAndNeverGoBack)
{
    frame(25.f); // 5000 pixels: past all three thresholds at once
    EXPECT_EQ(level->getTutorialStep(), 1);
    EXPECT_TRUE(drive().player.rewindOnHit);
    frame(0.f);
    EXPECT_EQ(level->getTutorialStep(), 2);
    frame(0.f);
    EXPECT_EQ(level->getTutorialStep(), 3);
    EXPECT_FALSE(level->getObstacles().spawningEnabled);
    frame(0.f);
    EXPECT_EQ(level->getTutorialStep(), 3);
    EXPECT_FALSE(drive().player.rewindOnHit);
    EXPECT_TRUE(level->getObstacles().spawningEnabled);

    start();
    driveToStep(1);
    ASSERT_LT(drive().distance, 1800.f);
    placeOnCar(ObstacleType::TrafficCone);
    frame(0.25f);
    ASSERT_TRUE(level->isRewinding());
    while (level->isRewinding())
        frame(0.25f);
    EXPECT_LT(drive().distance, 1750.f);
    EXPECT_EQ(level->getTutorialStep(), 1);
}

// Each step comes once the distance reaches its threshold, and not a pixel before.
TEST_F(TutorialTest, EachStepComesAtItsDistance)
{
    struct Case
    {
        int step;
        float distance;
    };
    // A 256th of a second moves the road 0.78125 pixels: sums of such steps are exact.
    constexpr float Tick = 1.f / 256.f;
    constexpr float Quarter = 0.25f; // 50 pixels
    for (const Case c : {Case{1, 1750.f}, Case{2, 3250.f}, Case{3, 4750.f}})
    {
        SCOPED_TRACE(::testing::Message() << "step " << c.step << " at " << c.distance);
        start();
        // Past the steps before, one frame each, on an empty road so that nothing rewinds.
        while (drive().distance < c.distance - 50.f)
        {
            level->getObstacles().clear();
            frame(Quarter);
        }
        level->getObstacles().clear();
        frame(Quarter - Tick);
        ASSERT_EQ(drive().distance, c.distance - Tick * 200.f);
        EXPECT_EQ(level->getTutorialStep(), c.step - 1) << "just below its distance";
        EXPECT_EQ(shown(), StepsShown[static_cast<std::size_t>(c.step - 1)]) << "just below its distance";

        frame(Tick);
        ASSERT_EQ(drive().distance, c.distance);
        EXPECT_EQ(level->getTutorialStep(), c.step) << "at its distance";
        EXPECT_EQ(shown(), StepsShown[static_cast<std::size_t>(c.step)]) << "at its distance";
    }
}

TEST_F(TutorialTest, EachStepShowsItsTextBesideItsGauge)
{
    struct Step
    {
        bool fuelGauge, damageGauge;
        std::optional<std::size_t> text;
    };
    const std::vector<Step> steps = {{false, false, 0}, {true, false, 1}, {true, true, 2}, {true, true, std::nullopt}};
    const auto& texts = level->getTutorialTexts();
    ASSERT_EQ(texts.size(), 3u);
    for (std::size_t step = 0; step < steps.size(); ++step)
    {
        SCOPED_TRACE(step);
        driveToStep(static_cast<int>(step));
        level->getObstacles().clear();
        const sf::Image image = rendered();
        EXPECT_EQ(image.getPixel(FuelGaugeOutline.x, FuelGaugeOutline.y) == FuelColour, steps[step].fuelGauge);
        EXPECT_EQ(image.getPixel(DamageGaugeOutline.x, DamageGaugeOutline.y) == DamageColour, steps[step].damageGauge);
        for (std::size_t t = 0; t < texts.size(); ++t)
        {
            // Where this text alone would be: the texts' boxes overlap a little.
            std::vector<sf::FloatRect> others;
            for (std::size_t o = 0; o < texts.size(); ++o)
                if (o != t)
                    others.push_back(texts[o].getGlobalBounds());
            const int white = countPixelsIn(image, texts[t].getGlobalBounds(), sf::Color::White,
                                            {others[0], others[1], drive().distanceLabel.getGlobalBounds()});
            if (steps[step].text == t)
                EXPECT_GT(white, 50) << "text " << t;
            else
                EXPECT_EQ(white, 0) << "text " << t;
        }
    }
    // Beside their gauges, clear of them.
    EXPECT_GT(texts[1].getGlobalBounds().left, 26.f);
    EXPECT_GT(texts[2].getGlobalBounds().left, 26.f);
}

TEST_F(TutorialTest, InTheFreeDriveAFuelCanIsAHit)
{
    driveToFreeDrive();
    const float fuel = drive().fuel;
    placeOnCar(ObstacleType::Fuel);
    frame(0.f);
    EXPECT_EQ(collisionLines(), 1);
    EXPECT_FLOAT_EQ(drive().health, 0.9f);
    EXPECT_TRUE(drive().player.isHitFlashing());
    EXPECT_FALSE(level->isRewinding());
    EXPECT_FLOAT_EQ(drive().fuel, fuel);
    for (const auto& obstacle : level->getObstacles().getObstacles())
        EXPECT_LT(obstacle->getPosition().y, 0.f) << "the can was taken off the road";
}

TEST_F(TutorialTest, EmptyTankAndWreckBothEndTheTutorial)
{
    // Fuel: 40 seconds of forward driving.
    float seconds = 0.f;
    while (seconds < 39.5f)
    {
        level->getObstacles().clear();
        frame(0.5f);
        seconds += 0.5f;
        ASSERT_EQ(sceneAfterFrame(), "DebugLevelScene") << "after " << seconds << " s";
    }
    frame(0.5f);
    frame(0.5f);
    EXPECT_EQ(sceneAfterFrame(), "TutorialOverScene");

    // Wreck: ten hits in the free drive, then the last flash at a crawl.
    start();
    driveToFreeDrive();
    for (int hit = 1; hit <= 10; ++hit)
    {
        level->getObstacles().clear();
        placeOnCar(ObstacleType::Wall);
        frame(Sixtieth);
        ASSERT_EQ(collisionLines(), hit);
        if (hit < 10)
        {
            ASSERT_FLOAT_EQ(drive().scrollSpeed, 200.f);
            level->getObstacles().clear();
            waitOutTheFlash();
        }
    }
    EXPECT_LE(drive().health, 0.f); // not clamped here
    EXPECT_FLOAT_EQ(drive().scrollSpeed, 50.f);
    while (drive().player.getHitFlashTimer() > Sixtieth)
    {
        level->getObstacles().clear();
        frame(Sixtieth);
        ASSERT_EQ(sceneAfterFrame(), "DebugLevelScene");
    }
    frame(Sixtieth);
    EXPECT_EQ(sceneAfterFrame(), "TutorialOverScene");
}

TEST_F(TutorialTest, WhileTimeRunsBackAnyEventHoldsTheCarAndEscapeLeaves)
{
    frame(0.005f, {mouseMovedTo(300)}); // a fifth of the glide
    level->getObstacles().clear(); // a cone right on the car; the lesson's own are far above
    placeOnCar(ObstacleType::TrafficCone);
    frame(0.005f);
    ASSERT_TRUE(level->isRewinding());
    frame(0.005f); // the glide runs backwards with time
    ASSERT_TRUE(drive().player.isMoving());

    frame(0.005f, {keyPressed(sf::Keyboard::Space)});
    const float held = drive().player.getPosition().x;
    EXPECT_FALSE(drive().player.isMoving());
    frame(0.1f, {mouseMovedTo(50)});
    frame(0.1f);
    EXPECT_FLOAT_EQ(drive().player.getPosition().x, held);
    ASSERT_TRUE(level->isRewinding());

    frame(Sixtieth, {keyPressed(sf::Keyboard::Escape)});
    EXPECT_EQ(sceneAfterFrame(), "MainMenu");
}
