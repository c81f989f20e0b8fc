#pragma once

#include "DriveTrace.hpp"

#include <SFML/Graphics.hpp>

#include <array>
#include <cstddef>

// Plain SFML drawings of each screen: the same pictures, texts and rectangles as the game's
// scenes draw, at the same places and sizes, built once and drawn with no game logic at all.
class BareScenes : sf::NonCopyable
{
public:
    BareScenes(); // loads every picture and the font, before anything is timed

    void drawSplash(sf::RenderWindow& window);
    void drawMenu(sf::RenderWindow& window);
    void drawTutorialOver(sf::RenderWindow& window);
    // One frame of a drive as the trace recorded it; the tutorial adds its lesson texts.
    void drawDrive(sf::RenderWindow& window, const DriveTrace& trace, std::size_t frame, bool tutorial);

private:
    struct BareButton
    {
        sf::RectangleShape shape;
        sf::Text caption;
    };
    struct BareGauge
    {
        sf::RectangleShape frame;
        sf::RectangleShape bar;
    };

    sf::Text makeText(const std::string& text, sf::Vector2f position, bool centered, bool outlined) const;
    BareButton makeButton(const std::string& text, sf::Vector2f position) const;
    static BareGauge makeGauge(float y, sf::Color colour);
    static void drawButton(sf::RenderWindow& window, const BareButton& button);
    static void drawGauge(sf::RenderWindow& window, BareGauge& gauge, float ratio);

    sf::Font font;
    sf::Texture logoTexture, menuTexture, titleTexture, wallTexture, roadTexture, carTexture;
    std::array<sf::Texture, 4> obstacleTextures;

    sf::Sprite logo, menuBackground, title, road, car;
    std::array<sf::Sprite, 4> obstacles;
    std::array<BareButton, 3> menuButtons;
    sf::RectangleShape wall;
    sf::Text endTitle;
    BareButton returnButton;
    sf::Text distance;
    std::array<sf::Text, 3> lessonTexts;
    BareGauge fuelGauge, damageGauge;
};
