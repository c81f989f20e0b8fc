#pragma once

// Everything that differs between the SFML versions the game builds with (Debian's 2.5, and
// 2.6 or later) is decided here, so the rest of the game reads the same on both.

#include <SFML/Config.hpp>
#include <SFML/Graphics/Font.hpp>

#include <optional>

namespace sfml_compat
{

#if SFML_VERSION_MAJOR > 2 || (SFML_VERSION_MAJOR == 2 && SFML_VERSION_MINOR >= 6)

// Pixel letters keep hard edges when their glyph pages are not smoothed.
inline void makeGlyphsCrisp(sf::Font& font)
{
    font.setSmooth(false);
}

// Whether the font's glyph pages are smoothed; empty where SFML cannot tell.
inline std::optional<bool> glyphSmoothing(const sf::Font& font)
{
    return font.isSmooth();
}

#else

// SFML 2.5 always smooths glyph pages and has no switch for it.
inline void makeGlyphsCrisp(sf::Font&) {}

inline std::optional<bool> glyphSmoothing(const sf::Font&)
{
    return std::nullopt;
}

#endif

} // namespace sfml_compat
