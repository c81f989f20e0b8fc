#pragma once

#include <SFML/Graphics/Color.hpp>
#include <SFML/Graphics/RectangleShape.hpp>
#include <SFML/Graphics/RenderTarget.hpp>

// A vertical bar in an outlined frame; (x, y) is the frame's bottom-left corner and the bar
// grows upward from it by the ratio.
class Gauge
{
public:
    Gauge(int x, int y, float width, float height, sf::Color colour);

    // Unclamped: above 1 the bar rises past the frame, below 0 it hangs under it.
    void setRatio(float ratio);
    void draw(sf::RenderTarget& target);

    const sf::RectangleShape& getFrame() const { return frame; }
    const sf::RectangleShape& getBar() const { return bar; }

private:
    sf::RectangleShape frame;
    sf::RectangleShape bar;
};
