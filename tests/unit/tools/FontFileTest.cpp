#include "GameFont.hpp"
#include "TrueType.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
std::vector<std::uint8_t> committedFont()
{
    const std::string file = std::string(FUELRUN_SOURCE_DIR) + "/assets/" + gamefont::FileName;
    std::ifstream in(file, std::ios::binary);
    if (!in)
        throw std::runtime_error("cannot read " + file);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Big-endian numbers, as a TrueType file stores them; reading past the end throws.
struct Reader
{
    const std::vector<std::uint8_t>& data;

    unsigned u16(std::size_t at) const { return (byte(at) << 8) | byte(at + 1); }
    std::uint32_t u32(std::size_t at) const { return (std::uint32_t{u16(at)} << 16) | u16(at + 2); }
    unsigned byte(std::size_t at) const { return data.at(at); }

    // The sum of the 32-bit words of `length` bytes from `at`, the last one padded with zeros.
    std::uint32_t checksum(std::size_t at, std::size_t length) const
    {
        std::uint32_t sum = 0;
        for (std::size_t i = 0; i < length; i += 4)
        {
            std::uint32_t word = 0;
            for (std::size_t k = 0; k < 4; ++k)
                word = (word << 8) | (i + k < length ? byte(at + i + k) : 0u);
            sum += word;
        }
        return sum;
    }
};

struct TableEntry
{
    std::uint32_t checksum, offset, length;
};

// The table directory, by tag, in the file's order; `order` gets the tags as listed.
std::map<std::string, TableEntry> tableDirectory(const Reader& file, std::vector<std::string>& order)
{
    std::map<std::string, TableEntry> tables;
    const unsigned count = file.u16(4);
    for (unsigned i = 0; i < count; ++i)
    {
        const std::size_t entry = 12 + 16 * std::size_t{i};
        const std::string tag(file.data.begin() + static_cast<long>(entry), file.data.begin() + static_cast<long>(entry) + 4);
        order.push_back(tag);
        tables[tag] = {file.u32(entry + 4), file.u32(entry + 8), file.u32(entry + 12)};
    }
    return tables;
}

// The glyph that the cmap subtable of format 4 at `at` gives `code`, as a system's font
// engine looks it up.
unsigned glyphFor(const Reader& file, std::size_t at, unsigned code)
{
    const unsigned segments = file.u16(at + 6) / 2;
    const std::size_t ends = at + 14, starts = ends + 2 * segments + 2, deltas = starts + 2 * segments,
                      rangeOffsets = deltas + 2 * segments;
    for (unsigned i = 0; i < segments; ++i)
    {
        if (file.u16(ends + 2 * i) < code)
            continue;
        if (file.u16(starts + 2 * i) > code)
            return 0;
        const unsigned rangeOffset = file.u16(rangeOffsets + 2 * i);
        if (rangeOffset == 0)
            return (code + file.u16(deltas + 2 * i)) & 0xFFFF;
        const unsigned glyph =
            file.u16(rangeOffsets + 2 * i + rangeOffset + 2 * (code - file.u16(starts + 2 * i)));
        return glyph == 0 ? 0 : (glyph + file.u16(deltas + 2 * i)) & 0xFFFF;
    }
    return 0;
}
} // namespace

// Nobody edits the font file without its glyph maps, or the other way round: run genart
// after changing tools/font.
TEST(CommittedFont, EqualsWhatItsGeneratorWrites)
{
    const std::vector<std::uint8_t> committed = committedFont();
    const std::vector<std::uint8_t> generated = gamefont::trueTypeFile();
    ASSERT_EQ(committed.size(), generated.size());
    for (std::size_t i = 0; i < generated.size(); ++i)
        ASSERT_EQ(committed[i], generated[i]) << "at byte " << i;
}

// What a system checks before it trusts a font file, which FreeType does not: the checksums,
// the order of the tables, and the character map.
TEST(CommittedFont, HoldsToTheTrueTypeRules)
{
    const std::vector<std::uint8_t> bytes = committedFont();
    const Reader file{bytes};
    std::vector<std::string> tags;
    const auto tables = tableDirectory(file, tags);
    for (std::size_t i = 1; i < tags.size(); ++i)
        EXPECT_LT(tags[i - 1], tags[i]) << "tags listed in order";
    for (const char* needed : {"OS/2", "cmap", "gasp", "glyf", "head", "hhea", "hmtx", "loca", "maxp", "name", "post"})
        EXPECT_EQ(tables.count(needed), 1u) << needed;

    const TableEntry& head = tables.at("head");
    const std::uint32_t adjustment = file.u32(head.offset + 8);
    for (const auto& [tag, table] : tables)
    {
        ASSERT_LE(std::size_t{table.offset} + table.length, bytes.size()) << tag;
        EXPECT_EQ(table.offset % 4, 0u) << tag;
        // head's own sum is taken with its checksum adjustment as zero.
        const std::uint32_t sum = file.checksum(table.offset, table.length) - (tag == "head" ? adjustment : 0u);
        EXPECT_EQ(sum, table.checksum) << tag;
    }
    EXPECT_EQ(file.checksum(0, bytes.size()), 0xB1B0AFBAu) << "the whole file's sum, with head's adjustment";

    // The Windows Unicode subtable, of format 4.
    const std::uint32_t cmap = tables.at("cmap").offset;
    std::size_t subtable = 0;
    for (unsigned i = 0; i < file.u16(cmap + 2); ++i)
        if (file.u16(cmap + 4 + 8 * i) == 3 && file.u16(cmap + 6 + 8 * i) == 1)
            subtable = cmap + file.u32(cmap + 8 + 8 * i);
    ASSERT_NE(subtable, 0u) << "a Windows Unicode character map";
    ASSERT_EQ(file.u16(subtable), 4u);
    const unsigned segments = file.u16(subtable + 6) / 2;
    for (unsigned i = 1; i < segments; ++i)
        EXPECT_LT(file.u16(subtable + 14 + 2 * (i - 1)), file.u16(subtable + 14 + 2 * i)) << "segments in order";
    const std::vector<gamefont::GlyphMap>& maps = gamefont::glyphMaps();
    for (std::size_t i = 0; i < maps.size(); ++i)
        EXPECT_EQ(glyphFor(file, subtable, static_cast<unsigned char>(maps[i].character)), i + 1)
            << "'" << maps[i].character << "'";
    EXPECT_EQ(glyphFor(file, subtable, 0xFFFF), 0u);
}

// Whole pixels and no smoothing at every size, as the outlines are drawn for: what a system's
// font engine reads from the gasp table.
TEST(CommittedFont, AsksForGridFittingAndNoSmoothingAtEverySize)
{
    constexpr unsigned GridFit = 0x0001, SymmetricGridFit = 0x0004; // and no smoothing, 0x0002 or 0x0008
    const std::vector<std::uint8_t> bytes = committedFont();
    const Reader file{bytes};
    std::vector<std::string> tags;
    const TableEntry gasp = tableDirectory(file, tags).at("gasp");
    ASSERT_EQ(gasp.length, 8u) << "a version, a count and one range";
    EXPECT_EQ(file.u16(gasp.offset), 1u) << "version";
    ASSERT_EQ(file.u16(gasp.offset + 2), 1u) << "ranges";
    EXPECT_EQ(file.u16(gasp.offset + 4), 0xFFFFu) << "the one range reaches the largest size";
    EXPECT_EQ(file.u16(gasp.offset + 6), GridFit | SymmetricGridFit) << "flags";
}

// What the writer cannot write correctly it refuses, naming what it refuses.
TEST(TrueTypeWriter, RefusesWhatItCannotWriteAndNamesIt)
{
    using truetype::Glyph;
    const truetype::Contour square = {{0, 0}, {0, 100}, {100, 100}, {100, 0}};
    const truetype::FontInfo info{"Test", "Regular", "Version 1.000", "Nobody", 1024, 896, -256, 512, 640, 128};
    const Glyph notDefined{0, 500, {square}};
    struct Case
    {
        const char* title;
        std::function<void(truetype::FontInfo&, std::vector<Glyph>&)> spoil;
        std::string named;
    };
    const std::vector<Case> cases = {
        {"codes out of order", [](auto&, auto& glyphs) { std::swap(glyphs[1], glyphs[2]); }, "U+0042"},
        {"a code twice", [](auto&, auto& glyphs) { glyphs[2].code = U'A'; }, "U+0041 comes twice"},
        {"an empty contour", [](auto&, auto& glyphs) { glyphs[2].contours.push_back({}); }, "U+0042"},
        {"a point beyond 16 bits", [](auto&, auto& glyphs) { glyphs[1].contours[0][2] = {40000, 100}; }, "U+0041"},
        {"a move beyond 16 bits",
         [](auto&, auto& glyphs) { glyphs[1].contours = {{{-20000, 0}, {20000, 0}, {20000, 100}}}; }, "U+0041"},
        {"a code outside Basic Latin", [](auto&, auto& glyphs) { glyphs[2].code = U'\u00E9'; }, "U+00E9"},
        {"a name outside ASCII", [](auto& font, auto&) { font.copyright = "\xC2\xA9 Nobody"; }, "Nobody"},
        {"names longer than their table holds", [](auto& font, auto&) { font.copyright.resize(40000, 'c'); },
         "the names take"},
        {"more contours than 16 bits count",
         [](auto&, auto& glyphs) { glyphs[1].contours.assign(32768, {{0, 0}}); }, "U+0041 has more than 32767 contours"},
        {"more points than 16 bits count",
         [](auto&, auto& glyphs) { glyphs[1].contours = {truetype::Contour(65536, {0, 0})}; },
         "U+0041 has more than 65535 points"},
        {"units per em beyond the format's", [](auto& font, auto&) { font.unitsPerEm = 20000; }, "units per em 20000"},
        {"an ascender beyond 16 bits", [](auto& font, auto&) { font.ascender = 40000; }, "ascender 40000"},
        {"a descender above the baseline", [](auto& font, auto&) { font.descender = 10; }, "descender 10"},
        {"a cap height below the baseline", [](auto& font, auto&) { font.capHeight = -640; }, "cap height -640"},
        {"a stroke whose superscript offset passes 16 bits", [](auto& font, auto&) { font.strokeWidth = 11000; },
         "stroke width 11000"},
        {"a negative stroke width", [](auto& font, auto&) { font.strokeWidth = -128; }, "stroke width -128"},
        // Each glyph's advance fits its 16 bits; what the glyphs give together does not.
        {"an average advance beyond 16 bits",
         [](auto&, auto& glyphs) {
             for (Glyph& glyph : glyphs)
                 glyph.advance = 40000;
         },
         "average advance 40000"},
        {"a least right side bearing beyond 16 bits",
         [](auto&, auto& glyphs) {
             glyphs[0] = {0, 1, {}}; // no outline: counts in the average, not in the bearings
             glyphs[1].advance = glyphs[2].advance = 40000;
         },
         "least right side bearing 39900"},
        // Last: the writer once divided by it.
        {"a stroke width of zero", [](auto& font, auto&) { font.strokeWidth = 0; }, "stroke width 0"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.title);
        truetype::FontInfo spoiledInfo = info;
        std::vector<Glyph> glyphs = {notDefined, {U'A', 500, {square}}, {U'B', 500, {square}}};
        ASSERT_NO_THROW(truetype::write(spoiledInfo, glyphs));
        c.spoil(spoiledInfo, glyphs);
        try
        {
            truetype::write(spoiledInfo, glyphs);
            ADD_FAILURE() << "written";
        }
        catch (const std::invalid_argument& refusal)
        {
            EXPECT_NE(std::string(refusal.what()).find(c.named), std::string::npos) << refusal.what();
        }
    }
}
