#include "ui/Label.hpp"

#include "ui/SfmlCompat.hpp"

#include <SFML/Graphics/Font.hpp>

#include <iostream>

namespace
{
constexpr const char* FontPath = "assets/jersey.ttf";

// Loaded once per process by the first label; every text points at it, so it outlives them all.
const sf::Font& gameFont()
{
    static sf::Font font;
    static bool fontLoaded = false;
    if (!fontLoaded)
    {
        std::cout << "Loading font..." << std::endl;
        fontLoaded = true;
        font.loadFromFile(FontPath); // a missing font leaves every text invisible, nothing worse
        sfml_compat::makeGlyphsCrisp(font);
    }
    return font;
}
} // namespace

Label::Label(const std::string& text, sf::Vector2f position, bool centered, bool outlined)
    : centered(centered), outlined(outlined)
{
    this->text.setFont(gameFont());
    this->text.setCharacterSize(CharacterSize);
    applyColours();
    setText(text);
    setPosition(position);
}

void Label::setText(const std::string& newText)
{
    text.setString(newText);
    if (centered)
        recentre();
}

void Label::setPosition(sf::Vector2f position)
{
    if (centered)
        recentre();
    text.setPosition(position);
}

void Label::setInverted(bool invert)
{
    inverted = invert;
    applyColours();
}

void Label::draw(sf::RenderTarget& target)
{
    target.draw(text, sf::RenderStates::Default);
}

sf::FloatRect Label::getGlobalBounds() const
{
    return text.getGlobalBounds();
}

void Label::recentre()
{
    // Half the text box, measured from its own top-left: the glyph offsets are left out on purpose.
    const sf::FloatRect bounds = text.getLocalBounds();
    text.setOrigin(bounds.width / 2.f, bounds.height / 2.f);
}

void Label::applyColours()
{
    text.setFillColor(inverted ? sf::Color::Black : sf::Color::White);
    if (outlined)
    {
        text.setOutlineColor(inverted ? sf::Color::White : sf::Color::Black);
        text.setOutlineThickness(OutlineThickness);
    }
}
