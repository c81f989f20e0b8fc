#include "Art.hpp"

namespace art
{

// The desktop icon: the car's first frame, enlarged with hard pixel edges to 64 x 64.
sf::Image makeIcon()
{
    constexpr unsigned IconSize = 64;
    const sf::Image car = makeCar();
    const unsigned frame = car.getSize().y; // frames are square, side by side
    sf::Image icon;
    icon.create(IconSize, IconSize, sf::Color::Transparent);
    if (frame == 0)
        return icon;
    for (unsigned y = 0; y < IconSize; ++y)
        for (unsigned x = 0; x < IconSize; ++x)
            icon.setPixel(x, y, car.getPixel(x * frame / IconSize, y * frame / IconSize));
    return icon;
}

} // namespace art
