#include "Art.hpp"

namespace art
{

sf::Image makeTrafficCone()
{
    // Placeholder until the real picture is drawn.
    sf::Image image;
    image.create(16, 16, sf::Color::Magenta);
    return image;
}

sf::Image makeWall()
{
    // Placeholder until the real picture is drawn.
    sf::Image image;
    image.create(16, 16, sf::Color::Magenta);
    return image;
}

sf::Image makeFuel()
{
    // Placeholder until the real picture is drawn.
    sf::Image image;
    image.create(16, 16, sf::Color::Magenta);
    return image;
}

sf::Image makeRepair()
{
    // Placeholder until the real picture is drawn.
    sf::Image image;
    image.create(16, 16, sf::Color::Magenta);
    return image;
}

} // namespace art
