/*
 * Runs the logo through two phases of fadeDuration seconds, timed by the inherited clock rather
 * than by summed frame times. Between them update flips fadingIn and restarts the clock, and once
 * the second has run out it requests the main menu. A key or joystick press makes the same request
 * early.
 */
#include "scenes/StudioSplashScreenScene.hpp"

#include "scenes/SceneManager.hpp"

#include <algorithm>

namespace
{
constexpr const char* LogoPath = "assets/StudioLogo.png";
const sf::Vector2f WindowCentre(202.5f, 360.f);
} // namespace

StudioSplashScreenScene::StudioSplashScreenScene(SceneManager& sceneManager)
    : Scene(sceneManager, "StudioSplashScreenScene")
{
    logoTexture.loadFromFile(LogoPath); // SFML reports a missing logo; the timing runs all the same
    logo.setTexture(logoTexture);
    const sf::Vector2u size = logoTexture.getSize();
    logo.setOrigin(static_cast<float>(size.x / 2), static_cast<float>(size.y / 2));
    logo.setPosition(WindowCentre);
    logo.setColor(sf::Color(255, 255, 255, 0));
}

void StudioSplashScreenScene::onEnter()
{
    Scene::onEnter(); // the fades are timed from here, not from the texture load
}

void StudioSplashScreenScene::update(float frameSeconds)
{
    Scene::update(frameSeconds);
    if (fadingIn && elapsedSeconds() > fadeDuration)
    {
        fadingIn = false;
        // Without this the fade-out would begin past its own end, and the next update would
        // already ask for the menu.
        clock.restart();
    }
    else if (!fadingIn && elapsedSeconds() > fadeDuration)
    {
        sceneManager->changeScene("MainMenu");
        return;
    }
    const float fraction = elapsedSeconds() / fadeDuration;
    logo.setColor(sf::Color(255, 255, 255, fadeAlpha(fraction, fadingIn)));
}

void StudioSplashScreenScene::render(sf::RenderTarget& target)
{
    Scene::render(target);
    target.draw(logo, sf::RenderStates::Default);
}

void StudioSplashScreenScene::handleEvent(const sf::Event& event)
{
    Scene::handleEvent(event);
    if (event.type == sf::Event::KeyPressed || event.type == sf::Event::JoystickButtonPressed)
        sceneManager->changeScene("MainMenu");
}

sf::Uint8 StudioSplashScreenScene::fadeAlpha(float fraction, bool fadingIn)
{
    const float visible = fadingIn ? fraction : 1.f - fraction;
    // A quarter into a phase gives 63 fading in (63.75 truncated) and 191 fading out; the clamp
    // comes first because casting an out-of-range float is undefined.
    return static_cast<sf::Uint8>(std::clamp(255.f * visible, 0.f, 255.f));
}

float StudioSplashScreenScene::elapsedSeconds() const
{
    return clock.getElapsedTime().asSeconds();
}
