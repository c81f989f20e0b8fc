#pragma once

// Scripted drives: a driving level built by its registered factory in a real window,
// fed chosen frame times and events through the scene manager, in the frame loop's order.

#include "scenes/Drive.hpp"
#include "scenes/SceneManager.hpp"

#include "TestSupport.hpp"

#include <gtest/gtest.h>

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Window/Event.hpp>

#include <initializer_list>
#include <iostream>
#include <memory>
#include <string>
#include <utility>

namespace drive_testing
{

using testing_support::keyPressed;
using testing_support::Sixtieth;

inline sf::Event mouseMovedTo(int x, int y = 600)
{
    sf::Event event;
    event.type = sf::Event::MouseMoved;
    event.mouseMove.x = x;
    event.mouseMove.y = y;
    return event;
}

inline std::string shownText(const Label& label)
{
    return label.getText().getString().toAnsiString();
}

// Pixels of exactly `colour` inside `area` and outside every rectangle of `except`.
inline int countPixelsIn(const sf::Image& image, const sf::FloatRect& area, sf::Color colour,
                         std::initializer_list<sf::FloatRect> except = {})
{
    int count = 0;
    for (unsigned y = 0; y < image.getSize().y; ++y)
        for (unsigned x = 0; x < image.getSize().x; ++x)
        {
            const sf::Vector2f centre(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f);
            if (!area.contains(centre) || image.getPixel(x, y) != colour)
                continue;
            bool excluded = false;
            for (const sf::FloatRect& other : except)
                excluded = excluded || other.contains(centre);
            count += !excluded;
        }
    return count;
}

// The outlines of the two gauges, just left of their frames, halfway up.
const sf::Vector2u FuelGaugeOutline(7, 550);
const sf::Vector2u DamageGaugeOutline(7, 224);
const sf::Color FuelColour(175, 198, 151);
const sf::Color DamageColour(250, 231, 19);

template <typename Level>
class DriveTest : public testing::Test
{
protected:
    explicit DriveTest(std::string registryName) : sceneName(std::move(registryName))
    {
        testing_support::openTestWindow(window);
        manager.registerScene(sceneName, [this] {
            auto scene = std::make_unique<Level>(manager);
            level = scene.get();
            return scene;
        });
        // Where a drive may lead; plain scenes are enough to see the request carried out.
        for (const char* next : {"TutorialOverScene", "MainMenu"})
            manager.registerScene(next, [this, next] { return std::make_unique<Scene>(manager, next); });
        start();
    }

    // A fresh level, entered as the manager enters it.
    void start()
    {
        manager.changeScene(sceneName);
        manager.applyPendingChange();
        console.reset(); // only what the drive itself prints
        console = std::make_unique<testing_support::StreamCapture>(std::cout);
    }

    // One frame as the loop runs it, without the switch at its end.
    void frame(float seconds, std::initializer_list<sf::Event> events = {})
    {
        for (const sf::Event& event : events)
            manager.handleEvent(event);
        manager.update(seconds);
    }

    // Carries out whatever the frame asked for and says which scene is current now.
    // The level is gone afterwards if it asked to leave.
    std::string sceneAfterFrame()
    {
        manager.applyPendingChange();
        return manager.getCurrentSceneName();
    }

    sf::Image rendered()
    {
        window.clear(sf::Color::Black);
        manager.render(window);
        const sf::Image image = testing_support::capture(window);
        window.display();
        return image;
    }

    const Drive& drive() const { return level->getDrive(); }

    void placeOnCar(ObstacleType type)
    {
        const sf::Vector2f car = drive().player.getPosition();
        level->getObstacles().spawn(car.x, car.y, type);
    }

    int collisionLines() const
    {
        int count = 0;
        for (const std::string& line : console->lines())
            count += line == "Collision!";
        return count;
    }

    // Runs frames until the car's flash is over.
    void waitOutTheFlash(float seconds = 0.05f)
    {
        for (int i = 0; i < 1000 && drive().player.isHitFlashing(); ++i)
            frame(seconds);
        ASSERT_FALSE(drive().player.isHitFlashing());
    }

    const std::string sceneName;
    sf::RenderWindow window;
    SceneManager manager{window};
    Level* level = nullptr;
    std::unique_ptr<testing_support::StreamCapture> console;
};

} // namespace drive_testing
