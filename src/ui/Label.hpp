#pragma once

#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Graphics/Text.hpp>

#include <string>

// Text in the one game font, size 32, white with an optional black outline.
// A centred label's position names the middle of its text box.
class Label
{
public:
    Label(const std::string& text, sf::Vector2f position, bool centered, bool outlined);

    void setText(const std::string& text);
    void setPosition(sf::Vector2f position);
    void setInverted(bool inverted);
    void draw(sf::RenderTarget& target);
    sf::FloatRect getGlobalBounds() const;

    // Read-only views for tests and layout.
    const sf::Text& getText() const { return text; }
    bool isInverted() const { return inverted; }

    static constexpr unsigned CharacterSize = 32;
    static constexpr float OutlineThickness = 2.f;

private:
    void recentre();
    void applyColours();

    sf::Text text;
    bool centered;
    bool outlined;
    bool inverted = false;
};
