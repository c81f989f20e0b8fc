/*
 * Copies a rectangle of an X server's root window into an SFML image through xcb. The connection,
 * the root visual and the pixel format are checked first, and an unsupported one yields an empty
 * result before pixels are requested. The reply's rows are then decoded pixel by pixel: the bytes
 * are joined in the server's byte order, then each colour is cut out by its mask and widened to 8
 * bits.
 */
#include "ScreenCapture.hpp"

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace e2e
{

namespace
{
using Connection = std::unique_ptr<xcb_connection_t, void (*)(xcb_connection_t*)>;

// One colour channel of a true-colour visual: where its bits lie in a pixel.
struct Channel
{
    std::uint32_t mask = 0;
    int shift = 0, bits = 0;

    explicit Channel(std::uint32_t visualMask) : mask(visualMask)
    {
        // A zero mask stops at shift 32 with no bits, which widens() rejects. Mask 0xF800 gives
        // shift 11 and 5 bits.
        while (shift < 32 && (mask & (1u << shift)) == 0)
            ++shift;
        while (shift + bits < 32 && (mask & (1u << (shift + bits))) != 0)
            ++bits;
    }

    // Screenshot programs widen 5 or 6 bits to 8 by repeating them (31 becomes 255).
    bool widens() const { return bits >= 4 && bits <= 8; }

    // Call only where widens() holds: with no bits the loop would never end. Five bits of value 22
    // become 22 * 32 + 22 = 726, ten bits long, and dropping the lowest two leaves 181. Eight bits
    // pass unchanged.
    std::uint8_t of(std::uint32_t pixel) const
    {
        const std::uint32_t value = (pixel & mask) >> shift;
        std::uint32_t repeated = value;
        int length = bits;
        for (; length < 8; length += bits)
            repeated = (repeated << bits) | value;
        return static_cast<std::uint8_t>(repeated >> (length - 8));
    }
};

const xcb_visualtype_t* rootVisual(const xcb_screen_t& screen)
{
    for (auto depths = xcb_screen_allowed_depths_iterator(&screen); depths.rem; xcb_depth_next(&depths))
        for (auto visuals = xcb_depth_visuals_iterator(depths.data); visuals.rem; xcb_visualtype_next(&visuals))
            if (visuals.data->visual_id == screen.root_visual)
                return visuals.data;
    return nullptr;
}

// Storage size can exceed the depth, as when 24-bit colour sits in 32 bits. 0 means the server
// lists no such depth, and the caller's format check refuses it.
int bitsPerPixel(const xcb_setup_t& setup, std::uint8_t depth)
{
    for (auto formats = xcb_setup_pixmap_formats_iterator(&setup); formats.rem; xcb_format_next(&formats))
        if (formats.data->depth == depth)
            return formats.data->bits_per_pixel;
    return 0;
}

// Takes the most significant byte first: 0x34, 0x12 from a least-significant-first server gives
// 0x1234.
std::uint32_t pixelAt(const std::uint8_t* bytes, int bytesPerPixel, bool mostSignificantFirst)
{
    std::uint32_t pixel = 0;
    for (int i = 0; i < bytesPerPixel; ++i)
    {
        const int byte = mostSignificantFirst ? i : bytesPerPixel - 1 - i;
        pixel = (pixel << 8) | bytes[byte];
    }
    return pixel;
}
} // namespace

std::optional<sf::Image> captureRootArea(const std::string& display, const sf::IntRect& area)
{
    const Connection connection(xcb_connect(display.c_str(), nullptr), xcb_disconnect);
    // xcb_connect returns an object even on failure, so the error has to be asked for.
    if (xcb_connection_has_error(connection.get()) != 0)
        return std::nullopt;
    const xcb_setup_t& setup = *xcb_get_setup(connection.get());
    const xcb_screen_t& screen = *xcb_setup_roots_iterator(&setup).data;
    const xcb_visualtype_t* visual = rootVisual(screen);
    const int bits = bitsPerPixel(setup, screen.root_depth);
    if (visual == nullptr || visual->_class != XCB_VISUAL_CLASS_TRUE_COLOR || (bits != 16 && bits != 32))
        return std::nullopt;
    const Channel red(visual->red_mask), green(visual->green_mask), blue(visual->blue_mask);
    if (!red.widens() || !green.widens() || !blue.widens())
        return std::nullopt;

    // The X server refuses a root rectangle reaching off the screen. Left -10 with width 100
    // becomes 0 to 90; an area wholly outside ends with right <= left.
    const int left = std::max(area.left, 0), top = std::max(area.top, 0);
    const int right = std::min(area.left + area.width, static_cast<int>(screen.width_in_pixels));
    const int bottom = std::min(area.top + area.height, static_cast<int>(screen.height_in_pixels));
    if (right <= left || bottom <= top)
        return std::nullopt;
    const auto width = static_cast<std::uint16_t>(right - left), height = static_cast<std::uint16_t>(bottom - top);
    const auto cookie = xcb_get_image(connection.get(), XCB_IMAGE_FORMAT_Z_PIXMAP, screen.root,
                                      static_cast<std::int16_t>(left), static_cast<std::int16_t>(top), width,
                                      height, ~0u);
    // The pixel data lies inside this reply, so it must outlive the decoding loop.
    const std::unique_ptr<xcb_get_image_reply_t, void (*)(void*)> reply(
        xcb_get_image_reply(connection.get(), cookie, nullptr), std::free);
    if (!reply)
        return std::nullopt;

    // Each row is padded to the server's scanline unit.
    const int bytesPerPixel = bits / 8;
    const int pad = setup.bitmap_format_scanline_pad / 8;
    // Three 16-bit pixels take 6 bytes; with a 4-byte unit the row occupies 8.
    const int stride = (width * bytesPerPixel + pad - 1) / pad * pad;
    // Keeps the loop from reading past a short reply.
    if (xcb_get_image_data_length(reply.get()) < stride * height)
        return std::nullopt;
    const std::uint8_t* data = xcb_get_image_data(reply.get());
    const bool mostSignificantFirst = setup.image_byte_order == XCB_IMAGE_ORDER_MSB_FIRST;
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            const std::uint32_t pixel =
                pixelAt(data + static_cast<std::ptrdiff_t>(y) * stride + x * bytesPerPixel, bytesPerPixel,
                        mostSignificantFirst);
            std::uint8_t* out = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            out[0] = red.of(pixel);
            out[1] = green.of(pixel);
            out[2] = blue.of(pixel);
            out[3] = 255;
        }
    sf::Image image;
    image.create(width, height, rgba.data());
    return image;
}

} // namespace e2e
