// Google Benchmark for the game's hot paths: one level-one update with many obstacles on the
// road, the collision query, a scene switch (pictures read from disk every time) and one
// obstacle spawn (its picture read and decoded). Run it from a build folder (it reads assets/)
// with a display; the game's console lines go to hot-paths-console.log there.
#include "app/GameScenes.hpp"
#include "entities/ObstacleManager.hpp"
#include "entities/Player.hpp"
#include "scenes/LevelOneScene.hpp"
#include "scenes/SceneManager.hpp"
#include "view/DesignSize.hpp"

#include <SFML/Graphics/RenderWindow.hpp>
#include <benchmark/benchmark.h>

#include <fstream>
#include <iostream>

namespace
{
constexpr const char* ConsoleLog = "hot-paths-console.log";
sf::RenderWindow* gameWindow = nullptr;

// While a benchmark runs, the game's console lines (level one writes one every frame) go to a
// file, flushed line by line as the game asks, instead of into the report.
class ConsoleToFile
{
public:
    ConsoleToFile() : file(ConsoleLog, std::ios::app), saved(std::cout.rdbuf(file.rdbuf())) {}
    ~ConsoleToFile() { std::cout.rdbuf(saved); }
    ConsoleToFile(const ConsoleToFile&) = delete;
    ConsoleToFile& operator=(const ConsoleToFile&) = delete;

private:
    std::ofstream file;
    std::streambuf* saved;
};

// A column of obstacles beside the car (which waits in the middle of the road), lowest first
// as the road carries them, one every 40 pixels from the bottom of the window upward.
void placeColumn(ObstacleManager& obstacles, benchmark::IterationCount count)
{
    constexpr float ColumnX = 48.f;
    constexpr float LowestY = 700.f;
    constexpr float Spacing = 40.f;
    constexpr ObstacleType Kinds[] = {ObstacleType::TrafficCone, ObstacleType::Wall, ObstacleType::Fuel,
                                      ObstacleType::Repair};
    for (benchmark::IterationCount i = 0; i < count; ++i)
        obstacles.spawn(ColumnX, LowestY - Spacing * static_cast<float>(i), Kinds[i % 4]);
}

void levelOneUpdate(benchmark::State& state)
{
    ConsoleToFile console;
    SceneManager sceneManager(*gameWindow);
    LevelOneScene level(sceneManager);
    level.onEnter();
    placeColumn(level.getObstacles(), state.range(0));
    // A frame time of 0 holds the world still, so every iteration finds the same road, while the
    // update still takes all its steps (console line, car, collision query, scroll, every
    // obstacle's move and cull test, text, gauges). The first update also makes the random
    // spawn that is due at the start; it lands above the column, out of the query's way.
    level.update(0.f);
    for (auto _ : state)
        level.update(0.f);
    state.counters["obstacles"] = static_cast<double>(level.getDrive().obstacles.getObstacles().size());
    level.onExit();
}
BENCHMARK(levelOneUpdate)->Arg(0)->Arg(10)->Arg(100)->Arg(1000);

void checkCollision(benchmark::State& state)
{
    float scrollSpeed = 200.f;
    ObstacleManager obstacles(&scrollSpeed);
    placeColumn(obstacles, state.range(0));
    const Player car(202.5f, 360.f);
    const sf::FloatRect carBounds = car.getSprite().getGlobalBounds();
    for (auto _ : state)
        benchmark::DoNotOptimize(obstacles.checkCollision(carBounds));
}
BENCHMARK(checkCollision)->Arg(10)->Arg(100)->Arg(1000);

// A switch as the frame loop makes it: the old scene leaves, a fresh one is built (its
// pictures read from disk), the old one destroyed, the new one entered.
void switchScene(benchmark::State& state, const char* name)
{
    ConsoleToFile console;
    SceneManager sceneManager(*gameWindow);
    registerGameScenes(sceneManager);
    for (auto _ : state)
    {
        sceneManager.changeScene(name);
        sceneManager.applyPendingChange();
    }
    if (sceneManager.getCurrentSceneName() != name)
        state.SkipWithError("scene not registered");
}
BENCHMARK_CAPTURE(switchScene, StudioSplashScreenScene, "StudioSplashScreenScene")
    ->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(switchScene, MainMenu, "MainMenu")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(switchScene, DebugLevelScene, "DebugLevelScene")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(switchScene, LevelOne, "LevelOne")->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(switchScene, TutorialOverScene, "TutorialOverScene")->Unit(benchmark::kMillisecond)->UseRealTime();

void spawnObstacle(benchmark::State& state, ObstacleType type)
{
    float scrollSpeed = 200.f;
    ObstacleManager obstacles(&scrollSpeed);
    for (auto _ : state)
    {
        obstacles.spawn(202.5f, -32.f, type);
        if (obstacles.getObstacles().size() >= 64)
        {
            state.PauseTiming();
            obstacles.clear();
            state.ResumeTiming();
        }
    }
}
BENCHMARK_CAPTURE(spawnObstacle, TrafficCone, ObstacleType::TrafficCone)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(spawnObstacle, Wall, ObstacleType::Wall)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(spawnObstacle, Fuel, ObstacleType::Fuel)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_CAPTURE(spawnObstacle, Repair, ObstacleType::Repair)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

int main(int argc, char** argv)
{
    std::ofstream(ConsoleLog, std::ios::trunc).close();
    sf::RenderWindow window(sf::VideoMode(DesignWidth, DesignHeight, 32), FUELRUN_WINDOW_TITLE, sf::Style::None);
    if (!window.isOpen())
        return 1;
    gameWindow = &window;
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
