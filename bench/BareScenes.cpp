/*
 * Loads the font and all textures up front, then builds the drawables of four screens from them,
 * so that a draw call only submits finished objects. The constructor does the loading and layout
 * through the small make functions. The splash, menu and end screens are then drawn unchanged. A
 * drive is replayed from a DriveTrace: drawDrive looks up one recorded frame and moves the shared
 * road, car, obstacle sprites and gauge bars to match before drawing them.
 */
#include "BareScenes.hpp"

#include <stdexcept>
#include <string>

namespace
{
const sf::Vector2f WindowCentre(202.5f, 360.f);
constexpr unsigned TextSize = 32;
constexpr float TextOutline = 2.f;
// Added to the caption's whole width and height, so half falls on each side: a 100 by 20 caption
// gets a 148 by 52 button.
const sf::Vector2f ButtonMargins(48.f, 32.f);

void load(sf::Texture& texture, const char* path)
{
    if (!texture.loadFromFile(path))
        throw std::runtime_error(std::string("bare loop: cannot load ") + path);
}

// Call this after the texture and its rectangle are set, since the bounds come from them. Local
// bounds ignore scale, so scaling may follow.
void centreOrigin(sf::Sprite& sprite)
{
    const sf::FloatRect local = sprite.getLocalBounds();
    sprite.setOrigin(local.width / 2.f, local.height / 2.f);
}
} // namespace

BareScenes::BareScenes()
{
    if (!font.loadFromFile("assets/jersey.ttf"))
        throw std::runtime_error("bare loop: cannot load assets/jersey.ttf");
    load(logoTexture, "assets/StudioLogo.png");
    load(menuTexture, "assets/background.png");
    load(titleTexture, "assets/title.png");
    load(wallTexture, "assets/wall-tile.png");
    load(roadTexture, "assets/racing_bg.png");
    load(carTexture, "assets/car-animated.png");
    // The order must match the numeric values of ObstacleType, because drawDrive uses the type as
    // an index into the sprites built here.
    const char* obstaclePictures[] = {"assets/Obstacles/traffic_cone.png", "assets/Obstacles/Wall.png",
                                      "assets/Obstacles/fuel.png", "assets/Obstacles/repair.png"};
    for (std::size_t i = 0; i < obstacleTextures.size(); ++i)
    {
        load(obstacleTextures[i], obstaclePictures[i]);
        // The sprite keeps a pointer to the texture, not a copy, so the texture must stay in place
        // as long as the sprite is drawn.
        obstacles[i].setTexture(obstacleTextures[i]);
        centreOrigin(obstacles[i]);
        obstacles[i].setScale(2.f, 2.f);
    }

    logo.setTexture(logoTexture);
    centreOrigin(logo);
    logo.setPosition(WindowCentre);
    logo.setColor(sf::Color(255, 255, 255, 128)); // the splash is always part-faded

    menuBackground.setTexture(menuTexture);
    title.setTexture(titleTexture);
    centreOrigin(title);
    title.setPosition(202.5f, 120.f);
    const char* captions[] = {"Tutorial", "Play", "Quit"};
    // Rows are 72 apart, giving centres at y 180, 252 and 324.
    for (std::size_t i = 0; i < menuButtons.size(); ++i)
        menuButtons[i] = makeButton(captions[i], {202.5f, 180.f + 72.f * static_cast<float>(i)});

    // Lets the 288 by 384 rectangle below tile a smaller picture; its pixels are drawn at double
    // size on the 576 by 768 shape.
    wallTexture.setRepeated(true);
    wall.setSize({576.f, 768.f});
    wall.setTexture(&wallTexture);
    wall.setTextureRect({0, 0, 288, 384});
    endTitle = makeText("Tutorial\nComplete!", {202.5f, 180.f}, true, true);
    returnButton = makeButton("Return to Main Menu", WindowCentre);

    road.setTexture(roadTexture);
    // The picture's height serves as the side of a square frame, so only the leftmost square of
    // the strip is shown.
    const int frameSide = static_cast<int>(carTexture.getSize().y);
    car.setTexture(carTexture);
    car.setTextureRect({0, 0, frameSide, frameSide});
    centreOrigin(car);
    car.setScale(2.f, 2.f);
    distance = makeText("Distance: 1234", {8.f, 8.f}, false, true);
    // Indexed by the recorded lesson step, 0 to 2.
    lessonTexts = {makeText("Move your mouse\nto avoid obstacles", {202.5f, 180.f}, true, true),
                   makeText("This is your fuel\nIf it runs out, gameover", {32.f, 600.f}, false, true),
                   makeText("This is your damage\nToo much damage, kaboom", {32.f, 200.f}, false, true)};
    fuelGauge = makeGauge(712.f, sf::Color(175, 198, 151));
    damageGauge = makeGauge(384.f, sf::Color(250, 231, 19));
}

sf::Text BareScenes::makeText(const std::string& text, sf::Vector2f position, bool centered, bool outlined) const
{
    sf::Text result(text, font, TextSize);
    result.setFillColor(sf::Color::White);
    // The outline comes before the centring because it enlarges the bounds measured there.
    if (outlined)
    {
        result.setOutlineColor(sf::Color::Black);
        result.setOutlineThickness(TextOutline);
    }
    if (centered)
    {
        const sf::FloatRect local = result.getLocalBounds();
        result.setOrigin(local.width / 2.f, local.height / 2.f);
    }
    result.setPosition(position);
    return result;
}

BareScenes::BareButton BareScenes::makeButton(const std::string& text, sf::Vector2f position) const
{
    BareButton button{sf::RectangleShape(), makeText(text, position, true, false)};
    const sf::FloatRect bounds = button.caption.getGlobalBounds();
    button.shape.setSize({bounds.width + ButtonMargins.x, bounds.height + ButtonMargins.y});
    button.shape.setOrigin(button.shape.getSize() / 2.f);
    button.shape.setPosition(position);
    button.shape.setFillColor(sf::Color(0, 0, 0, 64));
    return button;
}

BareScenes::BareGauge BareScenes::makeGauge(float y, sf::Color colour)
{
    BareGauge gauge;
    for (sf::RectangleShape* shape : {&gauge.frame, &gauge.bar})
    {
        shape->setSize({16.f, 320.f});
        // With the origin at the bottom left, y is the gauge's lower edge and scaling the bar
        // shrinks it towards that edge. The fuel gauge at 712 reaches up to 392.
        shape->setOrigin(0.f, 320.f);
        shape->setPosition(8.f, y);
    }
    gauge.frame.setFillColor(sf::Color::Transparent);
    gauge.frame.setOutlineColor(colour);
    gauge.frame.setOutlineThickness(2.f);
    gauge.bar.setFillColor(sf::Color(colour.r, colour.g, colour.b, 128));
    return gauge;
}

void BareScenes::drawButton(sf::RenderWindow& window, const BareButton& button)
{
    window.draw(button.shape);
    window.draw(button.caption);
}

void BareScenes::drawGauge(sf::RenderWindow& window, BareGauge& gauge, float ratio)
{
    // A ratio of 0.5 leaves a bar 160 high inside the 320 high frame.
    gauge.bar.setScale(1.f, ratio);
    window.draw(gauge.frame);
    window.draw(gauge.bar);
}

void BareScenes::drawSplash(sf::RenderWindow& window)
{
    window.draw(logo);
}

void BareScenes::drawMenu(sf::RenderWindow& window)
{
    window.draw(menuBackground);
    window.draw(title);
    for (const BareButton& button : menuButtons)
        drawButton(window, button);
}

void BareScenes::drawTutorialOver(sf::RenderWindow& window)
{
    window.draw(wall);
    window.draw(endTitle);
    drawButton(window, returnButton);
}

void BareScenes::drawDrive(sf::RenderWindow& window, const DriveTrace& trace, std::size_t frameIndex, bool tutorial)
{
    // The index is not checked here, so it must be below trace.size().
    const DriveFrame& frame = trace.frame(frameIndex);
    road.setPosition(0.f, frame.roadOffset);
    window.draw(road);
    for (std::size_t i = 0; i < frame.obstacleCount; ++i)
    {
        const ObstacleShown& shown = trace.obstacle(frame.firstObstacle + i);
        // Obstacles of one type share a sprite, which works because each is drawn before the
        // sprite moves again.
        sf::Sprite& sprite = obstacles[static_cast<std::size_t>(shown.type)];
        sprite.setPosition(shown.position);
        window.draw(sprite);
    }
    car.setPosition(frame.car);
    window.draw(car);
    window.draw(distance);
    // In the tutorial, step 0 shows no gauge, step 1 fuel, and step 2 onwards both.
    if (!tutorial || frame.lessonStep >= 1)
        drawGauge(window, fuelGauge, frame.fuel);
    if (!tutorial || frame.lessonStep >= 2)
        drawGauge(window, damageGauge, frame.health);
    if (tutorial && frame.lessonStep < static_cast<int>(lessonTexts.size()))
        window.draw(lessonTexts[static_cast<std::size_t>(frame.lessonStep)]);
}
