/*
 * Checks how obstacles fall, spawn, get culled and collide. One manager owns them in a list and
 * reads the fall speed through a pointer, so a changed speed counts from the next update. An
 * update moves the obstacles, removes those past the bottom edge and, with spawning enabled, runs
 * a timer that adds a random one at the top. checkCollision() walks the list in order, reports one
 * contact at most and removes the obstacle if it is a pickup. Tests that place obstacles
 * themselves switch the timer off through Road.
 */
#include "entities/ObstacleManager.hpp"

#include "TestSupport.hpp"

#include <gtest/gtest.h>

#include <SFML/Window/Context.hpp>

#include <cmath>
#include <cstdlib>
#include <set>
#include <string>

using testing_support::StreamCapture;

namespace
{
// Obstacle pictures are 16 pixels high (the barrier 14), drawn at twice that.
constexpr float CanSide = 32.f;

// A level's moving parts: the speed field and the manager reading it.
struct Road
{
    // Declared before the manager, so it already has its value when the manager receives its
    // address.
    float speed = 200.f;
    ObstacleManager manager{&speed};

    // Without this the first update would add a random obstacle and upset the expected counts and
    // indexes.
    Road() { manager.spawningEnabled = false; }
    // at() throws for a bad index instead of reading past the list. The reference holds only until
    // the obstacle is culled, collected or cleared.
    const Obstacle& obstacle(std::size_t i) const { return *manager.getObstacles().at(i); }
    std::size_t count() const { return manager.getObstacles().size(); }
};

// Bounds of a 64-pixel car centred on (x, y).
sf::FloatRect carAt(float x, float y)
{
    return {x - 32.f, y - 32.f, 64.f, 64.f};
}
} // namespace

TEST(Obstacle, IsCentredOnItsPositionAtTwiceItsSize)
{
    Road road;
    road.manager.spawn(100.f, 200.f, ObstacleType::Fuel);
    const Obstacle& can = road.obstacle(0);
    EXPECT_EQ(can.getType(), ObstacleType::Fuel);
    // 16 pixels doubled are 32, so the can reaches 16 to either side of its centre: 100 - 16 = 84
    // and 200 - 16 = 184.
    EXPECT_EQ(can.getSprite().getGlobalBounds(), sf::FloatRect(84.f, 184.f, CanSide, CanSide));
    // This value is 232 although the visible lower edge is at 216. The collision search relies on
    // the larger value.
    EXPECT_EQ(can.getBottom(), 200.f + CanSide); // the full height added to the centre
}

TEST(Obstacle, FallsAtTheLevelsCurrentSpeed)
{
    Road road;
    road.manager.spawn(100.f, 0.f, ObstacleType::Wall);
    // 200 pixels per second for half a second moves the wall 100 down; after the change of speed,
    // one second adds 50.
    road.manager.update(0.5f);
    EXPECT_EQ(road.obstacle(0).getPosition(), sf::Vector2f(100.f, 100.f));
    road.speed = 50.f; // read through the pointer at every update
    road.manager.update(1.f);
    EXPECT_EQ(road.obstacle(0).getPosition(), sf::Vector2f(100.f, 150.f));
    // Negative time moves obstacles back up: -2 * 50 takes the wall from 150 to 50.
    road.manager.update(-2.f);
    EXPECT_EQ(road.obstacle(0).getPosition(), sf::Vector2f(100.f, 50.f));
}

TEST(ObstacleManager, CullsOnlyPastTheBottomEdgeExclusive)
{
    Road road;
    road.speed = 1.f;
    // At 736 the can's upper edge lies exactly on the window's bottom edge at 720, the last
    // position that still counts as on screen.
    const float lastStay = 720.f + CanSide / 2.f;
    road.manager.spawn(100.f, lastStay - 1.f, ObstacleType::Fuel);
    road.manager.update(1.f);
    ASSERT_EQ(road.count(), 1u);
    EXPECT_EQ(road.obstacle(0).getPosition().y, lastStay);
    EXPECT_FALSE(road.obstacle(0).isOffScreen());

    road.manager.update(0.001f); // removed in the update that moved it past the edge
    EXPECT_EQ(road.count(), 0u);
}

TEST(ObstacleManager, CullingKeepsTheOthersInOrder)
{
    Road road;
    road.manager.spawn(50.f, 800.f, ObstacleType::Wall);
    road.manager.spawn(60.f, 300.f, ObstacleType::TrafficCone);
    road.manager.spawn(70.f, 790.f, ObstacleType::Repair);
    road.manager.spawn(80.f, -100.f, ObstacleType::Fuel);
    // A zero-length update still culls. 800 and 790 are past the edge, while -100 is above the
    // window and stays, since new obstacles enter from there.
    road.manager.update(0.f);
    ASSERT_EQ(road.count(), 2u);
    EXPECT_EQ(road.obstacle(0).getPosition().x, 60.f);
    EXPECT_EQ(road.obstacle(1).getPosition().x, 80.f);
}

TEST(ObstacleManager, FirstUpdateSpawnsAtTheTopThenWaitsOneOrTwoSeconds)
{
    float speed = 200.f;
    ObstacleManager manager(&speed);
    // A new manager's timer is already due, so even an update of zero seconds spawns.
    manager.update(0.f);
    ASSERT_EQ(manager.getObstacles().size(), 1u);
    const sf::Vector2f at = manager.getObstacles()[0]->getPosition();
    // The centre is 32 above the window, so a 32-pixel picture is still wholly out of sight when
    // it appears.
    EXPECT_EQ(at.y, -32.f);
    EXPECT_EQ(at.x, std::floor(at.x));
    EXPECT_GE(at.x, 32.f);
    EXPECT_LE(at.x, 372.f);

    const float wait = manager.getSpawnTimer();
    EXPECT_TRUE(wait == 1.f || wait == 2.f) << wait;
    // Halving 1 or 2 is exact in binary floating point, so the two halves bring the timer to 0
    // with no rounding error.
    manager.update(wait / 2.f);
    EXPECT_EQ(manager.getObstacles().size(), 1u);
    manager.update(wait / 2.f); // the timer reaches exactly 0: spawn
    EXPECT_EQ(manager.getObstacles().size(), 2u);
}

// Replays the seeded sequence to fix which draw decides what. The first picks hazard or pickup,
// the second the kind within that pair, the third the x position and the fourth the next wait. An
// odd first and even second draw give 2 + 0 = 2, a fuel can; a third draw of 400 gives 400 % 341 +
// 32 = 91.
TEST(ObstacleManager, EachSpawnTakesFourDrawsInOrder)
{
    constexpr unsigned Seed = 12345;
    std::srand(Seed);
    // The declarators of one declaration are evaluated from left to right, so the names match the
    // order of the draws.
    const int r1 = std::rand(), r2 = std::rand(), r3 = std::rand(), r4 = std::rand(), next = std::rand();
    const int expectedType = (r1 % 2 >= 1 ? 2 : 0) + r2 % 2;

    std::srand(Seed);
    float speed = 200.f;
    ObstacleManager manager(&speed);
    manager.update(0.f);
    const Obstacle& spawned = *manager.getObstacles().at(0);
    EXPECT_EQ(static_cast<int>(spawned.getType()), expectedType);
    EXPECT_EQ(spawned.getPosition().x, static_cast<float>(r3 % 341 + 32));
    EXPECT_EQ(manager.getSpawnTimer(), static_cast<float>(r4 % 2 + 1));
    // The fifth number comes next, which shows that the spawn took exactly four draws and that
    // building the obstacle took none.
    EXPECT_EQ(std::rand(), next);
}

TEST(ObstacleManager, RandomSpawnsCoverEveryKindAndTheWholeRoad)
{
    const sf::Context context; // one context for all the textures, as the game's window gives
    float speed = 200.f;
    ObstacleManager manager(&speed);
    std::set<int> kinds;
    // Start values outside the road, so that the first spawn replaces both.
    float left = 1000.f, right = -1000.f;
    for (int spawn = 0; spawn < 100; ++spawn)
    {
        // Clearing leaves the timer alone. Passing the timer's own value to update() then brings
        // it to 0, so each round holds exactly one new obstacle.
        manager.clear();
        manager.update(manager.getSpawnTimer());
        ASSERT_EQ(manager.getObstacles().size(), 1u);
        const Obstacle& obstacle = *manager.getObstacles()[0];
        kinds.insert(static_cast<int>(obstacle.getType()));
        left = std::min(left, obstacle.getPosition().x);
        right = std::max(right, obstacle.getPosition().x);
    }
    EXPECT_EQ(kinds, (std::set<int>{0, 1, 2, 3}));
    EXPECT_GE(left, 32.f);
    EXPECT_LE(right, 372.f);
    // Bounds a little inside the limits of 32 and 372: a hundred draws are expected to come near
    // both ends without having to hit them.
    EXPECT_LT(left, 60.f);
    EXPECT_GT(right, 344.f);
}

TEST(ObstacleManager, DisabledSpawningKeepsTheTimer)
{
    float speed = 200.f;
    ObstacleManager manager(&speed);
    manager.update(0.f);
    const float wait = manager.getSpawnTimer();
    // Switched off after the first spawn, so there is a running wait that must stay frozen while
    // the obstacles go on falling.
    manager.spawningEnabled = false;
    for (int update = 0; update < 10; ++update)
        manager.update(1.f);
    EXPECT_EQ(manager.getSpawnTimer(), wait);
    // Ten seconds at 200 take it from -32 to 1968, far below the window.
    EXPECT_EQ(manager.getObstacles().size(), 0u); // the first one fell out of the window
}

TEST(ObstacleManager, NegativeTimeRaisesTheTimerAndCullsNothingAtTheTop)
{
    float speed = 200.f;
    ObstacleManager manager(&speed);
    manager.update(0.f);
    const float wait = manager.getSpawnTimer();
    // Rewinding moves the obstacle up by 2000 and gives the ten seconds back to the timer, so no
    // spawn becomes due.
    manager.update(-10.f);
    ASSERT_EQ(manager.getObstacles().size(), 1u);
    EXPECT_EQ(manager.getObstacles()[0]->getPosition().y, -32.f - 2000.f);
    EXPECT_EQ(manager.getSpawnTimer(), wait + 10.f);
}

TEST(ObstacleManager, ClearKeepsTimerAndSwitch)
{
    float speed = 200.f;
    ObstacleManager manager(&speed);
    manager.update(0.f);
    const float wait = manager.getSpawnTimer();
    manager.clear();
    EXPECT_TRUE(manager.getObstacles().empty());
    EXPECT_EQ(manager.getSpawnTimer(), wait);
    EXPECT_TRUE(manager.spawningEnabled);
    manager.update(wait - 0.5f); // timer still above 0: no spawn yet
    EXPECT_TRUE(manager.getObstacles().empty());
}

TEST(ObstacleManager, EmptyRoadTouchesNothing)
{
    Road road;
    EXPECT_EQ(road.manager.checkCollision(carAt(202.5f, 360.f)), CollisionResult::None);
}

struct TouchCase
{
    ObstacleType type;
    CollisionResult result;
    // Whether the obstacle is still in the list after the first contact.
    bool stays;
};

class Touch : public testing::TestWithParam<TouchCase>
{
};

// Gives the test cases readable names. The list has to follow the enum's order, cone 0 to repair
// 3, and has no entry for values outside it.
std::string touchName(const testing::TestParamInfo<TouchCase>& info)
{
    const char* const names[] = {"cone", "wall", "fuel", "repair"};
    return names[static_cast<int>(info.param.type)];
}

TEST_P(Touch, ReportsTheKindAndRemovesOnlyPickups)
{
    Road road;
    // The car's top edge is at 328, so an obstacle centred at 330 overlaps it.
    road.manager.spawn(202.5f, 330.f, GetParam().type);
    EXPECT_EQ(road.manager.checkCollision(carAt(202.5f, 360.f)), GetParam().result);
    EXPECT_EQ(road.count(), GetParam().stays ? 1u : 0u);
    // A hazard stays and hits again at the next call, so protection against repeated hits is not
    // the manager's task; a pickup is gone and gives None.
    const CollisionResult again = GetParam().stays ? GetParam().result : CollisionResult::None;
    EXPECT_EQ(road.manager.checkCollision(carAt(202.5f, 360.f)), again);
}

INSTANTIATE_TEST_SUITE_P(ObstacleManager, Touch,
                         testing::Values(TouchCase{ObstacleType::TrafficCone, CollisionResult::Hit, true},
                                         TouchCase{ObstacleType::Wall, CollisionResult::Hit, true},
                                         TouchCase{ObstacleType::Fuel, CollisionResult::FuelCollected, false},
                                         TouchCase{ObstacleType::Repair, CollisionResult::RepairCollected, false}),
                         touchName);

// Both obstacles overlap the car, and their place in the list decides, not their distance. With
// the cone first, its hit hides the can at every call. With the can first, the can is collected
// and removed, and the next call reaches the cone.
TEST(ObstacleManager, OnlyTheFirstTouchingObstacleCounts)
{
    Road road;
    road.manager.spawn(190.f, 370.f, ObstacleType::TrafficCone);
    road.manager.spawn(215.f, 350.f, ObstacleType::Fuel);
    const sf::FloatRect car = carAt(202.5f, 360.f);
    EXPECT_EQ(road.manager.checkCollision(car), CollisionResult::Hit);
    EXPECT_EQ(road.count(), 2u); // the can waits for a later call
    EXPECT_EQ(road.manager.checkCollision(car), CollisionResult::Hit);

    Road other;
    other.manager.spawn(215.f, 370.f, ObstacleType::Fuel);
    other.manager.spawn(190.f, 350.f, ObstacleType::TrafficCone);
    EXPECT_EQ(other.manager.checkCollision(car), CollisionResult::FuelCollected);
    EXPECT_EQ(other.manager.checkCollision(car), CollisionResult::Hit);
}

// Contact needs an overlap of more than zero area. At 116 the car starts where the can ends and
// nothing happens; at 115.5 they share half a pixel and the can is collected.
TEST(ObstacleManager, SharedEdgesDoNotTouch)
{
    // The can covers 84..116 both ways.
    const struct
    {
        sf::FloatRect car;
        CollisionResult result;
    } cases[] = {
        {{116.f, 84.f, 64.f, 64.f}, CollisionResult::None},          // right of it, edge to edge
        {{20.f, 84.f, 64.f, 64.f}, CollisionResult::None},           // left of it
        {{84.f, 116.f, 64.f, 64.f}, CollisionResult::None},          // below it
        {{84.f, 20.f, 64.f, 64.f}, CollisionResult::None},           // above it
        {{115.5f, 84.f, 64.f, 64.f}, CollisionResult::FuelCollected}, // half a pixel of overlap
        {{84.f, 115.5f, 64.f, 64.f}, CollisionResult::FuelCollected},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.car.left << ", " << c.car.top);
        Road road;
        road.manager.spawn(100.f, 100.f, ObstacleType::Fuel);
        EXPECT_EQ(road.manager.checkCollision(c.car), c.result);
    }
}

// The search may stop early because obstacles are appended at the top and all fall at one speed,
// so later entries normally lie higher. It compares y + 32 with the car's top. With y = 295.5 the
// value is 327.5, below 328, and the search ends; with y = 296 it is 328 and the search goes on to
// the cone.
TEST(ObstacleManager, SearchStopsAtTheFirstObstacleWellAboveTheCar)
{
    const sf::FloatRect car = carAt(202.5f, 360.f); // top at 328
    // The list is out of order on purpose: the second obstacle overlaps the car,
    // so it is only found when the first one does not end the search.
    const struct
    {
        float firstY;
        CollisionResult result;
    } cases[] = {
        {328.f - CanSide - 0.5f, CollisionResult::None}, // bottom value above the car's top
        {328.f - CanSide, CollisionResult::Hit},         // bottom value level with it: go on
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.firstY);
        Road road;
        // At x = 50 the first obstacle is well to the side of the car, so it can end the search
        // but not be collected.
        road.manager.spawn(50.f, c.firstY, ObstacleType::Fuel);
        road.manager.spawn(202.5f, 360.f, ObstacleType::TrafficCone);
        EXPECT_EQ(road.manager.checkCollision(car), c.result);
        EXPECT_EQ(road.count(), 2u);
    }
}

TEST(ObstacleManager, UnknownKindGivesAnInvisibleHarmlessObstacle)
{
    Road road;
    // Has to be in place before spawn(), which writes the message while building the obstacle.
    StreamCapture errors(std::cerr);
    road.manager.spawn(202.5f, 360.f, static_cast<ObstacleType>(7));
    EXPECT_EQ(errors.text(), "Failed to load texture: \n");
    ASSERT_EQ(road.count(), 1u);
    // With no picture the bounds have no area, so even an obstacle centred on the car never
    // overlaps it.
    EXPECT_EQ(road.manager.checkCollision(carAt(202.5f, 360.f)), CollisionResult::None);
    road.manager.update(0.5f);
    EXPECT_EQ(road.obstacle(0).getPosition().y, 460.f);
    road.manager.update(2.f);
    EXPECT_EQ(road.count(), 0u); // culled like any other once past the bottom
}
