/*
 * Exercises Label through the text and bounds it hands out: font loading, placing, colours and
 * copying. The font is loaded once per process, so the loading tests run in a death-test child,
 * where the helpers make labels and turn what they saw into an exit code for the parent to
 * compare. The other tests share one process and whatever font is already loaded there.
 */
#include "ui/Label.hpp"

#include "ui/SfmlCompat.hpp"

#include "TestSupport.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using testing_support::StreamCapture;

namespace
{
// Counts "Loading font..." in a fresh process, so that no label made by an earlier
// test in the same run can hide a second load.
int fontLoadLinesInFreshProcess(int labels)
{
    StreamCapture out(std::cout);
    // Each label is destroyed at the end of its turn, so a count of one also shows that the font
    // is not loaded again once no label is left. From i = 0 to 3 the two flags go through all four
    // combinations.
    for (int i = 0; i < labels; ++i)
        Label label("label " + std::to_string(i), {10.f, 10.f}, i % 2 == 0, i % 3 == 0);
    int count = 0;
    for (const auto& line : out.lines())
        count += line == "Loading font..." ? 1 : 0;
    return count;
}

// Labels made where there is no font file still keep their text and place, but show nothing.
bool labelsWorkWithoutFontIn(const std::filesystem::path& folder)
{
    // The current directory belongs to the whole process, so this must run in a child, and before
    // the first label, since that is when the font is looked for.
    std::filesystem::current_path(folder);
    const int loads = fontLoadLinesInFreshProcess(3);
    Label label("Play", {202.5f, 360.f}, true, false);
    label.setText("Tutorial");
    const sf::FloatRect bounds = label.getGlobalBounds();
    const bool invisible = bounds.width < 1.f && bounds.height < 1.f;
    const bool kept = label.getText().getString() == "Tutorial" &&
                      label.getText().getPosition() == sf::Vector2f(202.5f, 360.f);
    // Three labels and a single loading line: a load that failed is not tried again for the next
    // label.
    return loads == 1 && invisible && kept;
}

// Uses only the size of the local bounds and leaves out their left and top offsets, so the origin
// expected of a centred label is half its width and height, not the middle of the glyph box.
sf::Vector2f halfSize(const Label& label)
{
    const sf::FloatRect local = label.getText().getLocalBounds();
    return {local.width / 2.f, local.height / 2.f};
}
} // namespace

class LabelFont : public testing::Test
{
protected:
    // Each death-test child runs from a fresh start of the binary.
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

TEST_F(LabelFont, LoadsOncePerProcessHoweverManyLabels)
{
    // The count itself is the exit status, so code 1 means one load. The empty pattern accepts
    // whatever the child prints to stderr.
    EXPECT_EXIT(std::exit(fontLoadLinesInFreshProcess(1)), testing::ExitedWithCode(1), "");
    EXPECT_EXIT(std::exit(fontLoadLinesInFreshProcess(25)), testing::ExitedWithCode(1), "");
}

TEST_F(LabelFont, MissingFontLeavesWorkingInvisibleLabels)
{
    const auto empty = std::filesystem::temp_directory_path() / "fuelrun-no-assets";
    // The child runs the test body again from its start and finds the folder already there, which
    // create_directories does not treat as an error.
    std::filesystem::create_directories(empty);
    EXPECT_EXIT(std::exit(labelsWorkWithoutFontIn(empty) ? 0 : 1), testing::ExitedWithCode(0), "");
    // Only the child made this folder its current directory, and it has exited by now.
    std::filesystem::remove(empty);
}

TEST(Label, SizeThirtyTwoWhiteInTheGameFont)
{
    const Label label("Fuel", {10.f, 20.f}, false, false);
    EXPECT_EQ(label.getText().getCharacterSize(), 32u);
    EXPECT_EQ(label.getText().getFillColor(), sf::Color::White);
    EXPECT_EQ(label.getText().getOutlineThickness(), 0.f);
    ASSERT_NE(label.getText().getFont(), nullptr);
    EXPECT_GT(label.getGlobalBounds().width, 0.f); // the font really loaded
}

TEST(Label, GameFontGlyphsAreNotSmoothed)
{
    const Label label("Fuel", {10.f, 20.f}, false, false);
    const auto smoothing = sfml_compat::glyphSmoothing(*label.getText().getFont());
    // The skip returns from the test, so the value below is read only when there is one.
    if (!smoothing)
        GTEST_SKIP() << "this SFML (before 2.6) always smooths glyph pages and cannot say so";
    EXPECT_FALSE(*smoothing);
}

TEST(Label, CentredLabelStaysCentredThroughTextAndPositionChanges)
{
    Label label("Play", {202.5f, 360.f}, true, false);
    EXPECT_EQ(label.getText().getOrigin(), halfSize(label));
    EXPECT_EQ(label.getText().getPosition(), sf::Vector2f(202.5f, 360.f));
    // Kept from before the text grows. Without a font each size would be zero and the equalities
    // would still hold; the comparisons with this origin would not.
    const sf::Vector2f shortOrigin = label.getText().getOrigin();

    label.setText("Tutorial\nComplete!");
    EXPECT_EQ(label.getText().getOrigin(), halfSize(label)); // the two lines centred as a block
    EXPECT_GT(label.getText().getOrigin().x, shortOrigin.x);
    EXPECT_GT(label.getText().getOrigin().y, shortOrigin.y);
    EXPECT_EQ(label.getText().getPosition(), sf::Vector2f(202.5f, 360.f));

    label.setPosition({100.f, 50.f});
    EXPECT_EQ(label.getText().getOrigin(), halfSize(label));
    EXPECT_EQ(label.getText().getPosition(), sf::Vector2f(100.f, 50.f));
}

TEST(Label, CentredEmptyLabelHasItsOriginAtTheCorner)
{
    Label label("", {202.5f, 360.f}, true, true);
    EXPECT_EQ(label.getText().getOrigin(), sf::Vector2f(0.f, 0.f));
    label.setText("Go");
    EXPECT_EQ(label.getText().getOrigin(), halfSize(label));
}

TEST(Label, UncentredLabelKeepsItsOriginAtTheCorner)
{
    Label label("Distance: 0", {10.f, 10.f}, false, true);
    label.setText("Distance: 123456\nmore");
    label.setPosition({50.f, 60.f});
    // Changes the text once more after the move, so a setText that went back to the constructor's
    // position would show.
    label.setText("x");
    EXPECT_EQ(label.getText().getOrigin(), sf::Vector2f(0.f, 0.f));
    EXPECT_EQ(label.getText().getPosition(), sf::Vector2f(50.f, 60.f));
    EXPECT_EQ(label.getGlobalBounds().left, 50.f + label.getText().getLocalBounds().left);
}

TEST(Label, InversionSwapsColoursAndTouchesTheOutlineOnlyWhenOutlined)
{
    const struct
    {
        bool outlined;
        sf::Color normalOutline;
        sf::Color invertedOutline;
        float thickness;
    } cases[] = {
        {true, sf::Color::Black, sf::Color::White, 2.f},
        // SFML's defaults stay: no outline colour or thickness is ever set.
        {false, sf::Color::Black, sf::Color::Black, 0.f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.outlined);
        Label label("Play", {0.f, 0.f}, true, c.outlined);
        EXPECT_EQ(label.getText().getOutlineColor(), c.normalOutline);
        EXPECT_EQ(label.getText().getOutlineThickness(), c.thickness);

        label.setInverted(true);
        EXPECT_TRUE(label.isInverted());
        EXPECT_EQ(label.getText().getFillColor(), sf::Color::Black);
        EXPECT_EQ(label.getText().getOutlineColor(), c.invertedOutline);
        EXPECT_EQ(label.getText().getOutlineThickness(), c.thickness);

        label.setInverted(false);
        EXPECT_FALSE(label.isInverted());
        EXPECT_EQ(label.getText().getFillColor(), sf::Color::White);
        EXPECT_EQ(label.getText().getOutlineColor(), c.normalOutline);
        EXPECT_EQ(label.getText().getOutlineThickness(), c.thickness);
    }
}

TEST(Label, CopyShowsTheSameText)
{
    const Label original("Step one", {30.f, 40.f}, false, true);
    const Label copy = original;
    EXPECT_EQ(copy.getText().getString(), "Step one");
    // The same pointer, not just an equal font: copies share one font, which must outlive them
    // all.
    EXPECT_EQ(copy.getText().getFont(), original.getText().getFont());
    EXPECT_EQ(copy.getGlobalBounds(), original.getGlobalBounds());
}
