#include "app/GameScenes.hpp"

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
    (void)sceneManager; // the screens are registered here as they are built
}
