#include "Art.hpp"
#include "PixelFont.hpp"

#include <map>
#include <vector>

namespace art
{

namespace
{
// Bold letters on an 8-row grid with two-cell strokes; lower case uses rows 2 to 7.
const std::map<char, std::vector<std::string>>& boldGlyphs()
{
    static const std::map<char, std::vector<std::string>> all = {
        {'F', {"######", "######", "##....", "##....", "#####.", "#####.", "##....", "##...."}},
        {'R', {"#####.", "######", "##..##", "##..##", "######", "#####.", "##.##.", "##..##"}},
        {'u', {"......", "......", "##..##", "##..##", "##..##", "##..##", "######", ".#####"}},
        {'e', {"......", "......", ".####.", "##..##", "######", "##....", "##....", ".#####"}},
        {'l', {"##", "##", "##", "##", "##", "##", "##", "##"}},
        {'n', {"......", "......", "#####.", "######", "##..##", "##..##", "##..##", "##..##"}},
        {' ', {"..", "..", "..", "..", "..", "..", "..", ".."}},
    };
    return all;
}

constexpr unsigned Rows = 8;
constexpr unsigned Scale = 5; // one cell becomes a 5 x 5 block

sf::Image boldMask(const std::string& text)
{
    unsigned width = 0;
    for (const char c : text)
        width += static_cast<unsigned>(boldGlyphs().at(c).front().size()) + 1;
    sf::Image mask;
    mask.create(width - 1, Rows, sf::Color::Transparent);
    unsigned x = 0;
    for (const char c : text)
    {
        const auto& glyph = boldGlyphs().at(c);
        for (unsigned row = 0; row < Rows; ++row)
            for (unsigned col = 0; col < glyph[row].size(); ++col)
                if (glyph[row][col] == '#')
                    mask.setPixel(x + col, row, sf::Color::White);
        x += static_cast<unsigned>(glyph.front().size()) + 1;
    }
    return mask;
}

// Warm fuel colours, bright at the top of the letters and deepening downwards.
sf::Color letterColour(unsigned row, bool topEdge)
{
    if (topEdge)
        return sf::Color(255, 246, 190);
    static const sf::Color bands[Rows] = {
        {255, 230, 96}, {255, 230, 96}, {255, 204, 64}, {255, 184, 48},
        {250, 150, 36}, {242, 122, 30}, {226, 92, 28},  {206, 68, 30},
    };
    return bands[row];
}

const sf::Color Outline(38, 18, 24);
const sf::Color Shadow(14, 8, 30);
} // namespace

// "Fuel Run" in bold pixel letters with a dark outline and a drop shadow.
sf::Image makeTitle()
{
    // One cell of room for the outline on the left and top, two on the right and bottom
    // for the outline plus the shadow.
    const sf::Image letters = padded(boldMask("Fuel Run"), 1, 1, 2, 2);
    const sf::Image outline = dilate(letters);
    const auto size = letters.getSize();

    sf::Image cells;
    cells.create(size.x, size.y, sf::Color::Transparent);
    for (int y = 0; y < static_cast<int>(size.y); ++y)
        for (int x = 0; x < static_cast<int>(size.x); ++x)
        {
            sf::Color colour = sf::Color::Transparent;
            if (lit(letters, x, y))
                colour = letterColour(static_cast<unsigned>(y - 1), !lit(letters, x, y - 1));
            else if (lit(outline, x, y))
                colour = Outline;
            else if (lit(outline, x - 1, y - 1))
                colour = Shadow;
            cells.setPixel(static_cast<unsigned>(x), static_cast<unsigned>(y), colour);
        }
    return scaled(cells, Scale);
}

} // namespace art
