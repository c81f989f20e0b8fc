#include "Screen.hpp"

#include <algorithm>

namespace e2e
{

bool isNearBlack(sf::Color c)
{
    return c.r < 8 && c.g < 8 && c.b < 8;
}

bool isBlack(sf::Color c)
{
    return c.r == 0 && c.g == 0 && c.b == 0;
}

namespace
{
bool isWhite(sf::Color c)
{
    return c.r > 240 && c.g > 240 && c.b > 240;
}

bool near(sf::Color c, sf::Color wanted)
{
    const auto close = [](int a, int b) { return a > b - 24 && a < b + 24; };
    return close(c.r, wanted.r) && close(c.g, wanted.g) && close(c.b, wanted.b);
}

sf::Color pixel(const sf::Image& shot, int x, int y)
{
    const sf::Vector2u size = shot.getSize();
    if (x < 0 || y < 0 || static_cast<unsigned>(x) >= size.x || static_cast<unsigned>(y) >= size.y)
        return sf::Color::Black;
    return shot.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y));
}

bool isLight(sf::Color c)
{
    return c.r > LightLevel && c.g > LightLevel && c.b > LightLevel;
}

// Light pixels in the middle of a button (LitWidth x LitHeight around the spot pressed), inside
// its rectangle whether or not the font gives the caption its size.
int whiteInMiddleOf(const sf::Image& shot, Spot button)
{
    int count = 0;
    for (int y = button.y - LitHeight / 2; y < button.y + LitHeight / 2; ++y)
        for (int x = button.x - LitWidth / 2; x < button.x + LitWidth / 2; ++x)
            count += isLight(pixel(shot, x, y)) ? 1 : 0;
    return count;
}

constexpr Spot MenuButtons[] = {TutorialButton, PlayButton, QuitButton};

bool splashShows(const sf::Image& shot)
{
    // The logo fades in at the centre; every other screen fills the bottom corner.
    return !isNearBlack(pixel(shot, 202, 360)) && isNearBlack(pixel(shot, 10, 700));
}

bool menuShows(const sf::Image& shot)
{
    // The backdrop's night sky beside the buttons: dark, and blue well over red and green
    // (a drive's road there is grey).
    const sf::Color sky = pixel(shot, 60, 300);
    const bool nightSky = sky.b > 40 && sky.b < 120 && sky.b > sky.r + 20 && sky.b > sky.g + 20;
    bool allCaptions = true, anyLit = false;
    for (const Spot button : MenuButtons)
    {
        allCaptions = allCaptions && whiteInMiddleOf(shot, button) > 20;
        anyLit = anyLit || isLit(shot, button);
    }
    return nightSky || allCaptions || anyLit;
}

constexpr int CarRow = 360;
// The car's blue: the body, not the road, the obstacles nor the gauges.
bool isCarBlue(sf::Color c)
{
    return c.b > 150 && c.b > c.r + 80 && c.b > c.g + 60;
}

bool driveShows(const sf::Image& shot)
{
    // The road's grey left of the first lane; the blue car on its row, wherever it steered;
    // the frame of the fuel gauge, which the tutorial shows after its first lesson.
    const sf::Color road = pixel(shot, 60, 300);
    const bool grey = road.r > 50 && road.r < 110 && near(road, sf::Color(road.r, road.r, road.r));
    bool car = false;
    for (int x = CarLeftmost; x <= CarRightmost && !car; ++x)
        car = isCarBlue(pixel(shot, x, CarRow));
    const bool fuelGauge = near(pixel(shot, 6, 600), sf::Color(175, 198, 151));
    return grey || car || fuelGauge;
}

bool endShows(const sf::Image& shot)
{
    const sf::Color c = pixel(shot, 10, 700);
    const bool brick = c.r > c.g + 20 && c.r > c.b + 20;
    return brick || isWhite(c);
}
} // namespace

std::optional<unsigned> rightmostCarBlue(const sf::Image& windowShot, unsigned row)
{
    for (unsigned x = windowShot.getSize().x; x-- > 0;)
        if (isCarBlue(windowShot.getPixel(x, row)))
            return x;
    return std::nullopt;
}

std::optional<sf::Vector2u> firstBrokenBlock(const sf::Image& windowShot, const sf::IntRect& picture, unsigned k)
{
    const auto left = static_cast<unsigned>(picture.left);
    const auto top = static_cast<unsigned>(picture.top);
    for (unsigned y = 0; y < static_cast<unsigned>(picture.height); ++y)
        for (unsigned x = 0; x < static_cast<unsigned>(picture.width); ++x)
            if (windowShot.getPixel(left + x, top + y) != windowShot.getPixel(left + x - x % k, top + y - y % k))
                return sf::Vector2u(x, y);
    return std::nullopt;
}

sf::IntRect drawnArea(const sf::Image& windowShot)
{
    const sf::Vector2u size = windowShot.getSize();
    int left = static_cast<int>(size.x), top = static_cast<int>(size.y), right = -1, bottom = -1;
    for (unsigned y = 0; y < size.y; ++y)
        for (unsigned x = 0; x < size.x; ++x)
            if (!isBlack(windowShot.getPixel(x, y)))
            {
                left = std::min(left, static_cast<int>(x));
                right = std::max(right, static_cast<int>(x));
                top = std::min(top, static_cast<int>(y));
                bottom = std::max(bottom, static_cast<int>(y));
            }
    return right < 0 ? sf::IntRect() : sf::IntRect(left, top, right - left + 1, bottom - top + 1);
}

std::optional<sf::Vector2u> firstNonBlackAround(const sf::Image& windowShot, const sf::IntRect& picture)
{
    const sf::Vector2u size = windowShot.getSize();
    for (unsigned y = 0; y < size.y; ++y)
        for (unsigned x = 0; x < size.x; ++x)
            if (!picture.contains(static_cast<int>(x), static_cast<int>(y)) && !isBlack(windowShot.getPixel(x, y)))
                return sf::Vector2u(x, y);
    return std::nullopt;
}

std::optional<int> carCentre(const sf::Image& shot)
{
    // The picture's body ends at its x 23, 7 right of its centre's 16, drawn twice as large.
    // Its left end is no use: the gauges cover it at the road's left edge.
    constexpr int BodyRightOfCentre = 15;
    for (int x = static_cast<int>(shot.getSize().x) - 1; x >= 0; --x)
        if (isCarBlue(pixel(shot, x, CarRow)))
            return x - BodyRightOfCentre;
    return std::nullopt;
}

bool isLit(const sf::Image& shot, Spot button)
{
    return whiteInMiddleOf(shot, button) > LitWidth * LitHeight / 2;
}

const Screen SplashScreen{"StudioSplashScreenScene", splashShows};
const Screen MenuScreen{"MainMenu", menuShows};
const Screen TutorialScreen{"DebugLevelScene", driveShows};
const Screen LevelOneScreen{"LevelOne", driveShows};
const Screen EndOfDriveScreen{"TutorialOverScene", endShows};

} // namespace e2e
