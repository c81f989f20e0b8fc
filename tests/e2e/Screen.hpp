#pragma once

#include "view/DesignSize.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/Rect.hpp>
#include <SFML/System/Vector2.hpp>

#include <optional>

namespace e2e
{

// The game's picture is DesignWidth x DesignHeight design pixels, the window's size at 100%. At a
// desktop's scale k the window is k times as large, each design pixel a k x k block.

// A point in the game's picture, in design pixels.
struct Spot
{
    int x, y;
};

// Where the buttons are pressed: the centres of their rectangles. The captions are centred at
// x 202.5 and at y 180, 252 and 324 on the menu, 360 on the end screen; a button's rectangle
// is centred 14 pixels below its caption whatever the font (Button.cpp). The scripts read
// these lines through scripts/lib/buttons.sh.
constexpr Spot TutorialButton{202, 194};
constexpr Spot PlayButton{202, 266};
constexpr Spot QuitButton{202, 338};
constexpr Spot ReturnButton{202, 374};
constexpr Spot OffTheButtons{20, 650};

// A screen of the game: the scene that draws it, and what a screenshot of the window shows
// once that scene has taken over. From the first frame that shows it, the scene is the one
// that takes keys and clicks; its "Changing scene to" line alone comes a frame earlier, with
// the request. Each rule holds with the game's own pictures and, where the screen still has
// something to show, with a picture missing too.
struct Screen
{
    const char* scene;
    bool (*shows)(const sf::Image& window);
};
extern const Screen SplashScreen;     // the studio's logo on black
extern const Screen MenuScreen;       // the night sky; or its captions; or a button lit under the pointer
extern const Screen TutorialScreen;   // the drives: the road; or the car; or the fuel gauge
extern const Screen LevelOneScreen;
extern const Screen EndOfDriveScreen; // the brick wall, or plain white without its picture

// Where a drive's car is: its centre's x on its row (y 360), read from its blue body, whose
// right edge is 15 pixels right of it; nothing where no blue shows on the row. It goes from
// CarLeftmost to CarRightmost, following the pointer.
std::optional<int> carCentre(const sf::Image& shot);
constexpr int CarLeftmost = 32;
constexpr int CarRightmost = 373;

// The rightmost pixel of the car's blue on `row` of a window's own picture, at any scale.
std::optional<unsigned> rightmostCarBlue(const sf::Image& windowShot, unsigned row);

// Where the part `picture` of a window's own screenshot first breaks its `k` x `k` blocks, counted
// from the part's top-left corner: a pixel of another colour than its block's first; nothing
// where every block is of one colour, as a picture drawn at a whole scale k is.
std::optional<sf::Vector2u> firstBrokenBlock(const sf::Image& windowShot, const sf::IntRect& picture, unsigned k);

// Black as the game's screens show it to the eye: each channel below 8.
bool isNearBlack(sf::Color c);

// Black to the bit, as the window around the picture is painted.
bool isBlack(sf::Color c);

// The smallest rectangle that holds every pixel of a window's own screenshot that is not black:
// where the picture is, measured. Empty where all of it is black.
sf::IntRect drawnArea(const sf::Image& windowShot);

// The first pixel of a window's own screenshot outside `picture` that is not black, in window
// pixels; nothing where all around the picture is black.
std::optional<sf::Vector2u> firstNonBlackAround(const sf::Image& windowShot, const sf::IntRect& picture);

// A button is lit, as under the pointer, when more than half of the LitWidth x LitHeight pixels
// around its spot are light: each channel above LightLevel, for white or the light grey into
// which a window shrunk below 100% blends white beside black. Named in facts.env, which
// scripts/lib/game-window.sh reads too.
constexpr int LitWidth = FUELRUN_LIT_WIDTH;
constexpr int LitHeight = FUELRUN_LIT_HEIGHT;
constexpr int LightLevel = FUELRUN_LIGHT_LEVEL;
bool isLit(const sf::Image& shot, Spot button);

} // namespace e2e
