/*
 * Drives the main menu through a scene manager with made-up mouse and key events, and checks what
 * it draws, where its parts stand and what a click sets off. One table of captions and heights
 * gives the expected buttons: a button built from an entry is measured to find the point to click
 * and the margin pixel to probe, and a white probe pixel counts as lit. The click tests capture
 * standard output, because a requested scene change is printed there. Order matters in them: the
 * request comes with the event, but the current scene changes only once a frame has been
 * completed.
 */
#include "scenes/MainMenuScene.hpp"

#include "ScreenTestSupport.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace screens;

namespace
{
struct MenuButton
{
    std::string caption;
    float y;
};
// The order counts: the placement test compares entry i with the menu's button i, and litButtons
// reports captions in this order.
const std::vector<MenuButton> menuButtons = {{"Tutorial", 180.f}, {"Play", 252.f}, {"Quit", 324.f}};

// Where a menu button sits: the same caption at the same place measures the same.
sf::FloatRect boundsOf(const std::string& caption)
{
    for (const auto& b : menuButtons)
        if (b.caption == caption)
            return Button(b.caption, sf::Vector2f(202.5f, b.y), [] {}).getGlobalBounds();
    // A caption that is not in the table gives an empty rectangle, and centreOf then answers (0,
    // 0).
    return {};
}

sf::Vector2i centreOf(const std::string& caption)
{
    // Mouse events carry whole pixels, so the middle is cut down: a left edge of 150 and a width
    // of 105 give 202.5, and the point is at 202.
    const sf::FloatRect r = boundsOf(caption);
    return {static_cast<int>(r.left + r.width / 2.f), static_cast<int>(r.top + r.height / 2.f)};
}

// A pixel of the button's left margin, clear of its caption.
sf::Color marginOf(const sf::Image& picture, const std::string& caption)
{
    // The rectangle must lie inside the picture, since getPixel does not check its coordinates.
    const sf::FloatRect r = boundsOf(caption);
    return picture.getPixel(static_cast<unsigned>(r.left) + 4, static_cast<unsigned>(r.top + r.height / 2.f));
}

std::vector<std::string> litButtons(const sf::Image& picture)
{
    // Only exact white counts. Comparing the whole list with a single caption therefore also
    // proves that the other buttons are dark.
    std::vector<std::string> lit;
    for (const auto& b : menuButtons)
        if (marginOf(picture, b.caption) == sf::Color::White)
            lit.push_back(b.caption);
    return lit;
}

class MainMenuTest : public ::testing::Test
{
protected:
    void SetUp() override { menu = &screen.enter<MainMenuScene>("MainMenu"); }

    void moveTo(sf::Vector2i point) { screen.manager.handleEvent(mouseMoved(point.x, point.y)); }
    void pressLeft() { screen.manager.handleEvent(mouseButton(sf::Event::MouseButtonPressed, sf::Mouse::Left)); }

    ScreenHarness screen;
    // Not owned here: it points at the scene that enter returned, and is const so that tests
    // change the menu through events alone.
    const MainMenuScene* menu = nullptr;
};
} // namespace

TEST_F(MainMenuTest, ShowsTheBackdropTheTitleAboveTheButtonsAndNoButtonLit)
{
    const sf::Image picture = screen.frame();
    sf::Image backdrop;
    sf::Image title;
    ASSERT_TRUE(backdrop.loadFromFile("assets/background.png"));
    ASSERT_TRUE(title.loadFromFile("assets/title.png"));

    // These rows lie well below the last button at 324, where nothing but the backdrop should
    // show. Every seventh row and fifth column is compared.
    for (unsigned y = 400; y < 720; y += 7)
        for (unsigned x = 0; x < 405; x += 5)
            ASSERT_EQ(picture.getPixel(x, y), backdrop.getPixel(x, y)) << "backdrop at native size from (0, 0), at " << x
                                                                       << ", " << y;

    // Everything above the first button that differs from the backdrop is the title.
    int left = 405, right = -1, top = 720, bottom = -1;
    // The limits start inside out, so the first differing pixel sets all four. If no pixel
    // differs, left stays at 405 and the checks below fail. Stopping at row 160 keeps the first
    // button, centred at 180, out of the search.
    for (int y = 0; y < 160; ++y)
        for (int x = 0; x < 405; ++x)
            if (picture.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y)) !=
                backdrop.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y)))
            {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    // The halves are whole-number divisions: a title 301 wide gives 202.5 - 150 = 52.5. The
    // tolerance of one pixel covers an edge that falls between two columns.
    const float expectedLeft = 202.5f - static_cast<float>(title.getSize().x / 2);
    const float expectedTop = 120.f - static_cast<float>(title.getSize().y / 2);
    EXPECT_NEAR(left, expectedLeft, 1.f);
    EXPECT_NEAR(top, expectedTop, 1.f);
    // right and bottom are the last differing pixels, so one is added to reach the edge: columns
    // 52 to 351 make a width of 300.
    EXPECT_NEAR(right + 1, expectedLeft + static_cast<float>(title.getSize().x), 1.f);
    EXPECT_NEAR(bottom + 1, expectedTop + static_cast<float>(title.getSize().y), 1.f);
    EXPECT_LT(bottom, boundsOf("Tutorial").top) << "the title does not touch the first button";

    EXPECT_TRUE(litButtons(picture).empty());
}

// Everything centred on x 202.5: the title's middle at y 120 (whole-pixel halves of its
// picture), the buttons' captions at 180, 252 and 324.
TEST_F(MainMenuTest, TitleAndButtonsStandAtTheirPlaces)
{
    sf::Texture picture;
    ASSERT_TRUE(picture.loadFromFile("assets/title.png"));
    const sf::Vector2u size = picture.getSize();
    const sf::Sprite& title = menu->getTitle();
    EXPECT_EQ(title.getPosition(), sf::Vector2f(202.5f, 120.f));
    EXPECT_EQ(title.getOrigin(), sf::Vector2f(static_cast<float>(size.x / 2), static_cast<float>(size.y / 2)));
    // Position minus origin, at the picture's own size, so a scaled or rotated title fails here.
    EXPECT_EQ(title.getGlobalBounds(), sf::FloatRect(202.5f - static_cast<float>(size.x / 2),
                                                     120.f - static_cast<float>(size.y / 2),
                                                     static_cast<float>(size.x), static_cast<float>(size.y)));

    const auto buttons = menu->getButtons();
    // The menu's count drives the loop and the same index reads the table, so a button added to
    // the menu needs its entry there too.
    for (std::size_t i = 0; i < buttons.size(); ++i)
    {
        const Button& button = buttons[i];
        const MenuButton& expected = menuButtons[i];
        SCOPED_TRACE(expected.caption);
        const sf::Text& caption = button.getLabel().getText();
        EXPECT_EQ(caption.getString().toAnsiString(), expected.caption);
        EXPECT_EQ(caption.getPosition(), sf::Vector2f(202.5f, expected.y));
        EXPECT_EQ(button.getGlobalBounds(), boundsOf(expected.caption)) << "the rectangle around its caption";
    }
}

TEST_F(MainMenuTest, HoveringLightsOnlyThatButton)
{
    // The mouse goes straight from one button to the next, so each step also shows that the
    // previous button went dark.
    for (const auto& b : menuButtons)
    {
        SCOPED_TRACE(b.caption);
        moveTo(centreOf(b.caption));
        EXPECT_EQ(litButtons(screen.frame()), std::vector<std::string>{b.caption});
    }
    moveTo({20, 600});
    EXPECT_TRUE(litButtons(screen.frame()).empty()) << "moving off restores it";
}

TEST(MainMenuButtons, TutorialAndPlayRequestTheirLevels)
{
    struct Case
    {
        std::string caption;
        std::string scene;
    };
    for (const Case& c : {Case{"Tutorial", "DebugLevelScene"}, Case{"Play", "LevelOne"}})
    {
        SCOPED_TRACE(c.caption);
        // A fresh harness for each case, because the first one ends with the menu already
        // replaced.
        ScreenHarness screen;
        screen.enter<MainMenuScene>("MainMenu");
        const sf::Vector2i at = centreOf(c.caption);
        // Capturing starts after the menu is entered, so the single line expected below can only
        // come from the two events.
        const StreamCapture out(std::cout);
        screen.manager.handleEvent(mouseMoved(at.x, at.y));
        screen.manager.handleEvent(mouseButton(sf::Event::MouseButtonPressed, sf::Mouse::Left));
        EXPECT_EQ(out.lines(), std::vector<std::string>{"Changing scene to " + c.scene});
        EXPECT_EQ(screen.manager.getCurrentSceneName(), "MainMenu") << "the menu stays for the rest of the frame";
        // This frame draws the menu before the change is applied, which is why the picture still
        // shows the lit button while the name read afterwards is the new scene's.
        const sf::Image lastMenuFrame = screen.frame();
        EXPECT_EQ(litButtons(lastMenuFrame), std::vector<std::string>{c.caption}) << "and is drawn once more";
        EXPECT_EQ(screen.manager.getCurrentSceneName(), c.scene);
    }
}

namespace
{
// Kept outside the object, because it is read after the menu is gone.
bool menuDestroyed = false;

class ObservedMenu : public MainMenuScene
{
public:
    explicit ObservedMenu(SceneManager& manager) : MainMenuScene(manager) { menuDestroyed = false; }
    ~ObservedMenu() override { menuDestroyed = true; }
};
} // namespace

TEST(MainMenuQuit, EndsTheGameAndTouchesNothingAfterwards)
{
    ScreenHarness screen;
    screen.enter<ObservedMenu>("MainMenu");
    const sf::Vector2i at = centreOf("Quit");
    const StreamCapture out(std::cout);
    screen.manager.handleEvent(mouseMoved(at.x, at.y));
    screen.manager.handleEvent(mouseButton(sf::Event::MouseButtonPressed, sf::Mouse::Left));

    // The menu is already destroyed when handleEvent returns, that is, during the click on its own
    // button.
    EXPECT_TRUE(menuDestroyed);
    EXPECT_FALSE(screen.window.isOpen());
    EXPECT_EQ(screen.manager.getCurrentSceneName(), "MainMenu");
    // The calls that a frame would still make after the quit: they must cope with the destroyed
    // menu and request no scene.
    screen.manager.update(0.01f);
    screen.manager.render(screen.window);
    screen.manager.applyPendingChange();
    EXPECT_TRUE(out.lines().empty());
}

TEST_F(MainMenuTest, IgnoresKeysItself)
{
    const StreamCapture out(std::cout);
    for (const auto key : {sf::Keyboard::Escape, sf::Keyboard::Space, sf::Keyboard::Enter, sf::Keyboard::Q})
        screen.manager.handleEvent(keyPressed(key));
    // A change requested by one of the keys would take effect in this frame and show in the scene
    // name below.
    screen.frame();
    EXPECT_TRUE(out.lines().empty()) << "Escape on the menu is the frame loop's business";
    EXPECT_TRUE(screen.window.isOpen());
    EXPECT_EQ(screen.manager.getCurrentSceneName(), "MainMenu");
}
