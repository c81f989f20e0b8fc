/*
 * Pins down the gauge's geometry, colours and drawn pixels. The constructor's coordinates are the
 * bottom-left corner, so a bar of height 320 * ratio has its top at bottom - 320 * ratio, while
 * the frame keeps its full size. The parameterised cases set a ratio and compare global bounds,
 * which include outlines. The last test draws into a real window and samples single pixels, so it
 * needs an open window before anything is drawn.
 */
#include "entities/Gauge.hpp"

#include "TestSupport.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
const sf::Color FuelColour(175, 198, 151, 255);

struct RatioCase
{
    float ratio;
    // Expected top edge in window coordinates, where y grows downwards: 712 - 0.5 * 320 = 552 for
    // a half-full gauge.
    float barTop;
    float barHeight;
};

class GaugeRatio : public testing::TestWithParam<RatioCase>
{
};
} // namespace

// The fuel gauge: bottom-left corner at (8, 712), 16 x 320.
TEST_P(GaugeRatio, BarGrowsUpFromTheBottomEdgeUnclamped)
{
    Gauge gauge(8, 712, 16.f, 320.f, FuelColour);
    gauge.setRatio(GetParam().ratio);
    // The bar has no outline, so its bounds are exactly its own rectangle; the frame's are 2
    // pixels larger on each side.
    EXPECT_EQ(gauge.getBar().getGlobalBounds(), sf::FloatRect(8.f, GetParam().barTop, 16.f, GetParam().barHeight));
    // The frame never moves or scales.
    EXPECT_EQ(gauge.getFrame().getGlobalBounds(), sf::FloatRect(6.f, 390.f, 20.f, 324.f));
}

INSTANTIATE_TEST_SUITE_P(Gauge, GaugeRatio,
                         testing::Values(RatioCase{0.5f, 552.f, 160.f}, // also what a new gauge shows
                                         RatioCase{1.f, 392.f, 320.f},
                                         RatioCase{0.f, 712.f, 0.f},
                                         RatioCase{1.5f, 232.f, 480.f},  // rises past the frame
                                         RatioCase{-0.25f, 712.f, 80.f}), // hangs below it
                         [](const testing::TestParamInfo<RatioCase>& info) {
                             // Test names may hold just letters, digits and underscores, so the
                             // sign is spelled out: -0.25 becomes "minus_25_percent".
                             const int percent = static_cast<int>(info.param.ratio * 100.f);
                             return (percent < 0 ? "minus_" : "") + std::to_string(std::abs(percent)) + "_percent";
                         });

TEST(Gauge, StartsHalfFull)
{
    const Gauge gauge(8, 384, 16.f, 320.f, sf::Color(250, 231, 19, 255));
    // No setRatio() call comes first, so this is the constructor's own ratio of 0.5: 384 - 160 =
    // 224.
    EXPECT_EQ(gauge.getBar().getGlobalBounds(), sf::FloatRect(8.f, 224.f, 16.f, 160.f));
}

TEST(Gauge, BarIsHalfTransparentAndOnlyTheFrameIsOutlined)
{
    const sf::Color seeThrough(250, 231, 19, 77);
    const Gauge gauge(8, 384, 16.f, 320.f, seeThrough);
    EXPECT_EQ(gauge.getFrame().getFillColor(), sf::Color::Transparent);
    EXPECT_EQ(gauge.getFrame().getOutlineColor(), seeThrough);
    EXPECT_EQ(gauge.getFrame().getOutlineThickness(), 2.f);
    // The bar's alpha is fixed at 128 and does not derive from the colour's own 77, which the
    // outline keeps.
    EXPECT_EQ(gauge.getBar().getFillColor(), sf::Color(250, 231, 19, 128));
    EXPECT_EQ(gauge.getBar().getOutlineThickness(), 0.f);
}

TEST(Gauge, DrawsTheOutlineAndTheBarBlendedOverTheRoad)
{
    sf::RenderWindow window;
    testing_support::openTestWindow(window);
    Gauge gauge(8, 712, 16.f, 320.f, FuelColour);
    gauge.setRatio(0.25f); // bar from 632 to 712
    window.clear(sf::Color::Black);
    gauge.draw(window);
    const sf::Image shot = testing_support::capture(window);

    EXPECT_EQ(shot.getPixel(7, 500), FuelColour);                 // left outline
    EXPECT_EQ(shot.getPixel(16, 391), FuelColour);                // top outline
    EXPECT_EQ(shot.getPixel(16, 600), sf::Color::Black);          // empty part of the frame
    const sf::Color bar = shot.getPixel(16, 680);                 // half of the colour over black
    EXPECT_NEAR(bar.r, 175 / 2, 2);
    EXPECT_NEAR(bar.g, 198 / 2, 2);
    EXPECT_NEAR(bar.b, 151 / 2, 2);
    EXPECT_EQ(shot.getPixel(30, 680), sf::Color::Black);          // nothing right of the outline
}
