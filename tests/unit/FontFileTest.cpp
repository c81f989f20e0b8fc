#include "GameFont.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Nobody edits the font file without its glyph maps, or the other way round: run genart
// after changing tools/font.
TEST(CommittedFont, EqualsWhatItsGeneratorWrites)
{
    const std::string file = std::string(FUELRUN_SOURCE_DIR) + "/assets/" + gamefont::FileName;
    std::ifstream in(file, std::ios::binary);
    ASSERT_TRUE(in) << file;
    const std::vector<std::uint8_t> committed{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::vector<std::uint8_t> generated = gamefont::trueTypeFile();
    ASSERT_EQ(committed.size(), generated.size());
    for (std::size_t i = 0; i < generated.size(); ++i)
        ASSERT_EQ(committed[i], generated[i]) << "at byte " << i;
}

