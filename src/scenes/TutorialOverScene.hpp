#pragma once

#include "scenes/Scene.hpp"
#include "ui/Button.hpp"
#include "ui/Label.hpp"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/Texture.hpp>

// The end screen of every drive: a brick wall, "Tutorial\nComplete!" and the way back
// to the main menu, by button or by Escape.
class TutorialOverScene : public Scene
{
public:
    explicit TutorialOverScene(SceneManager& sceneManager);

    void onEnter() override;
    void update(float frameSeconds) override;
    void render(sf::RenderTarget& target) override;
    void handleEvent(const sf::Event& event) override;

    // Read-only views for tests.
    const Label& getTitle() const { return title; }
    const Button& getReturnButton() const { return returnButton; }

private:
    sf::Texture wallTexture;
    sf::RectangleShape background;
    Label title;
    Button returnButton;
};
