/*
 * Compares committed pictures with what their generators draw now, pixel by pixel. The list from
 * art::pictures() yields one test per entry, named after its path, and a test stops at the first
 * pixel that differs.
 */
#include "Art.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>

namespace art
{
void PrintTo(const Picture& picture, std::ostream* out)
{
    *out << picture.path;
}
} // namespace art

namespace
{
class CommittedPicture : public testing::TestWithParam<art::Picture>
{
};

std::string testName(const testing::TestParamInfo<art::Picture>& info)
{
    std::string name;
    // GoogleTest takes only letters, digits and underscores in a parameter's name, so a path like
    // a/b.png becomes a_b_png.
    for (const char c : info.param.path)
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}
} // namespace

// Nobody edits a PNG without its generator, or the other way round: run genart after changing art.
TEST_P(CommittedPicture, EqualsWhatItsGeneratorDraws)
{
    const std::string file = std::string(FUELRUN_SOURCE_DIR) + "/assets/" + GetParam().path;
    sf::Image committed;
    ASSERT_TRUE(committed.loadFromFile(file)) << file;
    const sf::Image generated = GetParam().make();
    // Equal sizes keep getPixel within both images, as it does no bounds check.
    ASSERT_EQ(committed.getSize(), generated.getSize());
    for (unsigned y = 0; y < generated.getSize().y; ++y)
        for (unsigned x = 0; x < generated.getSize().x; ++x)
            ASSERT_EQ(committed.getPixel(x, y), generated.getPixel(x, y)) << "at " << x << ", " << y;
}

INSTANTIATE_TEST_SUITE_P(Art, CommittedPicture, testing::ValuesIn(art::pictures()), testName);
