#pragma once

#include "view/DesignSize.hpp"

#include <SFML/Graphics/Image.hpp>
#include <SFML/Graphics/RenderWindow.hpp>
#include <SFML/Graphics/Texture.hpp>
#include <SFML/Window/Event.hpp>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support
{

// Redirects a console stream into a buffer for the lifetime of the object.
class StreamCapture
{
public:
    explicit StreamCapture(std::ostream& stream) : stream(stream), old(stream.rdbuf(buffer.rdbuf())) {}
    ~StreamCapture() { stream.rdbuf(old); }
    StreamCapture(const StreamCapture&) = delete;
    StreamCapture& operator=(const StreamCapture&) = delete;

    std::string text() const { return buffer.str(); }
    // What has come since the last take, so a long run can look at one step at a time.
    std::string take()
    {
        std::string taken = buffer.str();
        buffer.str({});
        return taken;
    }
    std::vector<std::string> lines() const
    {
        std::vector<std::string> result;
        std::istringstream in(buffer.str());
        for (std::string line; std::getline(in, line);)
            result.push_back(line);
        return result;
    }

private:
    std::ostream& stream;
    std::ostringstream buffer;
    std::streambuf* old;
};

// One frame at the game's 60 frames per second.
constexpr float Sixtieth = 1.f / 60.f;

inline sf::Event keyPressed(sf::Keyboard::Key code)
{
    sf::Event event;
    event.type = sf::Event::KeyPressed;
    event.key = {};
    event.key.code = code;
    return event;
}

// The game's window size; tests draw into a real window on the test display.
constexpr unsigned WindowWidth = DesignWidth;
constexpr unsigned WindowHeight = DesignHeight;

// A plain window of the game's size for the tests to draw in (not the game's own
// openGameWindow, which checks the display and centres the window): at the screen's corner,
// whole on the screen, so that every pixel drawn can be read back.
inline void openTestWindow(sf::RenderWindow& window)
{
    window.create(sf::VideoMode(WindowWidth, WindowHeight), "unit test", sf::Style::None);
    window.setPosition(sf::Vector2i(0, 0));
}

// What has been drawn since the last clear, read back before display.
inline sf::Image capture(const sf::RenderWindow& window)
{
    sf::Texture texture;
    texture.create(window.getSize().x, window.getSize().y);
    texture.update(window);
    return texture.copyToImage();
}

} // namespace testing_support
