// Frames per second of every scene, driven through the real SceneManager and frame loop,
// beside a bare SFML loop that draws the same pictures, texts and rectangles, in one run.
//
//   frame-rate-bench [--frames N] [--rounds R] [--console PATH] [--only game|bare] [--scene NAME] [--scale K]
//
// With --scale K the window is K times the design's size, as on a desktop at K00%: the game
// lays its picture over it in K x K blocks, the bare loop draws through a view of the design.
// Run it from a build folder (it reads assets/). The game's console lines (level one writes
// one per frame) go to PATH, a regular file unless you say otherwise; the table goes to the
// standard output the program was started with.
#include "BareScenes.hpp"
#include "DrawCounter.hpp"
#include "DriveTrace.hpp"
#include "app/FrameLoop.hpp"
#include "app/GameScenes.hpp"
#include "scenes/LevelOneScene.hpp"
#include "scenes/SceneManager.hpp"
#include "scenes/TutorialLevelScene.hpp"
#include "view/DesignSize.hpp"

#include <SFML/Graphics.hpp>
#include <SFML/OpenGL.hpp>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

namespace
{
using Clock = std::chrono::steady_clock;

enum class Screen
{
    Splash,
    Menu,
    Tutorial,
    LevelOne,
    TutorialOver
};

struct SceneCase
{
    const char* name;
    Screen screen;
};

const SceneCase Scenes[] = {{"StudioSplashScreenScene", Screen::Splash},
                            {"MainMenu", Screen::Menu},
                            {"DebugLevelScene", Screen::Tutorial},
                            {"LevelOne", Screen::LevelOne},
                            {"TutorialOverScene", Screen::TutorialOver}};

struct Options
{
    int frames = 6000; // per scene and per loop
    int rounds = 30;   // game and bare take turns, so that a busy moment hits both alike
    std::string console = "frame-rate-console.log";
    std::string only;  // "game" or "bare": one side only, to read its peak memory
    std::string scene; // one scene only
    unsigned scale = 1; // the window at this many screen pixels a design pixel, as on a desktop at 200%
};

struct LoopResult
{
    double seconds = 0.0;
    double cpuSeconds = 0.0; // all threads of this process, the renderer's included
    std::uint64_t frames = 0;
    std::uint64_t draws = 0;

    void add(const LoopResult& other)
    {
        seconds += other.seconds;
        cpuSeconds += other.cpuSeconds;
        frames += other.frames;
        draws += other.draws;
    }
    double fps() const { return seconds > 0.0 ? static_cast<double>(frames) / seconds : 0.0; }
    double cpuMsPerFrame() const { return frames > 0 ? 1000.0 * cpuSeconds / static_cast<double>(frames) : 0.0; }
    double drawsPerFrame() const { return frames > 0 ? static_cast<double>(draws) / static_cast<double>(frames) : 0.0; }
};

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// CPU time used by this process: unlike the wall clock, it does not count the moments when
// other programs on the machine had the processor.
double processCpuSeconds()
{
    timespec used{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used);
    return static_cast<double>(used.tv_sec) + static_cast<double>(used.tv_nsec) / 1e9;
}

// Starts timing a loop; finish() gives its wall and CPU time and its draw calls.
class LoopTimer
{
public:
    LoopTimer() : drawsBefore(drawCallCount()), cpuBefore(processCpuSeconds()), start(Clock::now()) {}
    LoopResult finish(int frames) const
    {
        const double seconds = secondsSince(start);
        return {seconds, processCpuSeconds() - cpuBefore, static_cast<std::uint64_t>(frames),
                drawCallCount() - drawsBefore};
    }

private:
    std::uint64_t drawsBefore;
    double cpuBefore;
    Clock::time_point start;
};

// For --only bare, which has no game run to copy: a road in motion with three obstacles.
DriveTrace syntheticTrace(int frames)
{
    DriveTrace trace;
    trace.reserve(static_cast<std::size_t>(frames));
    for (int i = 0; i < frames; ++i)
    {
        DriveFrame& frame = trace.addFrame();
        frame.roadOffset = -720.f + static_cast<float>(i % 720);
        frame.lessonStep = 0;
        trace.addObstacle(ObstacleType::Wall, {48.f, 500.f});
        trace.addObstacle(ObstacleType::TrafficCone, {202.5f, 100.f});
        trace.addObstacle(ObstacleType::Fuel, {300.f, -32.f});
    }
    return trace;
}

class FrameRateBench
{
public:
    explicit FrameRateBench(sf::RenderWindow& window)
        : window(window), canvas(window, DesignSize), background(sf::Vector2f(DesignSize)), sceneManager(window)
    {
        background.setFillColor(sf::Color::Black);
        registerGameScenes(sceneManager);
    }

    // `frames` frames of the real loop. The scene is built afresh, as a switch in the game builds
    // it, on the first call and whenever it has gone; otherwise the drive goes on where the last
    // call left it, so the levels are measured with a road in full swing. The splash lasts only
    // five seconds and starts over every time.
    LoopResult runGame(const SceneCase& scene, int frames)
    {
        if (scene.screen == Screen::Splash || sceneManager.getCurrentSceneName() != scene.name)
        {
            sceneManager.changeScene(scene.name);
            runFrame(canvas, background, deltaClock, sceneManager); // the switch happens at its end
        }
        deltaClock.restart(); // the time the bare loop took is not the game's
        trace.clear();
        trace.reserve(static_cast<std::size_t>(frames));

        const LoopTimer timer;
        for (int i = 0; i < frames; ++i)
        {
            runFrame(canvas, background, deltaClock, sceneManager);
            record(scene);
        }
        const LoopResult result = timer.finish(frames);
        if (sceneManager.getCurrentSceneName() != scene.name)
            leftScene.push_back(scene.name);
        return result;
    }

    // The plain SFML loop: events polled, clock read, clear, background, the scene's drawables;
    // in a window larger than the design, through a view of the design, as a program that
    // leaves the scaling to SFML draws.
    LoopResult runBare(const SceneCase& scene, int frames)
    {
        if (trace.size() == 0)
            trace = syntheticTrace(frames);
        const sf::View canvasView = window.getView();
        window.setView(sf::View(sf::FloatRect(0.f, 0.f, static_cast<float>(DesignSize.x),
                                              static_cast<float>(DesignSize.y))));
        const LoopResult result = bareLoop(scene, frames);
        window.setView(canvasView);
        return result;
    }

    void forgetTrace() { trace.clear(); }
    const std::vector<std::string>& scenesLeftEarly() const { return leftScene; }

private:
    LoopResult bareLoop(const SceneCase& scene, int frames)
    {
        sf::Clock clock;
        sf::Event event;
        const LoopTimer timer;
        for (int i = 0; i < frames; ++i)
        {
            while (window.pollEvent(event))
            {
            }
            clock.restart();
            window.clear(sf::Color::Black);
            window.draw(background);
            drawBare(scene.screen, std::min(static_cast<std::size_t>(i), trace.size() - 1));
            window.display();
        }
        return timer.finish(frames);
    }

    void drawBare(Screen screen, std::size_t frame)
    {
        switch (screen)
        {
        case Screen::Splash:
            bare.drawSplash(window);
            break;
        case Screen::Menu:
            bare.drawMenu(window);
            break;
        case Screen::TutorialOver:
            bare.drawTutorialOver(window);
            break;
        case Screen::Tutorial:
        case Screen::LevelOne:
            bare.drawDrive(window, trace, frame, screen == Screen::Tutorial);
            break;
        }
    }

    void record(const SceneCase& scene)
    {
        const Scene* current = sceneManager.getCurrentScene();
        if (scene.screen == Screen::LevelOne)
        {
            if (const auto* level = dynamic_cast<const LevelOneScene*>(current))
                return recordDrive(level->getDrive(), 3);
        }
        else if (scene.screen == Screen::Tutorial)
        {
            if (const auto* tutorial = dynamic_cast<const TutorialLevelScene*>(current))
                return recordDrive(tutorial->getDrive(), tutorial->getTutorialStep());
        }
        else
            return;
        trace.addFrame(); // the level has gone: the bare loop keeps drawing an empty road
    }

    void recordDrive(const Drive& drive, int lessonStep)
    {
        DriveFrame& frame = trace.addFrame();
        frame.roadOffset = drive.backgroundOffset;
        frame.car = drive.player.getPosition();
        frame.fuel = drive.fuel;
        frame.health = drive.health;
        frame.lessonStep = lessonStep;
        for (const auto& obstacle : drive.obstacles.getObstacles())
            trace.addObstacle(obstacle->getType(), obstacle->getPosition());
    }

    sf::RenderWindow& window;
    DesignCanvas canvas;
    sf::RectangleShape background;
    sf::Clock deltaClock;
    SceneManager sceneManager;
    BareScenes bare;
    DriveTrace trace;
    std::vector<std::string> leftScene;
};

bool parse(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i)
    {
        const std::string flag = argv[i];
        if (i + 1 >= argc)
            return false;
        const std::string value = argv[++i];
        if (flag == "--frames")
            options.frames = std::stoi(value);
        else if (flag == "--rounds")
            options.rounds = std::stoi(value);
        else if (flag == "--console")
            options.console = value;
        else if (flag == "--only" && (value == "game" || value == "bare"))
            options.only = value;
        else if (flag == "--scene")
            options.scene = value;
        else if (flag == "--scale")
            options.scale = static_cast<unsigned>(std::stoul(value));
        else
            return false;
    }
    return options.frames > 0 && options.rounds > 0 && options.frames >= options.rounds && options.scale >= 1;
}

// The game's console lines go to `path`; returns a stream on the original standard output.
std::FILE* sendConsoleTo(const std::string& path)
{
    const int report = dup(STDOUT_FILENO);
    const int console = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (report < 0 || console < 0)
    {
        std::perror(path.c_str());
        return nullptr;
    }
    std::fflush(stdout);
    dup2(console, STDOUT_FILENO);
    close(console);
    return fdopen(report, "w");
}

long peakResidentKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::string consoleDescription(const std::string& path)
{
    if (path == "/dev/null")
        return "/dev/null";
    struct stat info{};
    if (stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        return "a regular file (" + path + ")";
    if (stat(path.c_str(), &info) == 0 && S_ISFIFO(info.st_mode))
        return "a pipe (" + path + ")";
    return path;
}
} // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!parse(argc, argv, options))
    {
        std::fprintf(stderr, "usage: %s [--frames N] [--rounds R] [--console PATH] [--only game|bare] [--scene NAME] "
                     "[--scale K]\n",
                     argv[0]);
        return 2;
    }
    std::FILE* report = sendConsoleTo(options.console);
    if (report == nullptr)
        return 1;

    sf::RenderWindow window(sf::VideoMode(DesignSize.x * options.scale, DesignSize.y * options.scale, 32),
                            FUELRUN_WINDOW_TITLE, sf::Style::None);
    if (!window.isOpen())
    {
        std::fprintf(report, "frame-rate-bench: cannot open a window\n");
        return 1;
    }
    startCountingDraws();
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    std::fprintf(report, "renderer: %s\n", renderer != nullptr ? renderer : "unknown");
    std::fprintf(report, "game console lines went to %s\n", consoleDescription(options.console).c_str());

    FrameRateBench bench(window);
    const bool runGame = options.only != "bare";
    const bool runBare = options.only != "game";
    const int chunk = options.frames / options.rounds;
    constexpr int WarmUpFrames = 100; // shaders and glyph pages are made on first use

    std::fprintf(report, "%-24s %6s %8s %8s %9s %6s %13s %15s %7s %9s\n", "scene", "frames", "game fps", "bare fps",
                 "game/bare", "median", "rounds min-max", "CPU ms/frame g/b", "CPU b/g", "draws g/b");
    for (const SceneCase& scene : Scenes)
    {
        if (!options.scene.empty() && options.scene != scene.name)
            continue;
        bench.forgetTrace();
        if (runGame) // the first of these builds the scene
            bench.runGame(scene, WarmUpFrames);
        if (runBare)
            bench.runBare(scene, WarmUpFrames);

        LoopResult game, bare;
        std::vector<double> roundRatios;
        for (int round = 0; round < options.rounds; ++round)
        {
            LoopResult gameRound, bareRound;
            // Alternate which side goes first; the bare loop replays the latest game run of this scene.
            if (runGame && (round % 2 == 0 || !runBare))
                gameRound = bench.runGame(scene, chunk);
            if (runBare)
                bareRound = bench.runBare(scene, chunk);
            if (runGame && round % 2 == 1 && runBare)
                gameRound = bench.runGame(scene, chunk);
            game.add(gameRound);
            bare.add(bareRound);
            if (runGame && runBare)
                roundRatios.push_back(gameRound.fps() / bareRound.fps());
        }
        if (runGame && runBare)
        {
            std::sort(roundRatios.begin(), roundRatios.end());
            std::fprintf(report, "%-24s %6llu %8.1f %8.1f %9.3f %6.3f %6.3f-%-6.3f %7.3f/%-7.3f %7.3f %4.1f/%-4.1f\n",
                         scene.name, static_cast<unsigned long long>(game.frames), game.fps(), bare.fps(),
                         game.fps() / bare.fps(), roundRatios[roundRatios.size() / 2], roundRatios.front(),
                         roundRatios.back(), game.cpuMsPerFrame(), bare.cpuMsPerFrame(),
                         bare.cpuMsPerFrame() / game.cpuMsPerFrame(), game.drawsPerFrame(), bare.drawsPerFrame());
        }
        else
        {
            const LoopResult& side = runGame ? game : bare;
            std::fprintf(report, "%-24s %s loop alone: %.1f fps, %.3f CPU ms per frame, %.1f draws per frame\n",
                         scene.name, options.only.c_str(), side.fps(), side.cpuMsPerFrame(), side.drawsPerFrame());
        }
        std::fflush(report);
    }
    for (const std::string& name : bench.scenesLeftEarly())
        std::fprintf(report, "warning: %s switched away during a timed run\n", name.c_str());
    std::fprintf(report, "peak resident memory (%s): %ld KiB\n",
                 options.only.empty() ? "game and bare together" : options.only.c_str(), peakResidentKiB());
    // A bench that counted nothing compared loops it could not see: fail rather than print a table of zeros.
    const bool countedDraws = drawCallCount() > 0;
    if (!countedDraws)
        std::fprintf(report, "error: no draw call was counted; the draws column means nothing\n");
    std::fclose(report);
    return countedDraws ? 0 : 1;
}
