#include "scenes/MainMenuScene.hpp"

#include "scenes/SceneManager.hpp"

namespace
{
constexpr float CentreX = 202.5f;
constexpr float TitleY = 120.f;
constexpr float FirstButtonY = 180.f;
constexpr float ButtonSpacing = 72.f;
} // namespace

MainMenuScene::MainMenuScene(SceneManager& sceneManager)
    : Scene(sceneManager, "MainMenu"),
      tutorialButton("Tutorial", sf::Vector2f(CentreX, FirstButtonY), [this] { startTutorial(); }),
      playButton("Play", sf::Vector2f(CentreX, FirstButtonY + ButtonSpacing), [this] { startLevelOne(); }),
      // Shutting down is the last thing this callback does: nothing of the menu is used after it.
      quitButton("Quit", sf::Vector2f(CentreX, FirstButtonY + 2.f * ButtonSpacing),
                 [this] { this->sceneManager->shutdown(); })
{
    // SFML reports a picture that cannot be read; the menu works without it.
    backgroundTexture.loadFromFile("assets/background.png");
    background.setTexture(backgroundTexture);

    titleTexture.loadFromFile("assets/title.png");
    title.setTexture(titleTexture);
    const sf::Vector2u size = titleTexture.getSize();
    title.setOrigin(static_cast<float>(size.x / 2), static_cast<float>(size.y / 2));
    title.setPosition(CentreX, TitleY);
}

void MainMenuScene::onEnter()
{
    Scene::onEnter();
}

void MainMenuScene::update(float frameSeconds)
{
    Scene::update(frameSeconds);
    tutorialButton.update(frameSeconds);
    playButton.update(frameSeconds);
    quitButton.update(frameSeconds);
}

void MainMenuScene::render(sf::RenderTarget& target)
{
    Scene::render(target);
    target.draw(background, sf::RenderStates::Default);
    target.draw(title, sf::RenderStates::Default);
    tutorialButton.draw(target);
    playButton.draw(target);
    quitButton.draw(target);
}

void MainMenuScene::handleEvent(const sf::Event& event)
{
    Scene::handleEvent(event);
    tutorialButton.handleEvent(event);
    playButton.handleEvent(event);
    quitButton.handleEvent(event); // last: after Quit the menu may be gone
}

void MainMenuScene::startTutorial()
{
    sceneManager->changeScene("DebugLevelScene");
}

void MainMenuScene::startLevelOne()
{
    sceneManager->changeScene("LevelOne");
}
