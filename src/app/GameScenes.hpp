#pragma once

#include "scenes/SceneManager.hpp"

// Registers a factory for every screen of the game under its scene name. Each factory
// builds a brand-new scene on every call: nothing survives from one visit to the next.
void registerGameScenes(SceneManager& sceneManager);
