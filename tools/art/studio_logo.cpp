#include "Art.hpp"
#include "PixelFont.hpp"

namespace art
{

namespace
{
const Palette OwlPalette = {
    {'K', {30, 20, 22}},    // outline
    {'B', {128, 86, 52}},   // feathers
    {'b', {92, 60, 40}},    // wings
    {'L', {222, 190, 138}}, // belly
    {'l', {176, 134, 92}},  // belly markings
    {'W', {250, 242, 214}}, // round of the eyes
    {'Y', {255, 200, 40}},  // iris
    {'P', {18, 10, 12}},    // pupil
    {'O', {244, 142, 40}},  // beak
    {'o', {196, 100, 30}},  // beak tip
    {'F', {244, 142, 40}},  // feet
    {'G', {150, 150, 160}}, // gravel
    {'g', {96, 96, 108}},   // gravel shade
};

// The studio's owl, perched on a strip of gravel.
const char* const Owl = R"(
.KK..............KK.
.KBK............KBK.
.KBBKKKKKKKKKKKKBBK.
.KBBBBBBBBBBBBBBBBK.
KBBWWWWBBBBBBWWWWBBK
KBWWYYWWBBBBWWYYWWBK
KBWYPPYWBBBBWYPPYWBK
KBWYPPYWBOOBWYPPYWBK
KBWWYYWWBOOBWWYYWWBK
KBBWWWWBBooBBWWWWBBK
KbBBBBBBBBBBBBBBBBbK
KbBBBBLLLLLLLLBBBBbK
KbBBBLLlLLlLLlLLBBbK
KbBBLLLLlLLlLLLLBBbK
KbBBLlLLlLLlLLlLBBbK
KbBBLLLLLLLLLLLLBBbK
.KbBBLLlLLlLLlLBBbK.
.KbbBBLLLLLLLLBBbbK.
..KbbBBBBBBBBBBbbK..
...KKKKKKKKKKKKKK...
....KFFK....KFFK....
.gGGgGGGgGGgGGGgGGg.
..gggggggggggggggg..
)";

const sf::Color NameColour(250, 236, 200);
const sf::Color TagColour(244, 142, 40);

// Paints every lit cell of `mask` in `colour`.
sf::Image tinted(const sf::Image& mask, sf::Color colour)
{
    sf::Image image = mask;
    for (unsigned y = 0; y < image.getSize().y; ++y)
        for (unsigned x = 0; x < image.getSize().x; ++x)
            if (image.getPixel(x, y).a != 0)
                image.setPixel(x, y, colour);
    return image;
}

int centredX(unsigned canvasWidth, const sf::Image& part)
{
    return static_cast<int>((canvasWidth - part.getSize().x) / 2);
}
} // namespace

// The mark of the made-up studio "Gravel Owl Games": the owl above its name.
sf::Image makeStudioLogo()
{
    const sf::Image owl = scaled(pixelMap(OwlPalette, Owl), 5);
    const sf::Image name = scaled(tinted(textMask5x7("GRAVEL OWL"), NameColour), 3);
    const sf::Image tag = scaled(tinted(textMask5x7("G A M E S"), TagColour), 2);

    constexpr unsigned Width = 180;
    constexpr int NameTop = 128;
    constexpr int TagTop = 160;
    constexpr unsigned Height = 176;
    sf::Image logo;
    logo.create(Width, Height, sf::Color::Transparent);
    stamp(logo, owl, centredX(Width, owl), 0);
    stamp(logo, name, centredX(Width, name), NameTop);
    const int tagLeft = centredX(Width, tag);
    stamp(logo, tag, tagLeft, TagTop);

    // Short rules either side of the tag line.
    constexpr int RuleGap = 8;
    constexpr int RuleLength = 24;
    const int ruleY = TagTop + static_cast<int>(tag.getSize().y) / 2 - 1;
    fillRect(logo, tagLeft - RuleGap - RuleLength, ruleY, RuleLength, 2, TagColour);
    fillRect(logo, tagLeft + static_cast<int>(tag.getSize().x) + RuleGap, ruleY, RuleLength, 2, TagColour);
    return logo;
}

} // namespace art
