/*
 * Maps each scene name to a factory that builds its scene only when called, so registering loads
 * no scene.
 */
#include "app/GameScenes.hpp"

#include "scenes/LevelOneScene.hpp"
#include "scenes/MainMenuScene.hpp"
#include "scenes/StudioSplashScreenScene.hpp"
#include "scenes/TutorialLevelScene.hpp"
#include "scenes/TutorialOverScene.hpp"

#include <memory>

namespace
{
template <typename SceneClass>
SceneFactory factoryFor(SceneManager& sceneManager)
{
    // The explicit return type turns the derived pointer into a Scene pointer. The manager is
    // captured by reference and must outlive the factory.
    return [&sceneManager]() -> std::unique_ptr<Scene> { return std::make_unique<SceneClass>(sceneManager); };
}
} // namespace

void registerGameScenes(SceneManager& sceneManager)
{
    sceneManager.registerScene("StudioSplashScreenScene", factoryFor<StudioSplashScreenScene>(sceneManager));
    sceneManager.registerScene("MainMenu", factoryFor<MainMenuScene>(sceneManager));
    // Registered name and class differ here: asking for "DebugLevelScene" builds a
    // TutorialLevelScene.
    sceneManager.registerScene("DebugLevelScene", factoryFor<TutorialLevelScene>(sceneManager));
    sceneManager.registerScene("LevelOne", factoryFor<LevelOneScene>(sceneManager));
    sceneManager.registerScene("TutorialOverScene", factoryFor<TutorialOverScene>(sceneManager));
}
