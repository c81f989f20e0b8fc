#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A small writer of TrueType files with outline glyphs of straight lines only: what a pixel
// font needs, and nothing that could make two runs give different bytes.
namespace truetype
{

struct Point
{
    int x;
    int y;
};

// On-curve points of one closed contour, clockwise around what it fills (y up).
using Contour = std::vector<Point>;

struct Glyph
{
    char32_t code; // ignored for the first glyph, .notdef
    int advance;
    std::vector<Contour> contours;
};

struct FontInfo
{
    std::string family;
    std::string style;
    std::string version; // "Version 1.000"
    std::string copyright;
    int unitsPerEm;
    int ascender;  // above the baseline, positive
    int descender; // below the baseline, negative
    int xHeight;
    int capHeight;
    int strokeWidth; // for the underline and the strike-out
};

// The file's bytes. glyphs[0] is .notdef; the rest in increasing code, all in Basic Latin
// (U+0000 to U+007F), each contour with at least one point, every coordinate and every move
// from one point to the next within 16 bits, at most 32767 contours and 65535 points a glyph;
// the names in printable ASCII; FontInfo's numbers within their fields (a positive stroke
// width), and the metrics the glyphs give as a whole (average advance, least bearings,
// greatest extent) within 16 bits. Anything else throws std::invalid_argument naming the
// glyph, the name or the number, as it would not be written right.
std::vector<std::uint8_t> write(const FontInfo& info, const std::vector<Glyph>& glyphs);

} // namespace truetype
