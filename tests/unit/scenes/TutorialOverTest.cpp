/*
 * Checks the screen shown after the tutorial in two ways: by reading pixels of a rendered frame,
 * for the wall and the title, and by sending events and watching for the switch to the main menu.
 * Each test, and each event case, enters the scene in a harness of its own, so no state carries
 * over.
 */
#include "scenes/TutorialOverScene.hpp"

#include "ScreenTestSupport.hpp"
#include "ui/Button.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace screens;

namespace
{
// Where the screen's button sits: the same caption at the same place measures the same.
sf::Vector2i returnButtonCentre()
{
    // A throwaway button with an empty callback, used only for measuring. Its caption and position
    // must match the scene's, or the click cases would aim at the wrong spot.
    const sf::FloatRect box = Button("Return to Main Menu", sf::Vector2f(202.5f, 360.f), [] {}).getGlobalBounds();
    return {static_cast<int>(box.left + box.width / 2.f), static_cast<int>(box.top + box.height / 2.f)};
}
} // namespace

// At double size, screen pixel x shows tile pixel x / 2, wrapped at the tile's width: x = 6 shows
// column 3. The comparison is exact, so any smoothing of the texture would fail it.
TEST(TutorialOverScreen, ShowsTheWallAtTwiceItsSizeRepeated)
{
    ScreenHarness screen;
    screen.enter<TutorialOverScene>("TutorialOverScene");
    const sf::Image picture = screen.frame();
    sf::Image tile;
    ASSERT_TRUE(tile.loadFromFile("assets/wall-tile.png"));
    const sf::Vector2u size = tile.getSize();

    // Below the button nothing covers the wall.
    for (unsigned y = 420; y < 720; y += 3)
        for (unsigned x = 0; x < 405; x += 3)
            ASSERT_EQ(picture.getPixel(x, y), tile.getPixel((x / 2) % size.x, (y / 2) % size.y))
                << "at " << x << ", " << y;
}

TEST(TutorialOverScreen, CentresTheTwoLineTitleInWhiteWithABlackOutline)
{
    ScreenHarness screen;
    screen.enter<TutorialOverScene>("TutorialOverScene");
    const sf::Image picture = screen.frame();
    // The bounds start inside out, so the first white pixel sets all four. If none is found, right
    // stays -1 and the assertion after the loop stops the test.
    int left = 405, right = -1, top = 720, bottom = -1, outline = 0;
    for (int y = 100; y < 300; ++y)
        for (int x = 0; x < 405; ++x)
        {
            // Only pure white and pure black count; blended pixels at the edges of the letters are
            // passed over.
            const sf::Color c = picture.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y));
            if (c == sf::Color::White)
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
            outline += c == sf::Color::Black ? 1 : 0;
        }
    ASSERT_GE(right, 0) << "white letters";
    // The 1 is added because right is the last white column itself: columns 100 to 304 give 405 /
    // 2 = 202.5.
    EXPECT_NEAR((left + right + 1) / 2.f, 202.5f, 6.f) << "centred across";
    EXPECT_NEAR((top + bottom + 1) / 2.f, 180.f, 12.f) << "centred on y 180, as one block";
    EXPECT_GT(bottom - top, 50) << "two lines";
    EXPECT_GT(outline, 100) << "black outline";
}

TEST(TutorialOverScreen, LeadsBackToTheMenuByItsButtonOrEscapeOnly)
{
    const sf::Vector2i on = returnButtonCentre();
    struct Case
    {
        const char* what;
        std::vector<sf::Event> events;
        bool returns;
    };
    // The button goes by the last mouse move, not by the coordinates of the press: a press at its
    // centre without a move before it does nothing.
    const std::vector<Case> cases = {
        {"Escape", {keyPressed(sf::Keyboard::Escape)}, true},
        {"left press on the button",
         {mouseMoved(on.x, on.y), mouseButton(sf::Event::MouseButtonPressed, sf::Mouse::Left)},
         true},
        {"other keys", {keyPressed(sf::Keyboard::Space), keyPressed(sf::Keyboard::Enter)}, false},
        {"press before any move", {mouseButton(sf::Event::MouseButtonPressed, sf::Mouse::Left, on.x, on.y)}, false},
        {"release on the button",
         {mouseMoved(on.x, on.y), mouseButton(sf::Event::MouseButtonReleased, sf::Mouse::Left)},
         false},
        {"right press on the button",
         {mouseMoved(on.x, on.y), mouseButton(sf::Event::MouseButtonPressed, sf::Mouse::Right)},
         false},
        {"click outside the button",
         {mouseMoved(on.x, 600), mouseButton(sf::Event::MouseButtonPressed, sf::Mouse::Left)},
         false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        ScreenHarness screen;
        screen.enter<TutorialOverScene>("TutorialOverScene");
        {
            const StreamCapture out(std::cout);
            for (const auto& event : c.events)
                screen.manager.handleEvent(event);
            // Compared before the frame, so the request must come from the events themselves.
            EXPECT_EQ(out.lines(), c.returns ? std::vector<std::string>{"Changing scene to MainMenu"}
                                             : std::vector<std::string>{});
        }
        // The name changes only once a frame has carried out the request.
        screen.frame();
        EXPECT_EQ(screen.manager.getCurrentSceneName(), c.returns ? "MainMenu" : "TutorialOverScene");
    }
}
