// The game's start, step by step as main takes it, timed from the moment the process was
// started: FUELRUN_T0_NS holds the CLOCK_MONOTONIC time in nanoseconds that the parent read
// just before starting this program (without it, times count from main). Prints one line per
// step on standard error: "startup-probe <milliseconds> <step>".
#include "app/FrameLoop.hpp"
#include "app/GameScenes.hpp"
#include "app/GameWindow.hpp"
#include "platform/DisplayProbe.hpp"
#include "scenes/SceneManager.hpp"
#include "view/DesignSize.hpp"

#include <SFML/Graphics.hpp>

#include <time.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

namespace
{
long long monotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

class Milestones
{
public:
    Milestones()
    {
        const char* given = std::getenv("FUELRUN_T0_NS");
        start = given != nullptr ? std::atoll(given) : monotonicNs();
    }
    void mark(const char* step) const
    {
        std::fprintf(stderr, "startup-probe %.2f %s\n", static_cast<double>(monotonicNs() - start) / 1e6, step);
    }

private:
    long long start;
};
} // namespace

int main()
{
    const Milestones milestones;
    milestones.mark("main entered");
    DisplayProbe display;
    if (!display.failure().empty())
        return 1;
    milestones.mark("display checked");

    sf::RenderWindow window;
    if (!openGameWindow(window, DesignSize, display).empty())
        return 1;
    milestones.mark("window open");

    DesignCanvas canvas(window, DesignSize);
    sf::RectangleShape background{sf::Vector2f(DesignSize)};
    background.setFillColor(sf::Color::Black);
    sf::Clock deltaClock;
    auto sceneManager = std::make_unique<SceneManager>(window);
    registerGameScenes(*sceneManager);
    sceneManager->changeScene("StudioSplashScreenScene");

    runFrame(canvas, background, deltaClock, *sceneManager);
    milestones.mark("first frame shown (black), splash built");
    runFrame(canvas, background, deltaClock, *sceneManager);
    milestones.mark("first splash frame shown");
    return sceneManager->getCurrentSceneName() == "StudioSplashScreenScene" ? 0 : 1;
}
