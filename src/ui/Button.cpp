#include "ui/Button.hpp"

#include <utility>

namespace
{
// Room around the caption's text box.
constexpr float SideMargin = 24.f;
constexpr float TopMargin = 16.f;
// The glyphs start below the top of the text box; lifting the rectangle by this much
// leaves them roughly centred in it.
constexpr float GlyphDrop = 14.f;
} // namespace

const sf::Color Button::NormalFill(0, 0, 0, 64);
const sf::Color Button::HoveredFill(255, 255, 255, 255);

Button::Button(const std::string& text, sf::Vector2f position, std::function<void()> onClick)
    : label("", sf::Vector2f(0.f, 0.f), true, false), onClick(std::move(onClick))
{
    label.setText(text);
    label.setPosition(position);

    const sf::FloatRect bounds = label.getGlobalBounds();
    const float w = bounds.width;
    const float h = bounds.height;
    shape.setSize(sf::Vector2f(w + 2.f * SideMargin, h + 2.f * TopMargin));
    shape.setOrigin(w / 2.f + SideMargin, h / 2.f - GlyphDrop + TopMargin);
    shape.setPosition(position);
    shape.setFillColor(NormalFill);
}

void Button::update(float) {}

void Button::draw(sf::RenderTarget& target)
{
    target.draw(shape, sf::RenderStates::Default);
    label.draw(target);
}

void Button::handleEvent(const sf::Event& event)
{
    if (event.type == sf::Event::MouseMoved)
    {
        const sf::Vector2f point(static_cast<float>(event.mouseMove.x), static_cast<float>(event.mouseMove.y));
        setHovered(shape.getGlobalBounds().contains(point));
    }
    if (event.type == sf::Event::MouseButtonPressed && event.mouseButton.button == sf::Mouse::Left && hovered)
        onClick(); // may destroy this button's owner: nothing of the button is touched afterwards
}

void Button::setHovered(bool isHovered)
{
    if (isHovered == hovered)
        return;
    hovered = isHovered;
    label.setInverted(isHovered);
    shape.setFillColor(isHovered ? HoveredFill : NormalFill);
}
