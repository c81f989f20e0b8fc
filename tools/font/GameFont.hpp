#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The game's own pixel font, drawn in Glyphs.cpp and written as TrueType: assets/jersey.ttf.
namespace gamefont
{

// Where the font lives under assets/.
inline const std::string FileName = "jersey.ttf";

// Rows of a glyph map, top to bottom: the row of the dots on i and j, the five rows of a
// capital (the last one standing on the baseline), then the row of the descenders.
constexpr int Rows = 7;
constexpr int BaselineRow = 5;

struct GlyphMap
{
    char character;
    std::vector<std::string> rows; // Rows strings of equal length, '#' lit, '.' blank
};

// Every character the font has, in increasing code.
const std::vector<GlyphMap>& glyphMaps();

// The TrueType file's bytes; the same on every run.
std::vector<std::uint8_t> trueTypeFile();

} // namespace gamefont
