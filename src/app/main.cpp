/*
 * Starts the game: probes the display, opens the window, registers the scenes and runs frames
 * until the window closes. A failed probe or window ends the program with a message and exit code
 * 1.
 */
#include "app/FrameLoop.hpp"
#include "app/GameScenes.hpp"
#include "app/GameWindow.hpp"
#include "platform/DisplayProbe.hpp"
#include "platform/LibrarySearch.hpp"
#include "platform/QuickEditOff.hpp"
#include "scenes/SceneManager.hpp"
#include "view/DesignCanvas.hpp"
#include "view/DesignSize.hpp"

#include <SFML/Graphics.hpp>

#include <iostream>
#include <memory>

namespace
{
int failToOpen(const std::string& why)
{
    std::cerr << "Fuel Run: cannot open the game window: " << why << std::endl;
    return 1;
}
} // namespace

int main()
{
    loadLibrariesFromSystemFolderOnly();
    // Lives until main returns, so the console gets its mode back on the failure paths too.
    const QuickEditOff quickEdit;

    // SFML aborts or crashes when it cannot reach a display or get OpenGL there; ask first and
    // fail with a reason.
    DisplayProbe display;
    if (!display.failure().empty())
        return failToOpen(display.failure());

    sf::RenderWindow GAME_WINDOW;
    const std::string failure = openGameWindow(GAME_WINDOW, DesignSize, display);
    if (!failure.empty())
        return failToOpen(failure);

    DesignCanvas canvas(GAME_WINDOW, DesignSize);

    sf::RectangleShape bg_rect{sf::Vector2f(DesignSize)};
    bg_rect.setFillColor(sf::Color::Black);

    sf::Clock deltaClock;

    // Declared after the window, so the manager and what it owns are destroyed first.
    auto sceneManager = std::make_unique<SceneManager>(GAME_WINDOW);
    registerGameScenes(*sceneManager);
    // Comes after the registration, since the scene is asked for by name.
    sceneManager->changeScene("StudioSplashScreenScene");

    while (GAME_WINDOW.isOpen())
        runFrame(canvas, bg_rect, deltaClock, *sceneManager);
    return 0;
}
