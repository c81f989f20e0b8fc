#include "platform/WindowMover.hpp"

// XCB rather than Xlib: it reports an error to the request that caused it and a lost server
// to the caller, where Xlib hands both to process-wide handlers that print and exit, and that
// SFML's connection shares.
#include <poll.h>
#include <sys/uio.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <set>
#include <thread>

namespace
{
// XCB_WINDOW_NONE as a window: the enumerator's own type does not mix with one.
constexpr xcb_window_t NoWindow = XCB_WINDOW_NONE;

struct Freer
{
    void operator()(void* data) const { std::free(data); }
};
template <typename T>
using XcbOwned = std::unique_ptr<T, Freer>;

// The root window of the connection's default screen.
xcb_window_t rootOf(xcb_connection_t* connection, int screenNumber)
{
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    return screens.rem > 0 ? screens.data->root : NoWindow;
}

// Sent, and answered, before the caller goes on: false when the server refused it.
bool selectEvents(xcb_connection_t* connection, xcb_window_t window, std::uint32_t events)
{
    const XcbOwned<xcb_generic_error_t> error(xcb_request_check(
        connection, xcb_change_window_attributes_checked(connection, window, XCB_CW_EVENT_MASK, &events)));
    return !error;
}

// The X-Resource extension (1.2 and later) names the process behind a client wherever the server
// can tell it, that is for a client on its own machine. The one request the watch needs goes
// through libxcb's interface for extensions, as libxcb-res would send it: that library is missing
// from many desktops.
xcb_extension_t XResource{"X-Resource", 0};
constexpr std::uint8_t QueryClientIds = 4;
constexpr std::uint32_t LocalClientPid = 2; // the mask that asks for a client's process id

bool hasXResource(xcb_connection_t* connection)
{
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &XResource);
    return extension != nullptr && extension->present != 0;
}

// The process of the client that made `resource` (any id of that client's), as the server
// knows it; nothing where it cannot say: a client on another machine, or one gone. Only on a
// server that has X-Resource.
std::optional<std::uint32_t> processOwning(xcb_connection_t* connection, std::uint32_t resource)
{
    struct Request // its two opcodes and its length in words are libxcb's to fill in
    {
        std::uint8_t extension = 0, opcode = 0;
        std::uint16_t length = 0;
        std::uint32_t idQueries = 1, client, mask = LocalClientPid;
    } request;
    static_assert(sizeof request == 16, "the request as the server reads it, four 32-bit words");
    request.client = resource;
    iovec parts[3] = {{}, {}, {&request, sizeof request}}; // libxcb's own use comes before the request
    const xcb_protocol_request_t kind{1, &XResource, QueryClientIds, 0};
    const unsigned sequence = xcb_send_request(connection, XCB_REQUEST_CHECKED, parts + 2, &kind);
    xcb_generic_error_t* error = nullptr;
    const XcbOwned<std::uint8_t> reply(static_cast<std::uint8_t*>(xcb_wait_for_reply(connection, sequence, &error)));
    std::free(error);
    if (!reply)
        return std::nullopt;

    // A reply's 32 bytes, the count of ids at byte 8; then each id: client, mask, the length of
    // its value in bytes, the value.
    const auto word = [&reply](std::size_t at) {
        std::uint32_t value;
        std::memcpy(&value, reply.get() + at, sizeof value);
        return value;
    };
    constexpr std::size_t Header = 32, IdHeader = 12;
    const std::size_t end = Header + std::size_t{word(4)} * 4;
    std::size_t at = Header;
    for (std::uint32_t ids = word(8); ids > 0 && end - at >= IdHeader; --ids)
    {
        const std::uint32_t mask = word(at + 4), length = word(at + 8);
        at += IdHeader;
        if (length > end - at)
            break;
        if (mask == LocalClientPid && length == sizeof(std::uint32_t))
            return word(at);
        at += length;
    }
    return std::nullopt;
}

// This process as the server knows it, through the watch's own connection: in a sandbox or a
// container the server may know it by another number than the process's own. Nothing where
// the server cannot say.
std::optional<std::uint32_t> thisProcess(xcb_connection_t* connection)
{
    if (!hasXResource(connection))
        return std::nullopt;
    return processOwning(connection, xcb_get_setup(connection)->resource_id_base);
}
} // namespace

// run() goes on a thread of its own, which has the connection to itself until it is joined.
struct WindowMover::Watch
{
    Watch(xcb_connection_t* connection, xcb_window_t root, const sf::Vector2i& position, const sf::Vector2u& size,
          const std::string& title)
        : connection(connection), root(root), position(position), size(size), title(title),
          gameProcess(thisProcess(connection))
    {
    }
    ~Watch()
    {
        stopWatching = true;
        if (thread.joinable())
            thread.join();
        xcb_disconnect(connection);
    }
    Watch(const Watch&) = delete;
    Watch& operator=(const Watch&) = delete;

    void run()
    {
        constexpr int PollMilliseconds = 10;
        while (!stopWatching)
        {
            while (const XcbOwned<xcb_generic_event_t> event{xcb_poll_for_event(connection)})
                if (handle(*event))
                    return;
            if (xcb_connection_has_error(connection))
                return; // the server is gone
            pollfd incoming{xcb_get_file_descriptor(connection), POLLIN, 0};
            poll(&incoming, 1, PollMilliseconds);
        }
    }

    // True once the game's window has been moved.
    bool handle(const xcb_generic_event_t& event)
    {
        switch (event.response_type & ~0x80)
        {
        case XCB_CREATE_NOTIFY: {
            const auto& created = reinterpret_cast<const xcb_create_notify_event_t&>(event);
            if (created.parent != root || created.override_redirect || static_cast<unsigned>(created.width) != size.x ||
                static_cast<unsigned>(created.height) != size.y || !madeHere(created.window))
                return false;
            // Told of its title from now on, then asked for it: a title set in between is seen.
            if (!selectEvents(connection, created.window, XCB_EVENT_MASK_PROPERTY_CHANGE))
                return false; // already gone
            candidates.insert(created.window);
            return moveIfTheGames(created.window);
        }
        case XCB_PROPERTY_NOTIFY: {
            const auto& changed = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            return changed.atom == XCB_ATOM_WM_NAME && candidates.count(changed.window) > 0 &&
                   moveIfTheGames(changed.window);
        }
        case XCB_DESTROY_NOTIFY:
            candidates.erase(reinterpret_cast<const xcb_destroy_notify_event_t&>(event).window);
            return false;
        default:
            return false;
        }
    }

    // Whether this process made the window. Where the server cannot name processes (no X-Resource,
    // a display on another machine), any is taken for the game's, and title and size decide.
    bool madeHere(xcb_window_t window)
    {
        return !gameProcess || processOwning(connection, window) == gameProcess;
    }

    bool moveIfTheGames(xcb_window_t window)
    {
        if (!hasTheGamesTitle(window))
            return false;
        const std::uint32_t place[] = {static_cast<std::uint32_t>(position.x), static_cast<std::uint32_t>(position.y)};
        // Answered before the watch goes on, so that an error (the window gone) ends here.
        const XcbOwned<xcb_generic_error_t> error(xcb_request_check(
            connection, xcb_configure_window_checked(connection, window,
                                                     XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, place)));
        candidates.erase(window);
        return !error;
    }

    bool hasTheGamesTitle(xcb_window_t window)
    {
        const auto longest = static_cast<std::uint32_t>((title.size() + 3) / 4 + 1); // in 32-bit units
        const XcbOwned<xcb_get_property_reply_t> reply(xcb_get_property_reply(
            connection,
            xcb_get_property(connection, 0, window, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, longest),
            nullptr));
        if (!reply)
        {
            candidates.erase(window); // gone
            return false;
        }
        const auto length = static_cast<std::size_t>(xcb_get_property_value_length(reply.get()));
        return reply->format == 8 && length == title.size() &&
               std::memcmp(xcb_get_property_value(reply.get()), title.data(), length) == 0;
    }

    xcb_connection_t* const connection;
    const xcb_window_t root;
    const sf::Vector2i position;
    const sf::Vector2u size;
    const std::string title;
    const std::optional<std::uint32_t> gameProcess;
    std::set<xcb_window_t> candidates; // new windows of this process and the size, waiting for a title
    std::atomic<bool> stopWatching{false};
    std::thread thread;
};

WindowMover::WindowMover(const sf::Vector2i& position, const sf::Vector2u& size, const std::string& title)
{
    int screenNumber = 0;
    xcb_connection_t* connection = xcb_connect(nullptr, &screenNumber);
    const xcb_window_t root = xcb_connection_has_error(connection) ? NoWindow : rootOf(connection, screenNumber);
    // Selected and answered before SFML asks for its window, so its creation cannot be missed.
    if (root == NoWindow || !selectEvents(connection, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY))
    {
        xcb_disconnect(connection);
        return;
    }
    watch = std::make_unique<Watch>(connection, root, position, size, title);
    watch->thread = std::thread([watching = watch.get()] { watching->run(); });
}

WindowMover::~WindowMover() = default;
