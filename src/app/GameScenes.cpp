#include "app/GameScenes.hpp"

#include "scenes/LevelOneScene.hpp"
#include "scenes/TutorialLevelScene.hpp"

#include <memory>

namespace
{
template <typename SceneClass>
SceneFactory factoryFor(SceneManager& sceneManager)
{
    return [&sceneManager]() -> std::unique_ptr<Scene> { return std::make_unique<SceneClass>(sceneManager); };
}
} // namespace

void registerGameScenes(SceneManager& sceneManager)
{
    sceneManager.registerScene("DebugLevelScene", factoryFor<TutorialLevelScene>(sceneManager));
    sceneManager.registerScene("LevelOne", factoryFor<LevelOneScene>(sceneManager));
}
