// Draws every game object at game size on a road-like background, checks each one shows,
// and saves the picture when FUELRUN_OBJECTS_PICTURE names a file, for a look by eye.
#include "entities/Gauge.hpp"
#include "entities/ObstacleManager.hpp"
#include "entities/Player.hpp"
#include "ui/Label.hpp"

#include "TestSupport.hpp"

#include <SFML/Graphics/RectangleShape.hpp>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// Clears the window first, so two calls give the same background whatever was drawn before. The
// comparison with the bare road depends on that. The dashes cover x 133..137 and 268..272.
void drawRoad(sf::RenderWindow& window)
{
    window.clear(sf::Color(96, 96, 100));
    sf::RectangleShape dash({4.f, 40.f});
    dash.setFillColor(sf::Color(230, 230, 220));
    for (const float x : {135.f, 270.f})
        for (float y = 0.f; y < 720.f; y += 80.f)
        {
            dash.setPosition(x - 2.f, y);
            window.draw(dash);
        }
}

// Pixels inside `area` that differ from the bare road.
int changedPixels(const sf::Image& road, const sf::Image& shot, const sf::FloatRect& area)
{
    // Edges are cut to whole pixels. Coordinates left of or above the image are skipped, but the
    // right and bottom edges must lie inside it, because getPixel() does not check its range.
    int changed = 0;
    for (int y = static_cast<int>(area.top); y < static_cast<int>(area.top + area.height); ++y)
        for (int x = static_cast<int>(area.left); x < static_cast<int>(area.left + area.width); ++x)
            if (x >= 0 && y >= 0 && road.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y)) !=
                                        shot.getPixel(static_cast<unsigned>(x), static_cast<unsigned>(y)))
                ++changed;
    return changed;
}

std::string shownIn(const sf::FloatRect& area)
{
    return "object at " + std::to_string(area.left) + ", " + std::to_string(area.top);
}
} // namespace

// Captures the bare road, then the same road with the objects on it, and counts the pixels that
// differ inside the bounds of each listed object. A second comparison sets the cars against one
// another to show that animation and flash change the picture.
TEST(ObjectsPicture, EveryObjectShowsAtGameSize)
{
    sf::RenderWindow window;
    testing_support::openTestWindow(window);
    drawRoad(window);
    const sf::Image road = testing_support::capture(window);

    // The three cars cover x 58..122, 168..232 and 278..342, clear of the lane dashes. All stand
    // on the same plain grey, so differences between them come from the cars themselves.
    Player still(90.f, 90.f);
    Player rolling(200.f, 90.f);
    // Twenty sixtieths make the third of a second after which the strip steps on.
    for (int update = 0; update < 20; ++update)
        rolling.update(1.f / 60.f); // the second frame
    Player flashing(310.f, 90.f);
    flashing.startHitFlash(0.75f);
    // A zero-length update applies the flash alpha without using up any of the 0.75 seconds.
    flashing.update(0.f);

    float speed = 200.f;
    // The manager holds a pointer to the speed, so the variable has to outlive it. Neither manager
    // is updated here, and the obstacles stay where they were spawned.
    ObstacleManager obstacles(&speed);
    obstacles.spawningEnabled = false;
    obstacles.spawn(80.f, 220.f, ObstacleType::TrafficCone);
    obstacles.spawn(170.f, 220.f, ObstacleType::Wall);
    obstacles.spawn(260.f, 220.f, ObstacleType::Fuel);
    obstacles.spawn(340.f, 220.f, ObstacleType::Repair);

    Gauge fuel(8, 712, 16.f, 320.f, sf::Color(175, 198, 151, 255));
    fuel.setRatio(0.7f);
    Gauge damage(8, 384, 16.f, 320.f, sf::Color(250, 231, 19, 255));
    damage.setRatio(0.4f);
    Label distance("Distance: 1234", {48.f, 300.f}, false, true);
    Label title("Tutorial\nComplete!", {215.f, 450.f}, true, true);

    // A drive in progress below the sheet: the car between a cone and a can.
    Player driving(202.5f, 600.f);
    ObstacleManager traffic(&speed);
    traffic.spawningEnabled = false;
    traffic.spawn(120.f, 560.f, ObstacleType::TrafficCone);
    traffic.spawn(300.f, 640.f, ObstacleType::Fuel);

    // Starts again from a bare road, so the second picture differs from the first by the objects
    // alone.
    drawRoad(window);
    for (Player* car : {&still, &rolling, &flashing, &driving})
        car->draw(window);
    obstacles.draw(window);
    traffic.draw(window);
    fuel.draw(window);
    damage.draw(window);
    distance.draw(window);
    title.draw(window);
    // Taken before display(), after which the contents of the back buffer are no longer
    // guaranteed.
    const sf::Image shot = testing_support::capture(window);
    window.display();

    // With the variable unset getenv() returns null, nothing is written, and the checks below
    // still run.
    if (const char* file = std::getenv("FUELRUN_OBJECTS_PICTURE"))
    {
        EXPECT_TRUE(shot.saveToFile(file));
    }

    // The driving car and its traffic are there for the saved picture and are not measured.
    std::vector<sf::FloatRect> areas = {still.getSprite().getGlobalBounds(), rolling.getSprite().getGlobalBounds(),
                                        flashing.getSprite().getGlobalBounds(), distance.getGlobalBounds(),
                                        title.getGlobalBounds(), fuel.getBar().getGlobalBounds(),
                                        damage.getFrame().getGlobalBounds()};
    for (const auto& obstacle : obstacles.getObstacles())
        areas.push_back(obstacle->getSprite().getGlobalBounds());
    // At least a fifth of the area has to change, which leaves room for transparent corners and
    // gaps between letters. For a 64 x 64 car that is more than 819 of 4096 pixels.
    for (const auto& area : areas)
        EXPECT_GT(changedPixels(road, shot, area), static_cast<int>(area.width * area.height / 5)) << shownIn(area);

    // The two frames and the flash each look different from the car at rest.
    const auto differs = [&](const Player& other) {
        // Both cars are compared pixel by pixel from their own top-left corners. This needs equal
        // sizes, and whole-number corners so that the cut to integers shifts neither one.
        const sf::FloatRect a = still.getSprite().getGlobalBounds();
        const sf::FloatRect b = other.getSprite().getGlobalBounds();
        int changed = 0;
        for (int y = 0; y < static_cast<int>(a.height); ++y)
            for (int x = 0; x < static_cast<int>(a.width); ++x)
                if (shot.getPixel(static_cast<unsigned>(a.left) + x, static_cast<unsigned>(a.top) + y) !=
                    shot.getPixel(static_cast<unsigned>(b.left) + x, static_cast<unsigned>(b.top) + y))
                    ++changed;
        return changed;
    };
    // The animation frames differ in small details, so a low bar is enough; the flash blends the
    // whole car with the road and has to change far more.
    EXPECT_GT(differs(rolling), 20);
    EXPECT_GT(differs(flashing), 1000);
}
