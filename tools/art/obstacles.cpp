#include "Art.hpp"

namespace art
{

namespace
{
const sf::Color Outline(18, 20, 32);
} // namespace

// An orange cone with two white bands on a dark rubber base.
sf::Image makeTrafficCone()
{
    return pixelMap(
        {
            {'K', Outline},
            {'O', sf::Color(246, 122, 20)},  // orange
            {'o', sf::Color(255, 178, 84)},  // orange, lit side
            {'d', sf::Color(184, 76, 12)},   // orange, shaded side
            {'W', sf::Color(246, 246, 240)}, // reflective band
            {'w', sf::Color(196, 196, 196)}, // band in shade
            {'D', sf::Color(52, 52, 56)},    // base
            {'E', sf::Color(90, 90, 96)},    // base, lit edge
        },
        R"(
.......KK.......
......KoOK......
......KoOK......
.....KWWWwK.....
.....KWWWwK.....
.....KoOOdK.....
....KooOOOdK....
....KoOOOOdK....
....KWWWWWwK....
...KWWWWWWWwK...
...KooOOOOOdK...
...KoOOOOOOdK...
.KKKKKKKKKKKKKK.
KEEEEEEEEEEEEEDK
KDDDDDDDDDDDDDDK
.KKKKKKKKKKKKKK.
)");
}

// A road barrier: a red and white striped board on two posts.
sf::Image makeWall()
{
    return pixelMap(
        {
            {'K', Outline},
            {'R', sf::Color(214, 34, 34)},   // red stripe
            {'W', sf::Color(246, 246, 240)}, // white stripe
            {'P', sf::Color(170, 170, 176)}, // post
            {'p', sf::Color(112, 112, 120)}, // post, shaded side
            {'F', sf::Color(70, 70, 76)},    // foot
        },
        R"(
KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK
KRRWWWWRRRRWWWWRRRRWWWWRRRRWWWWK
KRWWWWRRRRWWWWRRRRWWWWRRRRWWWWRK
KWWWWRRRRWWWWRRRRWWWWRRRRWWWWRRK
KWWWRRRRWWWWRRRRWWWWRRRRWWWWRRRK
KWWRRRRWWWWRRRRWWWWRRRRWWWWRRRRK
KWRRRRWWWWRRRRWWWWRRRRWWWWRRRRWK
KKKKKKKKKKKKKKKKKKKKKKKKKKKKKKKK
....KPpK................KPpK....
....KPpK................KPpK....
....KPpK................KPpK....
....KPpK................KPpK....
..KFFFFFFK............KFFFFFFK..
..KKKKKKKK............KKKKKKKK..
)");
}

// A red jerrycan: spout, handle, and the embossed cross on its side.
sf::Image makeFuel()
{
    return pixelMap(
        {
            {'K', Outline},
            {'R', sf::Color(208, 30, 30)},   // paint
            {'l', sf::Color(250, 96, 84)},   // paint, lit edge
            {'r', sf::Color(136, 14, 20)},   // embossing
            {'G', sf::Color(176, 176, 184)}, // spout
        },
        R"(
..KKK...........
.KGGGK.KKKKKK...
.KGGK.KRRRRRRK..
..KGGKKRK..KRK..
...KGKRRK..KRRK.
...KKRRRRRRRRRK.
..KRRRRRRRRRRRK.
..KlrRRRRRRRrRK.
..KlRrRRRRRrRRK.
..KlRRrRRRrRRRK.
..KlRRRrRrRRRRK.
..KlRRRRrRRRRRK.
..KlRRRrRrRRRRK.
..KlRRrRRRrRRRK.
..KlRrRRRRRrRRK.
..KKKKKKKKKKKKK.
)");
}

// A green repair kit with a white cross and a carrying handle.
sf::Image makeRepair()
{
    return pixelMap(
        {
            {'K', Outline},
            {'H', sf::Color(150, 150, 158)}, // handle
            {'G', sf::Color(40, 168, 72)},   // case
            {'l', sf::Color(110, 220, 130)}, // case, lit edge
            {'d', sf::Color(22, 110, 46)},   // case, shaded edge
            {'W', sf::Color(250, 250, 246)}, // cross
        },
        R"(
.....KKKKKK.....
....KHHHHHHK....
....KHK..KHK....
.KKKKKKKKKKKKKK.
KllllllllllllldK
KlGGGGGWWGGGGGdK
KlGGGGGWWGGGGGdK
KlGGGWWWWWWGGGdK
KlGGGWWWWWWGGGdK
KlGGGGGWWGGGGGdK
KlGGGGGWWGGGGGdK
KlGGGGGGGGGGGGdK
KddddddddddddddK
.KKKKKKKKKKKKKK.
)");
}

} // namespace art
