/*
 * Shows a still end screen: a repeated wall tile with a title and one button over it. The
 * constructor sets everything up, so later calls only draw it and pass events on. A click on the
 * button or Escape asks the scene manager for "MainMenu".
 */
#include "scenes/TutorialOverScene.hpp"

#include "scenes/SceneManager.hpp"

namespace
{
// Half as many texels as pixels: every texel of the tile shows as a 2 x 2 block.
const sf::Vector2f WallSize(576.f, 768.f);
const sf::IntRect WallTexels(0, 0, 288, 384);
} // namespace

TutorialOverScene::TutorialOverScene(SceneManager& sceneManager)
    : Scene(sceneManager, "TutorialOverScene"),
      title("Tutorial\nComplete!", sf::Vector2f(202.5f, 180.f), true, true),
      returnButton("Return to Main Menu", sf::Vector2f(202.5f, 360.f),
                   [this] { this->sceneManager->changeScene("MainMenu"); })
{
    wallTexture.loadFromFile("assets/wall-tile.png"); // without it the wall shows plain white
    wallTexture.setSmooth(false);
    wallTexture.setRepeated(true);
    background.setSize(WallSize);
    // The shape keeps only a pointer to the texture, so the texture must stay alive while the
    // shape is drawn.
    background.setTexture(&wallTexture);
    background.setTextureRect(WallTexels);
}

void TutorialOverScene::onEnter()
{
    Scene::onEnter();
}

void TutorialOverScene::update(float frameSeconds)
{
    Scene::update(frameSeconds);
}

void TutorialOverScene::render(sf::RenderTarget& target)
{
    Scene::render(target);
    target.draw(background, sf::RenderStates::Default);
    title.draw(target);
    returnButton.draw(target);
}

void TutorialOverScene::handleEvent(const sf::Event& event)
{
    Scene::handleEvent(event);
    // The button acts on mouse presses and the check below on key presses, so one event changes
    // the scene at most once.
    returnButton.handleEvent(event);
    if (event.type == sf::Event::KeyPressed && event.key.code == sf::Keyboard::Escape)
        sceneManager->changeScene("MainMenu");
}
