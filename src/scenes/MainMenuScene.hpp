#pragma once

#include "scenes/Scene.hpp"
#include "ui/Button.hpp"

#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>

#include <array>
#include <functional>

// The hub: title and the three buttons "Tutorial", "Play" and "Quit". It reacts to the
// mouse only; Escape here is the frame loop's business.
class MainMenuScene : public Scene
{
public:
    explicit MainMenuScene(SceneManager& sceneManager);

    void onEnter() override;
    void update(float frameSeconds) override;
    void render(sf::RenderTarget& target) override;
    void handleEvent(const sf::Event& event) override;

    void startTutorial();
    void startLevelOne();

    // Read-only views for tests: the title, and the buttons from top to bottom.
    const sf::Sprite& getTitle() const { return title; }
    std::array<std::reference_wrapper<const Button>, 3> getButtons() const
    {
        return {tutorialButton, playButton, quitButton};
    }

private:
    sf::Texture backgroundTexture;
    sf::Sprite background;
    sf::Texture titleTexture;
    sf::Sprite title;
    Button tutorialButton;
    Button playButton;
    Button quitButton;
};
