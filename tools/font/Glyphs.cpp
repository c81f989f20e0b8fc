// The glyphs of the game's font, drawn as pixel maps ('#' lit, '.' blank), several to a sheet,
// one blank between neighbours. Every sheet has seven rows: the dots of i and j, the five
// rows of a capital (the fifth stands on the baseline), the descenders. Capitals are five
// pixels tall and small letters four; each glyph is followed by one blank column when set.
#include "GameFont.hpp"

#include <algorithm>
#include <sstream>
#include <stdexcept>

namespace gamefont
{

namespace
{
// Turns hand-drawn sheets of letters into one glyph map per character, sorted by character code.
// The sheets are cut up on the first request: each row is split into cells, and the cell at
// position i is appended to the map of the sheet's character i. A malformed sheet throws instead
// of yielding a damaged glyph, because the outline tracing that reads these maps takes a glyph's
// width from its first row and indexes the other rows by it. The finished list is kept for the
// rest of the run and shared by reference.
struct Sheet
{
    // In the order the cells are drawn from left to right; the sheets themselves may come in any
    // order, since the maps are sorted afterwards.
    std::string characters;
    std::vector<std::string> rows;
};

// clang-format off
const std::vector<Sheet> sheets = {
    {"ABCDEFGHIJKLM", {
        ".... .... .... .... .... .... .... .... ... .... .... ... .....",
        ".##. ###. .### ###. #### #### .### #..# ### ...# #..# #.. #...#",
        "#..# #..# #... #..# #... #... #... #..# .#. ...# #.#. #.. ##.##",
        "#### ###. #... #..# ###. ###. #.## #### .#. ...# ##.. #.. #.#.#",
        "#..# #..# #... #..# #... #... #..# #..# .#. #..# #.#. #.. #...#",
        "#..# ###. .### ###. #### #... .### #..# ### .##. #..# ### #...#",
        ".... .... .... .... .... .... .... .... ... .... .... ... .....",
    }},
    {"NOPQRSTUVWXYZ", {
        ".... .... .... .... .... .... ... .... ..... ..... ..... ..... ....",
        "#..# .##. ###. .##. ###. .### ### #..# #...# #...# #...# #...# ####",
        "##.# #..# #..# #..# #..# #... .#. #..# #...# #...# .#.#. .#.#. ...#",
        "#.## #..# ###. #..# ###. .##. .#. #..# .#.#. #.#.# ..#.. ..#.. .##.",
        "#..# #..# #... #.#. #.#. ...# .#. #..# .#.#. #.#.# .#.#. ..#.. #...",
        "#..# .##. #... .#.# #..# ###. .#. .##. ..#.. .#.#. #...# ..#.. ####",
        ".... .... .... .... .... .... ... .... ..... ..... ..... ..... ....",
    }},
    {"abcdefghijklm", {
        "... ... ... ... ... ... ... ... # .# ... . .....",
        "... #.. ... ..# ... .## ... #.. . .. #.. # .....",
        ".## ##. .## .## .#. .#. .## ##. # .# #.# # ####.",
        "#.# #.# #.. #.# ### ### #.# #.# # .# ##. # #.#.#",
        "#.# #.# #.. #.# #.. .#. #.# #.# # .# #.# # #.#.#",
        ".## ##. .## .## .## .#. .## #.# # .# #.# # #.#.#",
        "... ... ... ... ... ... ##. ... . #. ... . .....",
    }},
    {"nopqrstuvwxyz", {
        "... ... ... ... ... ... .. ... ... ..... ... ... ...",
        "... ... ... ... ... ... #. ... ... ..... ... ... ...",
        "##. .#. ##. .## #.# .## ## #.# #.# #...# #.# #.# ###",
        "#.# #.# #.# #.# ##. #.. #. #.# #.# #...# .#. #.# ..#",
        "#.# #.# #.# #.# #.. ..# #. #.# #.# #.#.# .#. #.# .#.",
        "#.# .#. ##. .## #.. ##. .# .## .#. .#.#. #.# .## ###",
        "... ... #.. ..# ... ... .. ... ... ..... ... ##. ...",
    }},
    {"0123456789", {
        "... ... ... ... ... ... ... ... ... ...",
        "### .#. ### ### #.# ### ### ### ### ###",
        "#.# ##. ..# ..# #.# #.. #.. ..# #.# #.#",
        "#.# .#. ### .## ### ### ### ..# ### ###",
        "#.# .#. #.. ..# ..# ..# #.# ..# #.# ..#",
        "### ### ### ### ..# ### ### ..# ### ###",
        "... ... ... ... ... ... ... ... ... ...",
    }},
    {" .,:;!?-'\"()/+%", {
        ". . .. . .. . ... ... . ... .. .. ... ... ...",
        ". . .. . .. # ##. ... # #.# .# #. ..# ... #.#",
        ". . .. . .. # ..# ... # #.# #. .# ..# .#. ..#",
        ". . .. # .# # .#. ### . ... #. .# .#. ### .#.",
        ". . .. . .. . ... ... . ... #. .# #.. .#. #..",
        ". # .# # .# # .#. ... . ... .# #. #.. ... #.#",
        ". . #. . #. . ... ... . ... .. .. ... ... ...",
    }},
};
// clang-format on

std::vector<std::string> cells(const std::string& row)
{
    std::vector<std::string> found;
    std::istringstream in(row);
    // Extraction skips runs of whitespace, so extra spaces between cells do no harm, but a blank
    // column must be drawn with dots. That is why the space character is drawn as a column of '.'.
    for (std::string cell; in >> cell;)
        found.push_back(cell);
    return found;
}

void addSheet(const Sheet& sheet, std::vector<GlyphMap>& maps)
{
    if (sheet.rows.size() != static_cast<std::size_t>(Rows))
        throw std::runtime_error("glyph sheet " + sheet.characters + " is not " + std::to_string(Rows) + " rows tall");
    // The maps of earlier sheets come first in the list, so this sheet's character i lives at
    // first + i.
    const std::size_t first = maps.size();
    for (const char c : sheet.characters)
        maps.push_back({c, {}});
    for (const std::string& row : sheet.rows)
    {
        const auto found = cells(row);
        // With too many cells the loop below would index past this sheet's maps; with too few, the
        // last glyphs would miss a row.
        if (found.size() != sheet.characters.size())
            throw std::runtime_error("glyph sheet " + sheet.characters + " has a row of " +
                                     std::to_string(found.size()) + " cells");
        for (std::size_t i = 0; i < found.size(); ++i)
        {
            auto& rows = maps[first + i].rows;
            // The first row sets the width, which differs between glyphs: 'I' is 3 cells wide and
            // 'M' 5.
            if (!rows.empty() && rows.front().size() != found[i].size())
                throw std::runtime_error(std::string("glyph '") + sheet.characters[i] + "' changes width");
            // Only '#' counts as lit when outlines are traced, so a mistyped character would
            // otherwise pass as a blank pixel.
            if (found[i].find_first_not_of(".#") != std::string::npos)
                throw std::runtime_error(std::string("glyph '") + sheet.characters[i] + "' has a cell that is not . or #");
            rows.push_back(found[i]);
        }
    }
}
} // namespace

const std::vector<GlyphMap>& glyphMaps()
{
    // If a sheet throws, the list stays uninitialised and the next call builds it again from the
    // start.
    static const std::vector<GlyphMap> all = [] {
        std::vector<GlyphMap> maps;
        for (const Sheet& sheet : sheets)
            addSheet(sheet, maps);
        // trueTypeFile() demands strictly increasing codes. A character drawn on two sheets is not
        // removed here: its two maps end up side by side, and trueTypeFile() then throws.
        std::sort(maps.begin(), maps.end(),
                  [](const GlyphMap& a, const GlyphMap& b) { return a.character < b.character; });
        return maps;
    }();
    return all;
}

} // namespace gamefont
