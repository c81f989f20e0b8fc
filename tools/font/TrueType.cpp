#include "TrueType.hpp"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>

namespace truetype
{

namespace
{
// Every date in the file is this one (2026-01-01, in seconds since 1904), so that the
// same glyphs always give the same bytes.
constexpr std::int64_t FixedDate = 3850070400;

// The superscript sits this many stroke widths above the baseline.
constexpr int SuperscriptOffsetInStrokes = 3;

constexpr long Int16Min = -32768, Int16Max = 32767, UInt16Max = 0xFFFF;

// Big-endian table data, as every number in a TrueType file is stored.
class Bytes
{
public:
    void u8(unsigned value) { data.push_back(static_cast<std::uint8_t>(value)); }
    void u16(unsigned value)
    {
        u8((value >> 8) & 0xFF);
        u8(value & 0xFF);
    }
    void i16(int value) { u16(static_cast<unsigned>(value) & 0xFFFF); }
    void u32(std::uint32_t value)
    {
        u16(value >> 16);
        u16(value & 0xFFFF);
    }
    void i64(std::int64_t value)
    {
        u32(static_cast<std::uint32_t>(static_cast<std::uint64_t>(value) >> 32));
        u32(static_cast<std::uint32_t>(value));
    }
    void tag(const char (&name)[5])
    {
        for (int i = 0; i < 4; ++i)
            u8(static_cast<unsigned char>(name[i]));
    }
    void append(const Bytes& other) { data.insert(data.end(), other.data.begin(), other.data.end()); }
    void padTo4()
    {
        while (data.size() % 4 != 0)
            u8(0);
    }
    void putU32At(std::size_t offset, std::uint32_t value)
    {
        for (int i = 0; i < 4; ++i)
            data[offset + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (24 - 8 * i));
    }
    std::size_t size() const { return data.size(); }

    // The sum of the data as 32-bit numbers, the last one padded with zeros.
    std::uint32_t checksum() const
    {
        std::uint32_t sum = 0;
        for (std::size_t i = 0; i < data.size(); i += 4)
        {
            std::uint32_t word = 0;
            for (std::size_t k = 0; k < 4; ++k)
                word = (word << 8) | (i + k < data.size() ? data[i + k] : 0u);
            sum += word;
        }
        return sum;
    }

    std::vector<std::uint8_t> data;
};

// For the binary-search fields of the table directory and of cmap.
unsigned floorLog2(unsigned value)
{
    unsigned power = 0;
    while ((2u << power) <= value)
        ++power;
    return power;
}

struct Box
{
    int xMin = INT_MAX, yMin = INT_MAX, xMax = INT_MIN, yMax = INT_MIN;
    bool empty() const { return xMin > xMax; }
    void add(const Box& other)
    {
        xMin = std::min(xMin, other.xMin);
        yMin = std::min(yMin, other.yMin);
        xMax = std::max(xMax, other.xMax);
        yMax = std::max(yMax, other.yMax);
    }
};

Box boxOf(const Glyph& glyph)
{
    Box box;
    for (const Contour& contour : glyph.contours)
        for (const Point& p : contour)
            box.add({p.x, p.y, p.x, p.y});
    return box;
}

// What the tables below need to know about the glyphs as a whole.
struct Summary
{
    std::vector<Box> boxes; // one per glyph
    Box all;
    int advanceMax = 0;
    int averageAdvance = 0;
    int minLeftBearing = INT_MAX, minRightBearing = INT_MAX, maxExtent = INT_MIN;
    unsigned maxPoints = 0, maxContours = 0;
    unsigned firstCode = 0xFFFF, lastCode = 0;
};

Summary summarise(const std::vector<Glyph>& glyphs)
{
    Summary s;
    long advances = 0, counted = 0;
    for (std::size_t i = 0; i < glyphs.size(); ++i)
    {
        const Glyph& glyph = glyphs[i];
        const Box box = boxOf(glyph);
        s.boxes.push_back(box);
        s.advanceMax = std::max(s.advanceMax, glyph.advance);
        if (glyph.advance > 0)
        {
            advances += glyph.advance;
            ++counted;
        }
        if (i > 0)
        {
            s.firstCode = std::min<unsigned>(s.firstCode, static_cast<unsigned>(glyph.code));
            s.lastCode = std::max<unsigned>(s.lastCode, static_cast<unsigned>(glyph.code));
        }
        if (box.empty())
            continue;
        s.all.add(box);
        s.minLeftBearing = std::min(s.minLeftBearing, box.xMin);
        s.minRightBearing = std::min(s.minRightBearing, glyph.advance - box.xMax);
        s.maxExtent = std::max(s.maxExtent, box.xMax);
        unsigned points = 0;
        for (const Contour& contour : glyph.contours)
            points += static_cast<unsigned>(contour.size());
        s.maxPoints = std::max(s.maxPoints, points);
        s.maxContours = std::max(s.maxContours, static_cast<unsigned>(glyph.contours.size()));
    }
    s.averageAdvance = counted == 0 ? 0 : static_cast<int>(advances / counted);
    if (s.all.empty()) // no glyph has an outline: nothing extends anywhere
    {
        s.all = {0, 0, 0, 0};
        s.minLeftBearing = s.minRightBearing = s.maxExtent = 0;
    }
    return s;
}

// One coordinate of a simple glyph: nothing when unchanged, a byte when small, else two bytes.
void encodeDelta(int delta, unsigned shortFlag, unsigned sameOrPositiveFlag, unsigned& flags, Bytes& out)
{
    if (delta == 0)
        flags |= sameOrPositiveFlag;
    else if (std::abs(delta) < 256)
    {
        flags |= shortFlag | (delta > 0 ? sameOrPositiveFlag : 0u);
        out.u8(static_cast<unsigned>(std::abs(delta)));
    }
    else
        out.i16(delta);
}

Bytes glyphData(const Glyph& glyph, const Box& box)
{
    constexpr unsigned OnCurve = 0x01, XShort = 0x02, YShort = 0x04, XSame = 0x10, YSame = 0x20;
    Bytes out;
    if (glyph.contours.empty())
        return out;
    out.i16(static_cast<int>(glyph.contours.size()));
    out.i16(box.xMin);
    out.i16(box.yMin);
    out.i16(box.xMax);
    out.i16(box.yMax);
    unsigned end = 0;
    for (const Contour& contour : glyph.contours)
    {
        end += static_cast<unsigned>(contour.size());
        out.u16(end - 1);
    }
    out.u16(0); // no instructions
    Bytes flags, xs, ys;
    Point previous{0, 0};
    for (const Contour& contour : glyph.contours)
        for (const Point& p : contour)
        {
            unsigned flag = OnCurve;
            encodeDelta(p.x - previous.x, XShort, XSame, flag, xs);
            encodeDelta(p.y - previous.y, YShort, YSame, flag, ys);
            flags.u8(flag);
            previous = p;
        }
    out.append(flags);
    out.append(xs);
    out.append(ys);
    out.padTo4();
    return out;
}

Bytes head(const FontInfo& info, const Summary& s)
{
    Bytes t;
    t.u32(0x00010000);
    t.u32(0x00010000); // font revision 1.0
    t.u32(0);          // checksum adjustment, set once the whole file is known
    t.u32(0x5F0F3CF5);
    t.u16(0x000B); // baseline at y 0, left bearing at x 0, whole pixels per em
    t.u16(static_cast<unsigned>(info.unitsPerEm));
    t.i64(FixedDate); // created
    t.i64(FixedDate); // modified
    t.i16(s.all.xMin);
    t.i16(s.all.yMin);
    t.i16(s.all.xMax);
    t.i16(s.all.yMax);
    t.u16(0);                                                         // regular style
    t.u16(static_cast<unsigned>(info.unitsPerEm / info.strokeWidth)); // smallest readable size
    t.i16(2);                                                         // left to right
    t.i16(1);                                                         // long offsets in loca
    t.i16(0);
    return t;
}

Bytes hhea(const FontInfo& info, const Summary& s, std::size_t glyphCount)
{
    Bytes t;
    t.u32(0x00010000);
    t.i16(info.ascender);
    t.i16(info.descender);
    t.i16(0); // line gap
    t.u16(static_cast<unsigned>(s.advanceMax));
    t.i16(s.minLeftBearing);
    t.i16(s.minRightBearing);
    t.i16(s.maxExtent);
    t.i16(1); // upright caret
    t.i16(0);
    t.i16(0);
    for (int reserved = 0; reserved < 5; ++reserved) // four reserved, then the metric data format
        t.i16(0);
    t.u16(static_cast<unsigned>(glyphCount));
    return t;
}

Bytes maxp(const Summary& s, std::size_t glyphCount)
{
    Bytes t;
    t.u32(0x00010000);
    t.u16(static_cast<unsigned>(glyphCount));
    t.u16(s.maxPoints);
    t.u16(s.maxContours);
    t.u16(0); // composite points
    t.u16(0); // composite contours
    t.u16(2); // zones: no twilight zone is used, but 2 is what the format asks for
    for (int unused = 0; unused < 8; ++unused) // no hinting programs, no composites
        t.u16(0);
    return t;
}

Bytes os2(const FontInfo& info, const Summary& s)
{
    Bytes t;
    t.u16(4);
    t.i16(s.averageAdvance);
    t.u16(400); // regular weight
    t.u16(5);   // normal width
    t.u16(0);   // installable, no restrictions
    const int half = info.unitsPerEm / 2;
    for (const int value : {half, half, 0, info.strokeWidth, half, half, 0, SuperscriptOffsetInStrokes * info.strokeWidth})
        t.i16(value); // sub- and superscript size and offset
    t.i16(info.strokeWidth);                    // strike-out size
    t.i16(info.xHeight - info.strokeWidth);     // strike-out top
    t.i16(0);                                   // no family class
    for (int panose = 0; panose < 10; ++panose) // "any" in every PANOSE field
        t.u8(0);
    t.u32(1); // Unicode range: Basic Latin
    t.u32(0);
    t.u32(0);
    t.u32(0);
    t.tag("NONE"); // no registered vendor
    t.u16(0x00C0); // regular; use the typographic metrics
    t.u16(s.firstCode);
    t.u16(s.lastCode);
    t.i16(info.ascender);
    t.i16(info.descender);
    t.i16(0);
    t.u16(static_cast<unsigned>(std::max(info.ascender, s.all.yMax)));
    t.u16(static_cast<unsigned>(std::max(-info.descender, -s.all.yMin)));
    t.u32(1); // code page: Latin 1
    t.u32(0);
    t.i16(info.xHeight);
    t.i16(info.capHeight);
    t.u16(0);  // default character: .notdef
    t.u16(32); // break character: space
    t.u16(0);  // no layout features
    return t;
}

Bytes hmtx(const std::vector<Glyph>& glyphs, const Summary& s)
{
    Bytes t;
    for (std::size_t i = 0; i < glyphs.size(); ++i)
    {
        t.u16(static_cast<unsigned>(glyphs[i].advance));
        t.i16(s.boxes[i].empty() ? 0 : s.boxes[i].xMin);
    }
    return t;
}

// Format 4: runs of consecutive codes with consecutive glyph numbers, one segment each.
Bytes cmap(const std::vector<Glyph>& glyphs)
{
    struct Segment
    {
        unsigned start, end, delta;
    };
    std::vector<Segment> segments;
    for (std::size_t id = 1; id < glyphs.size(); ++id)
    {
        const auto code = static_cast<unsigned>(glyphs[id].code);
        if (!segments.empty() && segments.back().end + 1 == code)
            segments.back().end = code;
        else
            segments.push_back({code, code, (static_cast<unsigned>(id) - code) & 0xFFFF});
    }
    segments.push_back({0xFFFF, 0xFFFF, 1});

    const auto count = static_cast<unsigned>(segments.size());
    const unsigned selector = floorLog2(count);
    const unsigned searchRange = 2u << selector;

    Bytes sub;
    sub.u16(4);
    sub.u16(16 + 8 * count);
    sub.u16(0); // language-independent
    sub.u16(2 * count);
    sub.u16(searchRange);
    sub.u16(selector);
    sub.u16(2 * count - searchRange);
    for (const Segment& segment : segments)
        sub.u16(segment.end);
    sub.u16(0);
    for (const Segment& segment : segments)
        sub.u16(segment.start);
    for (const Segment& segment : segments)
        sub.u16(segment.delta);
    for (std::size_t i = 0; i < segments.size(); ++i)
        sub.u16(0); // no glyph index array

    Bytes t;
    t.u16(0);
    t.u16(2);       // the same subtable for Unicode and for Windows' Unicode
    t.u16(0);       // Unicode
    t.u16(3);       // basic multilingual plane
    t.u32(4 + 2 * 8);
    t.u16(3); // Windows
    t.u16(1); // Unicode, basic multilingual plane
    t.u32(4 + 2 * 8);
    t.append(sub);
    return t;
}

// By name ID: copyright, family, style, unique name, full name, version, PostScript name.
std::vector<std::string> nameStrings(const FontInfo& info)
{
    std::string postScriptName;
    for (const char c : info.family + "-" + info.style)
        if (c != ' ')
            postScriptName += c;
    const std::string fullName = info.family + " " + info.style;
    return {
        info.copyright, info.family, info.style, fullName + " " + info.version, fullName, info.version, postScriptName,
    };
}

Bytes name(const FontInfo& info)
{
    const std::vector<std::string> strings = nameStrings(info);
    Bytes t, text;
    t.u16(0);
    t.u16(static_cast<unsigned>(strings.size()));
    t.u16(static_cast<unsigned>(6 + 12 * strings.size()));
    for (std::size_t id = 0; id < strings.size(); ++id)
    {
        t.u16(3);     // Windows
        t.u16(1);     // Unicode
        t.u16(0x409); // English (United States)
        t.u16(static_cast<unsigned>(id));
        t.u16(static_cast<unsigned>(2 * strings[id].size()));
        t.u16(static_cast<unsigned>(text.size()));
        for (const char c : strings[id]) // ASCII in UTF-16
            text.u16(static_cast<unsigned char>(c));
    }
    t.append(text);
    return t;
}

Bytes post(const FontInfo& info)
{
    Bytes t;
    t.u32(0x00030000); // no glyph names
    t.u32(0);          // upright
    t.i16(-info.strokeWidth);
    t.i16(info.strokeWidth);
    t.u32(0); // proportional
    for (int memory = 0; memory < 4; ++memory)
        t.u32(0);
    return t;
}

// Grid-fitting and no smoothing at every size: the outlines are whole pixels at the sizes the
// game uses, and a system that smooths them (Windows does by default) only blurs their edges.
Bytes gasp()
{
    constexpr unsigned GridFit = 0x0001, SymmetricGridFit = 0x0004;
    Bytes t;
    t.u16(1); // version
    t.u16(1); // one range, up to the largest size
    t.u16(0xFFFF);
    t.u16(GridFit | SymmetricGridFit);
    return t;
}

struct Table
{
    const char (&tag)[5];
    Bytes data;
};

// The OS/2 table declares Basic Latin alone, and cmap holds one segment per run of codes.
constexpr unsigned LastBasicLatin = 0x7F;

std::string nameOf(std::size_t index, const Glyph& glyph)
{
    if (index == 0)
        return ".notdef";
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(glyph.code));
    return std::string("the glyph of ") + code;
}

bool fitsInt16(long value)
{
    return value >= Int16Min && value <= Int16Max;
}

// What the tables above cannot write correctly is refused here, before a byte is written.
void checkGlyphs(const std::vector<Glyph>& glyphs)
{
    if (glyphs.empty())
        throw std::invalid_argument("a font needs at least .notdef");
    if (glyphs.size() > 0xFFFF)
        throw std::invalid_argument("a font holds at most 65535 glyphs");
    for (std::size_t i = 0; i < glyphs.size(); ++i)
    {
        const Glyph& glyph = glyphs[i];
        const std::string name = nameOf(i, glyph);
        if (i > 0 && glyph.code > LastBasicLatin)
            throw std::invalid_argument(name + " is outside Basic Latin, the one range the OS/2 table declares");
        if (i > 1 && glyph.code <= glyphs[i - 1].code)
            throw std::invalid_argument(name + (glyph.code == glyphs[i - 1].code ? " comes twice" : " comes after " +
                                                nameOf(i - 1, glyphs[i - 1]) + ": codes must increase"));
        if (glyph.advance < 0 || glyph.advance > UInt16Max)
            throw std::invalid_argument(name + " has an advance outside 0 to 65535");
        // The contours' count is a signed 16-bit number, the index of their last point an unsigned one.
        if (glyph.contours.size() > static_cast<std::size_t>(Int16Max))
            throw std::invalid_argument(name + " has more than 32767 contours");
        std::size_t points = 0;
        for (const Contour& contour : glyph.contours)
            points += contour.size();
        if (points > static_cast<std::size_t>(UInt16Max))
            throw std::invalid_argument(name + " has more than 65535 points");
        Point previous{0, 0};
        for (const Contour& contour : glyph.contours)
        {
            if (contour.empty())
                throw std::invalid_argument(name + " has an empty contour");
            for (const Point& p : contour)
            {
                if (!fitsInt16(p.x) || !fitsInt16(p.y))
                    throw std::invalid_argument(name + " has a point outside the 16-bit range: " +
                                                std::to_string(p.x) + ", " + std::to_string(p.y));
                if (!fitsInt16(static_cast<long>(p.x) - previous.x) || !fitsInt16(static_cast<long>(p.y) - previous.y))
                    throw std::invalid_argument(name + " moves more than 16 bits hold to " + std::to_string(p.x) +
                                                ", " + std::to_string(p.y));
                previous = p;
            }
        }
    }
}

// The name table is written as UTF-16 from single bytes: ASCII only; its strings' lengths and
// places, in bytes, are 16-bit numbers.
void checkNames(const FontInfo& info)
{
    for (const std::string& text : {info.family, info.style, info.version, info.copyright})
        for (const char c : text)
            if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
                throw std::invalid_argument("the name \"" + text + "\" is not printable ASCII");
    std::size_t characters = 0;
    for (const std::string& text : nameStrings(info))
        characters += text.size();
    if (2 * characters > static_cast<std::size_t>(UInt16Max))
        throw std::invalid_argument("the names take " + std::to_string(2 * characters) +
                                    " bytes, more than the name table's 65535");
}

// The font's own numbers, each within the field the tables write it to (and head's units per em
// within what the format allows): the stroke width sets the underline, the strike-out, the
// superscript's offset and the smallest readable size, so it must be positive.
void checkInfo(const FontInfo& info)
{
    struct Field
    {
        const char* name;
        long value, lowest, highest;
    };
    const Field fields[] = {
        {"units per em", info.unitsPerEm, 16, 16384},
        {"ascender", info.ascender, 0, Int16Max},
        {"descender", info.descender, Int16Min, 0},
        {"x-height", info.xHeight, 0, Int16Max},
        {"cap height", info.capHeight, 0, Int16Max},
        {"stroke width", info.strokeWidth, 1, Int16Max / SuperscriptOffsetInStrokes},
    };
    for (const Field& field : fields)
        if (field.value < field.lowest || field.value > field.highest)
            throw std::invalid_argument(std::string("the ") + field.name + " " + std::to_string(field.value) +
                                        " is outside " + std::to_string(field.lowest) + " to " +
                                        std::to_string(field.highest));
}

// What the glyphs give as a whole for the signed 16-bit fields of hhea and OS/2: glyphs that
// each fit can still give a metric that does not, from an advance beyond 32767. (The least left
// bearing and the greatest extent are coordinates, which fit.)
void checkSummary(const Summary& s)
{
    struct Metric
    {
        const char* name;
        long value;
    };
    const Metric metrics[] = {
        {"average advance", s.averageAdvance},
        {"least right side bearing", s.minRightBearing},
    };
    for (const Metric& metric : metrics)
        if (!fitsInt16(metric.value))
            throw std::invalid_argument(std::string("the glyphs' ") + metric.name + " " +
                                        std::to_string(metric.value) + " is outside the 16-bit range");
}
} // namespace

std::vector<std::uint8_t> write(const FontInfo& info, const std::vector<Glyph>& glyphs)
{
    checkGlyphs(glyphs);
    checkNames(info);
    checkInfo(info);
    const Summary summary = summarise(glyphs);
    checkSummary(summary);

    Bytes glyf, loca;
    for (std::size_t i = 0; i < glyphs.size(); ++i)
    {
        loca.u32(static_cast<std::uint32_t>(glyf.size()));
        glyf.append(glyphData(glyphs[i], summary.boxes[i]));
    }
    loca.u32(static_cast<std::uint32_t>(glyf.size()));

    // In the order of their tags, as the table directory lists them.
    std::vector<Table> tables;
    tables.push_back({"OS/2", os2(info, summary)});
    tables.push_back({"cmap", cmap(glyphs)});
    tables.push_back({"gasp", gasp()});
    tables.push_back({"glyf", glyf});
    tables.push_back({"head", head(info, summary)});
    tables.push_back({"hhea", hhea(info, summary, glyphs.size())});
    tables.push_back({"hmtx", hmtx(glyphs, summary)});
    tables.push_back({"loca", loca});
    tables.push_back({"maxp", maxp(summary, glyphs.size())});
    tables.push_back({"name", name(info)});
    tables.push_back({"post", post(info)});

    const auto count = static_cast<unsigned>(tables.size());
    const unsigned selector = floorLog2(count);
    const unsigned searchRange = 16u << selector;

    Bytes file;
    file.u32(0x00010000);
    file.u16(count);
    file.u16(searchRange);
    file.u16(selector);
    file.u16(16 * count - searchRange);
    std::size_t offset = 12 + 16 * tables.size();
    std::size_t headOffset = 0;
    for (const Table& table : tables)
    {
        file.tag(table.tag);
        file.u32(table.data.checksum());
        file.u32(static_cast<std::uint32_t>(offset));
        file.u32(static_cast<std::uint32_t>(table.data.size()));
        if (std::string(table.tag) == "head")
            headOffset = offset;
        offset += (table.data.size() + 3) / 4 * 4;
    }
    for (const Table& table : tables)
    {
        file.append(table.data);
        file.padTo4();
    }
    file.putU32At(headOffset + 8, 0xB1B0AFBA - file.checksum());
    return file.data;
}

} // namespace truetype
