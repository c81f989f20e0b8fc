/*
 * Sends mouse events to real buttons and checks their box, hover, colours and clicks. Hover links
 * these: a move sets or clears it, and a left press runs the action only while it is set, so tests
 * move first and press afterwards. The fixture puts a button on whole pixels, counts runs of its
 * action in clicks and reads colours back from a drawn frame. The last two tests use actions that
 * destroy the button while it is still handling the press.
 */
#include "ui/Button.hpp"

#include "ScreenTestSupport.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using namespace screens;

namespace
{
const sf::Color Backdrop(200, 120, 40);
// The normal fill, black at alpha 64, over the backdrop.
const sf::Color DimmedBackdrop(150, 90, 30);

::testing::AssertionResult near(sf::Color actual, sf::Color expected)
{
    // Blending may round either way: 200 under black at alpha 64 is 200 * 191 / 255 = 149.8, so a
    // small difference per channel is allowed.
    auto close = [](int a, int b) { return std::abs(a - b) <= 2; };
    if (close(actual.r, expected.r) && close(actual.g, expected.g) && close(actual.b, expected.b))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour (" << int(actual.r) << ", " << int(actual.g) << ", "
                                         << int(actual.b) << ") is not near (" << int(expected.r) << ", "
                                         << int(expected.g) << ", " << int(expected.b) << ")";
}

// A button whose rectangle starts exactly at window pixel (100, 100), so that the
// integer coordinates of mouse events can land on its edges.
class ButtonTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        openTestWindow(window);
        // A probe at the origin tells how far the box's corner lies from the position. If its left
        // is -44, the real button goes to x 144 and its box starts at 100. A failed assertion here
        // keeps the test's body from running.
        const Button probe("Play", sf::Vector2f(0.f, 0.f), [] {});
        const sf::FloatRect at = probe.getGlobalBounds();
        button = std::make_unique<Button>("Play", sf::Vector2f(100.f - at.left, 100.f - at.top), [this] { ++clicks; });
        bounds = button->getGlobalBounds();
        ASSERT_EQ(bounds.left, 100.f);
        ASSERT_EQ(bounds.top, 100.f);
        ASSERT_EQ(bounds.width, std::floor(bounds.width)) << "the caption measures whole pixels";
        ASSERT_EQ(bounds.height, std::floor(bounds.height));
    }

    // The first column past the box, not the last one in it: with left 100 and width 90 this is
    // 190, and 189 is still inside. bottom() works the same way.
    int right() const { return static_cast<int>(bounds.left + bounds.width); }
    int bottom() const { return static_cast<int>(bounds.top + bounds.height); }
    int centreX() const { return static_cast<int>(bounds.left + bounds.width / 2.f); }
    int centreY() const { return static_cast<int>(bounds.top + bounds.height / 2.f); }

    void send(const sf::Event& event) { button->handleEvent(event); }
    // The press is at the centre wherever the last move went, so whether it counts shows the hover
    // state and not the press's own place.
    void pressLeft() { send(mouseButton(sf::Event::MouseButtonPressed, sf::Mouse::Left, centreX(), centreY())); }

    // The button drawn over a plain orange background.
    sf::Image drawn()
    {
        window.clear(Backdrop);
        button->draw(window);
        // Read before display(), since the back buffer's contents are undefined once it has been
        // swapped.
        const sf::Image picture = capture(window);
        window.display();
        return picture;
    }
    // A point in the rectangle's left margin, clear of the caption.
    sf::Color marginPixel() { return drawn().getPixel(104, static_cast<unsigned>(centreY())); }

    sf::RenderWindow window;
    std::unique_ptr<Button> button;
    sf::FloatRect bounds;
    int clicks = 0;
};

// How many pixels of the caption's box are dark.
int darkPixelsIn(const sf::Image& picture, const sf::FloatRect& box)
{
    int dark = 0;
    for (int y = static_cast<int>(box.top); y < static_cast<int>(box.top + box.height); ++y)
        for (int x = static_cast<int>(box.left); x < static_cast<int>(box.left + box.width); ++x)
        {
            const sf::Color c = picture.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y));
            // All three channels must be dark. The backdrop (red 200), the dimmed fill (red 150)
            // and white letters all fail on red, which leaves the black letters.
            dark += c.r < 80 && c.g < 80 && c.b < 80 ? 1 : 0;
        }
    return dark;
}
} // namespace

TEST(ButtonSize, IsTheCaptionPlusMarginsAroundTheOffsetOrigin)
{
    sf::RenderWindow window;
    openTestWindow(window);
    const sf::Vector2f position(202.5f, 360.f);
    float quitWidth = 0.f;
    for (const std::string caption : {"", "Quit", "Return to Main Menu"})
    {
        SCOPED_TRACE(caption);
        const Button button(caption, position, [] {});
        const sf::FloatRect text = button.getLabel().getGlobalBounds();
        const sf::FloatRect box = button.getGlobalBounds();
        EXPECT_FLOAT_EQ(box.width, text.width + 48.f);
        EXPECT_FLOAT_EQ(box.height, text.height + 32.f);
        EXPECT_FLOAT_EQ(box.left, position.x - text.width / 2.f - 24.f) << "centred horizontally";
        // With y 360 and a caption 20 high, the box is 52 high and runs from 348 to 400. Its
        // middle is 374, so the position lies 14 above it.
        EXPECT_FLOAT_EQ(box.top, position.y - text.height / 2.f - 2.f) << "lifted 14 pixels above centre";
        if (caption == "Quit")
            quitWidth = box.width;
        if (caption.empty())
        {
            // An empty caption measures nothing, which leaves the margins alone: 24 on each side,
            // 16 above and below.
            EXPECT_EQ(sf::Vector2f(box.width, box.height), sf::Vector2f(48.f, 32.f));
        }
    }
    EXPECT_GT(Button("Return to Main Menu", position, [] {}).getGlobalBounds().width, quitWidth);
}

TEST_F(ButtonTest, APressBeforeAnyMoveDoesNothing)
{
    // The press lands on the button's centre, yet no move has set the hover.
    pressLeft();
    EXPECT_EQ(clicks, 0);
    EXPECT_FALSE(button->isHovered());
    EXPECT_TRUE(near(marginPixel(), DimmedBackdrop)) << "still the translucent dark fill";
}

TEST_F(ButtonTest, LeftAndTopEdgesAreInsideRightAndBottomOutside)
{
    struct Case
    {
        const char* where;
        int x, y;
        bool inside;
    };
    const std::vector<Case> cases = {
        {"top-left corner", 100, 100, true},
        {"left edge", 100, centreY(), true},
        {"top edge", centreX(), 100, true},
        {"last pixel before the bottom-right corner", right() - 1, bottom() - 1, true},
        {"right edge", right(), centreY(), false},
        {"bottom edge", centreX(), bottom(), false},
        {"just left", 99, centreY(), false},
        {"just above", centreX(), 99, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.where);
        // The window's corner is outside the box, so each case starts without hover and cannot
        // inherit it from the case before.
        send(mouseMoved(0, 0));
        clicks = 0;
        send(mouseMoved(c.x, c.y));
        EXPECT_EQ(button->isHovered(), c.inside);
        pressLeft();
        EXPECT_EQ(clicks, c.inside ? 1 : 0);
    }
}

TEST_F(ButtonTest, HoverTurnsItWhiteWithBlackTextOncePerEntry)
{
    const sf::FloatRect caption = button->getLabel().getGlobalBounds();
    EXPECT_EQ(darkPixelsIn(drawn(), caption), 0) << "white letters at first";

    for (int step = 0; step < 3; ++step)
    {
        // Three moves in a row stay inside. Code that flipped the label on every move would show
        // it inverted, plain, inverted, and fail at the second step.
        send(mouseMoved(centreX() + step, centreY() + step));
        EXPECT_TRUE(button->getLabel().isInverted()) << "further moves inside must not flip it back";
    }
    EXPECT_EQ(marginPixel(), sf::Color::White);
    EXPECT_GT(darkPixelsIn(drawn(), caption), 20) << "black letters";

    send(mouseMoved(right() + 5, centreY()));
    EXPECT_FALSE(button->getLabel().isInverted());
    EXPECT_TRUE(near(marginPixel(), DimmedBackdrop));
    EXPECT_EQ(darkPixelsIn(drawn(), caption), 0);

    send(mouseMoved(centreX(), centreY()));
    EXPECT_TRUE(button->getLabel().isInverted()) << "the next entry lights it again";
}

TEST_F(ButtonTest, OnlyALeftPressActsAndItActsOncePerPress)
{
    // Hovering first matters: without it the events below would be ignored for lack of hover, and
    // the test would prove nothing about their kind.
    send(mouseMoved(centreX(), centreY()));
    const std::vector<sf::Event> ignored = {
        mouseButton(sf::Event::MouseButtonPressed, sf::Mouse::Right, centreX(), centreY()),
        mouseButton(sf::Event::MouseButtonPressed, sf::Mouse::Middle, centreX(), centreY()),
        mouseButton(sf::Event::MouseButtonReleased, sf::Mouse::Left, centreX(), centreY()),
        mouseButton(sf::Event::MouseButtonReleased, sf::Mouse::Right, centreX(), centreY()),
        mouseButton(sf::Event::MouseButtonReleased, sf::Mouse::Middle, centreX(), centreY()),
        keyPressed(sf::Keyboard::Enter),
        keyPressed(sf::Keyboard::Space),
    };
    for (const auto& event : ignored)
        send(event);
    EXPECT_EQ(clicks, 0);

    // Two presses with no release or move between them count as two clicks.
    pressLeft();
    pressLeft();
    EXPECT_EQ(clicks, 2);
    EXPECT_TRUE(button->isHovered()) << "running the action does not leave the hover";

    send(mouseMoved(10, 10));
    pressLeft();
    EXPECT_EQ(clicks, 2) << "after leaving, a press anywhere does nothing";
}

TEST(ButtonAction, MayDestroyTheButtonItself)
{
    std::unique_ptr<Button> button;
    bool ran = false;
    // The closure belongs to the button and may die with it, so ran is set before the reset and
    // nothing captured is used afterwards. Both captures refer to locals of the test, which
    // outlive the button.
    button = std::make_unique<Button>("Quit", sf::Vector2f(100.f, 100.f), [&button, &ran] {
        ran = true;
        button.reset(); // as a scene that ends the game takes its buttons with it
    });
    // The box is centred on x 100 and reaches from 98 or higher down to at least 130, whatever the
    // caption's height, so this point is inside.
    button->handleEvent(mouseMoved(100, 110));
    button->handleEvent(mouseButton(sf::Event::MouseButtonPressed, sf::Mouse::Left));
    EXPECT_TRUE(ran);
    EXPECT_EQ(button, nullptr);
}

namespace
{
// A screen whose only button ends the game, as the menu's Quit does.
class QuitScene : public Scene
{
public:
    QuitScene(SceneManager& manager, bool& destroyed)
        : Scene(manager, "Quitting"), destroyed(destroyed),
          quit("Quit", sf::Vector2f(202.5f, 324.f), [this] { sceneManager->shutdown(); })
    {
    }
    // Writes to the test's own variable through the reference, so the result can still be read
    // when the scene is gone.
    ~QuitScene() override { destroyed = true; }
    void handleEvent(const sf::Event& event) override
    {
        Scene::handleEvent(event);
        // Must stay the last statement: the action may destroy this scene, and its members with
        // it, before the call returns.
        quit.handleEvent(event);
    }

private:
    bool& destroyed;
    Button quit;
};
} // namespace

TEST(ButtonAction, ShuttingTheGameDownFromTheActionReturnsCleanly)
{
    sf::RenderWindow window;
    openTestWindow(window);
    SceneManager manager(window);
    bool destroyed = false;
    manager.registerScene("Quitting", [&] { return std::make_unique<QuitScene>(manager, destroyed); });
    {
        const StreamCapture quiet(std::cout);
        manager.changeScene("Quitting");
        manager.applyPendingChange();
    }
    // The scene's button is private, so a probe with the same caption and position gives its box.
    // Keep both in step with QuitScene, or the move below may miss.
    const Button probe("Quit", sf::Vector2f(202.5f, 324.f), [] {});
    const sf::FloatRect at = probe.getGlobalBounds();
    manager.handleEvent(mouseMoved(static_cast<int>(at.left) + 10, static_cast<int>(at.top) + 10));
    // The press carries no coordinates and relies on the hover set by the move before it.
    manager.handleEvent(mouseButton(sf::Event::MouseButtonPressed, sf::Mouse::Left));

    // Checked with the manager still alive, so the scene must have been destroyed during the press
    // and not by the manager's own destructor. The scene's name is still expected afterwards.
    EXPECT_TRUE(destroyed);
    EXPECT_FALSE(window.isOpen());
    EXPECT_EQ(manager.getCurrentSceneName(), "Quitting");
}
