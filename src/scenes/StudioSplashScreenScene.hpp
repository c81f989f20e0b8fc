#pragma once

#include "scenes/Scene.hpp"

#include <SFML/Config.hpp>
#include <SFML/Graphics/Sprite.hpp>
#include <SFML/Graphics/Texture.hpp>

// The studio logo fading in and out on black, then the main menu. Any key or joystick
// button skips it.
class StudioSplashScreenScene : public Scene
{
public:
    explicit StudioSplashScreenScene(SceneManager& sceneManager);

    void onEnter() override;
    void update(float frameSeconds) override;
    void render(sf::RenderTarget& target) override;
    void handleEvent(const sf::Event& event) override;

    // Alpha of the logo at `fraction` of a phase. A slow frame can read the clock past the
    // phase's end, so the fraction may stray outside 0..1: it is held to the alpha range.
    static sf::Uint8 fadeAlpha(float fraction, bool fadingIn);

    // Read-only view for tests.
    sf::Uint8 getLogoAlpha() const { return logo.getColor().a; }

private:
    float elapsedSeconds() const;

    sf::Texture logoTexture;
    sf::Sprite logo;
    bool fadingIn = true;
    float fadeDuration = 2.5f;
};
