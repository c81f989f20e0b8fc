#pragma once

// What the car touched this frame. The pickups' numbers are not their ObstacleType numbers.
enum class CollisionResult : int
{
    None = 0,
    Hit = 1,
    RepairCollected = 2,
    FuelCollected = 3,
};
