/*
 * Shows a ratio as a translucent bar inside an outline of the same colour. Both shapes share size,
 * origin and position; afterwards only the bar's vertical scale changes.
 */
#include "entities/Gauge.hpp"

namespace
{
constexpr float OutlineThickness = 2.f;
constexpr sf::Uint8 BarAlpha = 128;
constexpr float StartRatio = 0.5f;
} // namespace

Gauge::Gauge(int x, int y, float width, float height, sf::Color colour)
{
    for (sf::RectangleShape* shape : {&frame, &bar})
    {
        shape->setSize({width, height});
        shape->setOrigin(0.f, height); // bottom-left, so scaling keeps the bottom edge in place
        shape->setPosition(static_cast<float>(x), static_cast<float>(y));
    }
    frame.setFillColor(sf::Color::Transparent);
    frame.setOutlineColor(colour);
    frame.setOutlineThickness(OutlineThickness);
    bar.setFillColor(sf::Color(colour.r, colour.g, colour.b, BarAlpha));
    setRatio(StartRatio);
}

void Gauge::setRatio(float ratio)
{
    // Scales from the bottom-left origin: at height 100, a ratio of 0.25 leaves 25 pixels standing
    // on the bottom edge.
    bar.setScale(1.f, ratio);
}

void Gauge::draw(sf::RenderTarget& target)
{
    target.draw(frame, sf::RenderStates::Default);
    target.draw(bar, sf::RenderStates::Default);
}
