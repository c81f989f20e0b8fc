#include "Art.hpp"

namespace art
{

sf::Image makeRoad()
{
    // Placeholder until the real picture is drawn.
    sf::Image image;
    image.create(16, 16, sf::Color::Magenta);
    return image;
}

} // namespace art
