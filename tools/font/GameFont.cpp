#include "GameFont.hpp"

#include "TrueType.hpp"

#include <map>
#include <stdexcept>

namespace gamefont
{

namespace
{
// Eight pixels to the em: at the game's character size of 32, one pixel of a glyph map is
// exactly 4 x 4 screen pixels, so every edge falls between screen pixels.
constexpr int UnitsPerEm = 1024;
constexpr int Pixel = 128;

// Shown for a character the font lacks: a box taller than any letter.
const GlyphMap NotDefined = {'\0', {"####", "#..#", "#..#", "#..#", "#..#", "#..#", "####"}};

bool lit(const GlyphMap& glyph, int column, int row)
{
    if (row < 0 || row >= Rows || column < 0 || column >= static_cast<int>(glyph.rows[0].size()))
        return false;
    return glyph.rows[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] == '#';
}

// Font units, y up, of the lower left corner of a map cell.
truetype::Point corner(int column, int row)
{
    return {column * Pixel, (BaselineRow - row) * Pixel};
}

struct Edge
{
    truetype::Point from, to;
};

struct PointOrder
{
    bool operator()(const truetype::Point& a, const truetype::Point& b) const
    {
        return a.x != b.x ? a.x < b.x : a.y < b.y;
    }
};

bool operator==(const truetype::Point& a, const truetype::Point& b)
{
    return a.x == b.x && a.y == b.y;
}

// The border between lit and blank cells, as edges running clockwise around the lit ones.
std::vector<Edge> borderEdges(const GlyphMap& glyph)
{
    std::vector<Edge> edges;
    for (int row = 0; row < Rows; ++row)
        for (int column = 0; column < static_cast<int>(glyph.rows[0].size()); ++column)
        {
            if (!lit(glyph, column, row))
                continue;
            const truetype::Point bottomLeft = corner(column, row), topRight = corner(column + 1, row - 1);
            const truetype::Point topLeft{bottomLeft.x, topRight.y}, bottomRight{topRight.x, bottomLeft.y};
            if (!lit(glyph, column - 1, row))
                edges.push_back({bottomLeft, topLeft});
            if (!lit(glyph, column, row - 1))
                edges.push_back({topLeft, topRight});
            if (!lit(glyph, column + 1, row))
                edges.push_back({topRight, bottomRight});
            if (!lit(glyph, column, row + 1))
                edges.push_back({bottomRight, bottomLeft});
        }
    return edges;
}

// Where two lit cells touch only at a corner, the walk turns right, keeping them apart.
bool turnsRight(const Edge& in, const Edge& out)
{
    const long dx1 = in.to.x - in.from.x, dy1 = in.to.y - in.from.y;
    const long dx2 = out.to.x - out.from.x, dy2 = out.to.y - out.from.y;
    return dx1 * dy2 - dy1 * dx2 < 0;
}

// Joins the edges into closed contours and keeps only the corners.
std::vector<truetype::Contour> contours(const GlyphMap& glyph)
{
    const std::vector<Edge> edges = borderEdges(glyph);
    std::multimap<truetype::Point, std::size_t, PointOrder> startingAt;
    for (std::size_t i = 0; i < edges.size(); ++i)
        startingAt.insert({edges[i].from, i});
    std::vector<bool> used(edges.size(), false);
    std::vector<truetype::Contour> result;
    for (std::size_t first = 0; first < edges.size(); ++first)
    {
        if (used[first])
            continue;
        std::vector<std::size_t> loop;
        for (std::size_t current = first; !used[current];)
        {
            used[current] = true;
            loop.push_back(current);
            std::size_t next = current;
            const auto [begin, end] = startingAt.equal_range(edges[current].to);
            for (auto candidate = begin; candidate != end; ++candidate)
                if (!used[candidate->second] &&
                    (next == current || turnsRight(edges[current], edges[candidate->second])))
                    next = candidate->second;
            if (next == current)
                break;
            current = next;
        }
        if (!(edges[loop.back()].to == edges[first].from))
            throw std::logic_error("glyph outline does not close");
        truetype::Contour contour;
        for (std::size_t k = 0; k < loop.size(); ++k)
        {
            const Edge& in = edges[loop[(k + loop.size() - 1) % loop.size()]];
            const Edge& out = edges[loop[k]];
            const bool straightOn = (in.to.x - in.from.x) * (out.to.y - out.from.y) ==
                                    (in.to.y - in.from.y) * (out.to.x - out.from.x);
            if (!straightOn)
                contour.push_back(out.from);
        }
        result.push_back(contour);
    }
    return result;
}

truetype::Glyph outlined(const GlyphMap& glyph)
{
    if (glyph.rows.size() != static_cast<std::size_t>(Rows))
        throw std::logic_error(std::string("glyph '") + glyph.character + "' is not " + std::to_string(Rows) + " rows");
    const int advance = (static_cast<int>(glyph.rows[0].size()) + 1) * Pixel;
    return {static_cast<char32_t>(static_cast<unsigned char>(glyph.character)), advance, contours(glyph)};
}
} // namespace

std::vector<std::uint8_t> trueTypeFile()
{
    const truetype::FontInfo info{
        "Fuel Run",
        "Regular",
        "Version 1.000",
        "Copyright 2026 The Fuel Run developers",
        UnitsPerEm,
        7 * Pixel,  // room above the baseline for the dots of i and j and one row more
        -2 * Pixel, // and below it, for the descenders and one row more
        4 * Pixel,  // small letters
        5 * Pixel,  // capitals
        Pixel,
    };
    std::vector<truetype::Glyph> glyphs = {outlined(NotDefined)};
    for (const GlyphMap& glyph : glyphMaps())
    {
        if (glyphs.size() > 1 && static_cast<char32_t>(glyph.character) <= glyphs.back().code)
            throw std::logic_error(std::string("glyph '") + glyph.character + "' drawn twice");
        glyphs.push_back(outlined(glyph));
    }
    return truetype::write(info, glyphs);
}

} // namespace gamefont
