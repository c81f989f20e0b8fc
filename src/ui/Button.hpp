#pragma once

#include "ui/Label.hpp"

#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderTarget.hpp>
#include <SFML/Window/Event.hpp>

#include <functional>
#include <string>

// A caption on a translucent dark rectangle that turns white under the mouse and runs
// its action on a left press. It sizes itself once, from its caption.
class Button
{
public:
    Button(const std::string& text, sf::Vector2f position, std::function<void()> onClick);

    void update(float frameSeconds);
    void draw(sf::RenderTarget& target);
    void handleEvent(const sf::Event& event);
    void setHovered(bool hovered);

    // Read-only views for tests and layout.
    bool isHovered() const { return hovered; }
    sf::FloatRect getGlobalBounds() const { return shape.getGlobalBounds(); }
    const Label& getLabel() const { return label; }

    static const sf::Color NormalFill;
    static const sf::Color HoveredFill;

private:
    sf::RectangleShape shape;
    Label label;
    bool hovered = false;
    std::function<void()> onClick;
};
