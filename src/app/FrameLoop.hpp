#pragma once

#include "scenes/SceneManager.hpp"
#include "view/DesignCanvas.hpp"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/System/Clock.hpp>
#include <SFML/Window/Event.hpp>

// The game's global rules for one window event: the close request ends the game, and
// Escape goes back to the main menu, or ends the game from the main menu. Every event,
// these included, then goes to the current scene.
void dispatchEvent(const sf::Event& event, SceneManager& sceneManager);

// One frame in its fixed order: events (their mouse positions in design pixels), update with
// the measured frame time, draw, display, and only then any scene switch asked for during the
// frame.
void runFrame(DesignCanvas& canvas, const sf::RectangleShape& background, sf::Clock& deltaClock,
              SceneManager& sceneManager);
