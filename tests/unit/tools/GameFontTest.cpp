// The game font at work: every text the game draws, taken from the real screens at their
// real places, must find its glyphs and lie whole inside the window with room to spare, in
// sharp pixel letters.

#include "ui/SfmlCompat.hpp"
#include "scenes/LevelOneScene.hpp"
#include "scenes/MainMenuScene.hpp"
#include "scenes/TutorialLevelScene.hpp"
#include "scenes/TutorialOverScene.hpp"

#include "ScreenTestSupport.hpp"

#include <gtest/gtest.h>

#include <SFML/Graphics/Text.hpp>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using namespace screens;
using testing_support::WindowHeight;
using testing_support::WindowWidth;

namespace
{
// Room kept between every text and the window's edges.
constexpr float EdgeMargin = 4.f;

// Drawn behind a text when its pixels are read: a colour no text uses.
const sf::Color Key(255, 0, 255);

// Every character the game may print, in lines that fit the window.
const std::string Printable = "ABCDEFGHIJKLM\nNOPQRSTUVWXYZ\nabcdefghijklm\nnopqrstuvwxyz\n"
                              "0123456789\n .,:;!?-'\"()/+%";

// One pixel of the font's glyph maps on screen at the game's character size.
constexpr float DesignPixel = 4.f;

sf::Glyph glyphOf(const sf::Font& font, sf::Uint32 character)
{
    return font.getGlyph(character, Label::CharacterSize, false);
}

// A character the font lacks is drawn with its stand-in, a box taller than any letter:
// the glyph of a private-use character, which the font has none of.
bool hasGlyph(const sf::Font& font, char character)
{
    const sf::Glyph glyph = glyphOf(font, static_cast<unsigned char>(character));
    if (character == ' ')
        return glyph.advance > 0.f;
    return glyph.bounds.width > 0.f && glyph.bounds.height > 0.f && glyph.bounds != glyphOf(font, 0xE000).bounds;
}

bool onDesignPixels(float length)
{
    return std::fmod(length, DesignPixel) == 0.f;
}

struct ShownText
{
    std::string what;
    sf::Text text;
};

// The read-out at its widest: the most negative distance, and the widest digits.
std::vector<std::string> widestReadouts(const sf::Font& font)
{
    char widest = '0';
    for (char digit = '0'; digit <= '9'; ++digit)
        if (font.getGlyph(static_cast<sf::Uint32>(digit), Label::CharacterSize, false).advance >
            font.getGlyph(static_cast<sf::Uint32>(widest), Label::CharacterSize, false).advance)
            widest = digit;
    return {"Distance: -2147483648", "Distance: -1" + std::string(9, widest)};
}

void addReadouts(std::vector<ShownText>& texts, const std::string& level, const Label& readout)
{
    texts.push_back({level + " \"" + readout.getText().getString().toAnsiString() + "\"", readout.getText()});
    for (const std::string& shown : widestReadouts(*readout.getText().getFont()))
    {
        Label copy = readout; // the level's own label: its place, size and outline
        copy.setText(shown);
        texts.push_back({level + " \"" + shown + "\"", copy.getText()});
    }
}

// Built by the real screens, where and as they draw them; each screen in a harness of its own.
std::vector<ShownText> everyText()
{
    std::vector<ShownText> texts;
    {
        ScreenHarness screen;
        for (const Button& button : screen.enter<MainMenuScene>("MainMenu").getButtons())
            texts.push_back({"menu button " + button.getLabel().getText().getString().toAnsiString(),
                             button.getLabel().getText()});
    }
    {
        ScreenHarness screen;
        auto& tutorial = screen.enter<TutorialLevelScene>("DebugLevelScene");
        const auto& lessons = tutorial.getTutorialTexts();
        for (std::size_t step = 0; step < lessons.size(); ++step)
            texts.push_back({"lesson text " + std::to_string(step), lessons[step].getText()});
        addReadouts(texts, "tutorial", tutorial.getDrive().distanceLabel);
    }
    {
        ScreenHarness screen;
        addReadouts(texts, "level one", screen.enter<LevelOneScene>("LevelOne").getDrive().distanceLabel);
    }
    {
        ScreenHarness screen;
        const auto& end = screen.enter<TutorialOverScene>("TutorialOverScene");
        texts.push_back({"end screen title", end.getTitle().getText()});
        texts.push_back({"end screen button", end.getReturnButton().getLabel().getText()});
    }
    return texts;
}

// The pixels a text really covers, drawn alone on the key colour.
sf::IntRect inkOf(sf::RenderWindow& window, const sf::Text& text)
{
    window.clear(Key);
    window.draw(text);
    const sf::Image picture = capture(window);
    window.display();
    int left = WindowWidth, top = WindowHeight, right = -1, bottom = -1;
    for (unsigned y = 0; y < WindowHeight; ++y)
        for (unsigned x = 0; x < WindowWidth; ++x)
            if (picture.getPixel(x, y) != Key)
            {
                left = std::min(left, static_cast<int>(x));
                right = std::max(right, static_cast<int>(x));
                top = std::min(top, static_cast<int>(y));
                bottom = std::max(bottom, static_cast<int>(y));
            }
    return right < 0 ? sf::IntRect() : sf::IntRect(left, top, right - left + 1, bottom - top + 1);
}

// Pixels of the text that are neither its letter colour nor the key: blurred edges.
int blurredPixels(sf::RenderWindow& window, const sf::Text& text)
{
    window.clear(Key);
    window.draw(text);
    const sf::Image picture = capture(window);
    window.display();
    int blurred = 0;
    for (unsigned y = 0; y < WindowHeight; ++y)
        for (unsigned x = 0; x < WindowWidth; ++x)
        {
            const sf::Color c = picture.getPixel(x, y);
            blurred += c != Key && c != text.getFillColor();
        }
    return blurred;
}
} // namespace

TEST(GameFont, EveryTextLiesInsideTheWindowWithRoomToSpare)
{
    const std::vector<ShownText> texts = everyText();
    sf::RenderWindow window;
    openTestWindow(window);
    ASSERT_EQ(texts.size(), 3u + 3u + 3u + 3u + 2u);
    const float width = static_cast<float>(WindowWidth);
    const float height = static_cast<float>(WindowHeight);
    for (const ShownText& shown : texts)
    {
        SCOPED_TRACE(shown.what);
        const sf::FloatRect bounds = shown.text.getGlobalBounds(); // outline included
        EXPECT_GE(bounds.left, EdgeMargin);
        EXPECT_LE(bounds.left + bounds.width, width - EdgeMargin);
        EXPECT_GE(bounds.top, EdgeMargin);
        EXPECT_LE(bounds.top + bounds.height, height - EdgeMargin);

        // The bounds are honest: every pixel drawn lies within them.
        const sf::IntRect ink = inkOf(window, shown.text);
        ASSERT_GT(ink.width, 0) << "nothing drawn";
        EXPECT_GE(static_cast<float>(ink.left), std::floor(bounds.left));
        EXPECT_LE(static_cast<float>(ink.left + ink.width), std::ceil(bounds.left + bounds.width));
        EXPECT_GE(static_cast<float>(ink.top), std::floor(bounds.top));
        EXPECT_LE(static_cast<float>(ink.top + ink.height), std::ceil(bounds.top + bounds.height));
    }
}

TEST(GameFont, DrawsEveryCharacterTheGameMayPrintOnWholeDesignPixels)
{
    const Label label("", {0.f, 0.f}, false, false);
    const sf::Font& font = *label.getText().getFont();
    for (const char character : Printable)
    {
        if (character == '\n')
            continue;
        SCOPED_TRACE(std::string("character '") + character + "'");
        EXPECT_TRUE(hasGlyph(font, character));
        const sf::Glyph glyph = glyphOf(font, static_cast<unsigned char>(character));
        EXPECT_TRUE(onDesignPixels(glyph.advance)) << glyph.advance;
        for (const float edge : {glyph.bounds.left, glyph.bounds.top, glyph.bounds.width, glyph.bounds.height})
            EXPECT_TRUE(onDesignPixels(edge)) << edge;
    }
    EXPECT_TRUE(onDesignPixels(font.getLineSpacing(Label::CharacterSize)));
}

TEST(GameFont, EveryTextOnTheScreensFindsItsGlyphs)
{
    for (const ShownText& shown : everyText())
        for (const char character : shown.text.getString().toAnsiString())
        {
            if (character == '\n')
                continue;
            EXPECT_TRUE(hasGlyph(*shown.text.getFont(), character)) << "'" << character << "' in " << shown.what;
        }
}

TEST(GameFont, LettersArePixelSharp)
{
    ScreenHarness screen;
    // Every character on whole pixels: a pixel font at this size fills every pixel fully or not at all.
    Label whole(Printable, {8.f, 300.f}, false, false);
    whole.setPosition({8.f - whole.getText().getLocalBounds().left, 300.f});
    EXPECT_EQ(blurredPixels(screen.window, whole.getText()), 0);

    // Centred on x 202.5, the menu's captions sit between pixels; unsmoothed glyph pages
    // still show them sharp. Smoothed pages (SFML before 2.6) cannot.
    const auto smoothing = sfml_compat::glyphSmoothing(*whole.getText().getFont());
    if (!smoothing)
        GTEST_SKIP() << "this SFML (before 2.6) always smooths glyph pages";
    for (const Button& button : screen.enter<MainMenuScene>("MainMenu").getButtons())
    {
        SCOPED_TRACE(button.getLabel().getText().getString().toAnsiString());
        EXPECT_EQ(blurredPixels(screen.window, button.getLabel().getText()), 0);
    }
}
