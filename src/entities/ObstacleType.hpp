#pragma once

// What falls down the road. The number picks the picture; hazards come first, then pickups.
enum class ObstacleType : int
{
    TrafficCone = 0,
    Wall = 1,
    Fuel = 2,
    Repair = 3,
};
