#include "app/WindowMover.hpp"

// XCB rather than Xlib: it reports an error to the request that caused it and a lost server
// to the caller, where Xlib hands both to process-wide handlers that print and exit, and that
// SFML's connection shares.
#include <poll.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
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
} // namespace

// run() goes on a thread of its own, which has the connection to itself until it is joined.
struct WindowMover::Watch
{
    Watch(xcb_connection_t* connection, xcb_window_t root, const sf::Vector2i& position, const sf::Vector2u& size,
          const std::string& title)
        : connection(connection), root(root), position(position), size(size), title(title)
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
                static_cast<unsigned>(created.height) != size.y)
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
    std::set<xcb_window_t> candidates; // new windows of the size, waiting for a title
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
