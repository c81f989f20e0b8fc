/*
 * Default hooks for scenes: entry restarts the clock, and the others do nothing unless a subclass
 * overrides them.
 */
#include "scenes/Scene.hpp"

#include <utility>

Scene::Scene(SceneManager& sceneManager, std::string name)
    : sceneManager(&sceneManager), name(std::move(name))
{
}

void Scene::onEnter()
{
    clock.restart();
}

void Scene::onExit() {}

void Scene::update(float) {}

void Scene::render(sf::RenderTarget&) {}

void Scene::handleEvent(const sf::Event&) {}
