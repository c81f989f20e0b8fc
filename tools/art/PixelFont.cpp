/*
 * Turns text into a small mask of lit and transparent pixels, and reshapes such masks by padding,
 * thickening and enlarging. Each step returns a new image and leaves its input alone, so steps can
 * be chained. Whether a pixel is lit depends on its alpha alone.
 */
#include "PixelFont.hpp"

#include <map>
#include <vector>

namespace art
{

namespace
{
using Glyph = std::vector<std::string>; // 7 rows of 5 columns, '#' lit

// Capitals only, without J, Q, X and Z; there are no digits or punctuation either. Text must be
// upper case to show.
const std::map<char, Glyph>& glyphs()
{
    static const std::map<char, Glyph> all = {
        {'A', {".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
        {'B', {"####.", "#...#", "#...#", "####.", "#...#", "#...#", "####."}},
        {'C', {".###.", "#...#", "#....", "#....", "#....", "#...#", ".###."}},
        {'D', {"####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."}},
        {'E', {"#####", "#....", "#....", "####.", "#....", "#....", "#####"}},
        {'F', {"#####", "#....", "#....", "####.", "#....", "#....", "#...."}},
        {'G', {".###.", "#...#", "#....", "#.###", "#...#", "#...#", ".####"}},
        {'H', {"#...#", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"}},
        {'I', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "#####"}},
        {'K', {"#...#", "#..#.", "#.#..", "##...", "#.#..", "#..#.", "#...#"}},
        {'L', {"#....", "#....", "#....", "#....", "#....", "#....", "#####"}},
        {'M', {"#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"}},
        {'N', {"#...#", "##..#", "#.#.#", "#..##", "#...#", "#...#", "#...#"}},
        {'O', {".###.", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
        {'P', {"####.", "#...#", "#...#", "####.", "#....", "#....", "#...."}},
        {'R', {"####.", "#...#", "#...#", "####.", "#.#..", "#..#.", "#...#"}},
        {'S', {".####", "#....", "#....", ".###.", "....#", "....#", "####."}},
        {'T', {"#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."}},
        {'U', {"#...#", "#...#", "#...#", "#...#", "#...#", "#...#", ".###."}},
        {'V', {"#...#", "#...#", "#...#", "#...#", "#...#", ".#.#.", "..#.."}},
        {'W', {"#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"}},
        {'Y', {"#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."}},
    };
    return all;
}

// Must match the strings in the table above, which textMask5x7() indexes by these sizes without a
// check.
constexpr unsigned GlyphWidth = 5;
constexpr unsigned GlyphHeight = 7;
constexpr unsigned SpaceWidth = 3;
} // namespace

sf::Image textMask5x7(const std::string& text)
{
    unsigned width = 0;
    // One blank column follows each character but the last. "A B" takes 5 + 1 + 3 + 1 + 5 = 15
    // columns, with the B starting at column 10. The drawing loop must advance by the same
    // amounts, or glyphs would land outside the mask.
    for (std::size_t i = 0; i < text.size(); ++i)
        width += (text[i] == ' ' ? SpaceWidth : GlyphWidth) + (i + 1 < text.size() ? 1 : 0);
    sf::Image mask;
    // Empty text still gets a mask one transparent column wide, so the image has a real size.
    mask.create(width == 0 ? 1 : width, GlyphHeight, sf::Color::Transparent);
    unsigned x = 0;
    for (const char c : text)
    {
        if (c == ' ')
        {
            x += SpaceWidth + 1;
            continue;
        }
        const auto found = glyphs().find(c);
        // A character without a glyph draws nothing but still takes a glyph's width, as counted
        // above.
        if (found != glyphs().end())
            for (unsigned row = 0; row < GlyphHeight; ++row)
                for (unsigned col = 0; col < GlyphWidth; ++col)
                    if (found->second[row][col] == '#')
                        mask.setPixel(x + col, row, sf::Color::White);
        x += GlyphWidth + 1;
    }
    return mask;
}

// Takes signed coordinates and treats everything outside the mask as unlit, so dilate() can ask
// about neighbours of edge pixels without checks of its own.
bool lit(const sf::Image& mask, int x, int y)
{
    const auto size = mask.getSize();
    if (x < 0 || y < 0 || x >= static_cast<int>(size.x) || y >= static_cast<int>(size.y))
        return false;
    return mask.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y)).a != 0;
}

// Adds transparent margins. Use it before dilate(), which keeps the canvas size and would cut off
// growth at the edges.
sf::Image padded(const sf::Image& mask, unsigned left, unsigned top, unsigned right, unsigned bottom)
{
    const auto size = mask.getSize();
    sf::Image canvas;
    canvas.create(size.x + left + right, size.y + top + bottom, sf::Color::Transparent);
    canvas.copy(mask, left, top);
    return canvas;
}

// Lights each pixel that is lit itself or has a lit neighbour, diagonals included, so a lone pixel
// becomes a 3 x 3 block. Reading from the mask and writing to a separate image limits the growth
// to one pixel per call. The result is plain white, whatever the mask's colours.
sf::Image dilate(const sf::Image& mask)
{
    const auto size = mask.getSize();
    sf::Image grown;
    grown.create(size.x, size.y, sf::Color::Transparent);
    for (int y = 0; y < static_cast<int>(size.y); ++y)
        for (int x = 0; x < static_cast<int>(size.x); ++x)
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (lit(mask, x + dx, y + dy))
                        grown.setPixel(static_cast<unsigned>(x), static_cast<unsigned>(y), sf::Color::White);
    return grown;
}

// Each source pixel becomes a block of factor x factor, with hard edges: at factor 3, columns 0 to
// 2 divide down to source column 0 and columns 3 to 5 to column 1. Colours and alpha carry over
// unchanged.
sf::Image scaled(const sf::Image& source, unsigned factor)
{
    const auto size = source.getSize();
    sf::Image big;
    big.create(size.x * factor, size.y * factor, sf::Color::Transparent);
    for (unsigned y = 0; y < big.getSize().y; ++y)
        for (unsigned x = 0; x < big.getSize().x; ++x)
            big.setPixel(x, y, source.getPixel(x / factor, y / factor));
    return big;
}

} // namespace art
