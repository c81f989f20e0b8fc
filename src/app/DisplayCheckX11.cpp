#include "app/DisplayCheck.hpp"

#include "app/WindowPlacement.hpp"
#include "app/WindowScale.hpp"

// Only the declarations of GLX: libGL is loaded at run time, so that a machine without it
// gets a reason instead of a loader error or a crash.
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <dlfcn.h>

#include <chrono>
#include <cstring>
#include <cstdlib>
#include <thread>
#include <utility>
#include <vector>

namespace
{
template <auto Free>
struct XFreer
{
    template <typename T>
    void operator()(T* data) const
    {
        Free(data);
    }
};
template <typename T, auto Free = XFree>
using XOwned = std::unique_ptr<T, XFreer<Free>>;

struct LibraryCloser
{
    void operator()(void* library) const { dlclose(library); }
};
using Library = std::unique_ptr<void, LibraryCloser>;

// The name SFML loads too: the one every OpenGL driver on Linux provides.
constexpr const char* OpenGlLibrary = "libGL.so.1";
const std::string NoOpenGl = "no OpenGL on this display: ";

// SFML's window takes a double-buffered RGBA visual that GLX can draw into. A window of
// another depth than the screen's is refused under its root, so that is the depth looked for.
bool hasGlxWindowVisual(::Display* display, void* openGl, int depth)
{
    using GetConfig = int (*)(::Display*, XVisualInfo*, int, int*);
    const auto getConfig = reinterpret_cast<GetConfig>(dlsym(openGl, "glXGetConfig"));
    if (getConfig == nullptr)
        return false;
    XVisualInfo wanted{};
    wanted.screen = DefaultScreen(display);
    wanted.depth = depth;
    int count = 0;
    const XOwned<XVisualInfo> visuals(
        XGetVisualInfo(display, VisualScreenMask | VisualDepthMask, &wanted, &count));
    const auto is = [&](XVisualInfo& visual, int attribute) {
        int value = 0;
        return getConfig(display, &visual, attribute, &value) == 0 && value != 0;
    };
    for (int i = 0; i < count; ++i)
    {
        XVisualInfo& visual = visuals.get()[i];
        if (is(visual, GLX_USE_GL) && is(visual, GLX_RGBA) && is(visual, GLX_DOUBLEBUFFER))
            return true;
    }
    return false;
}

std::string whyNoOpenGlWindow(::Display* display, void* openGl, int depth)
{
    int opcode = 0, firstEvent = 0, firstError = 0;
    if (!XQueryExtension(display, "GLX", &opcode, &firstEvent, &firstError))
        return NoOpenGl + "the X server has no GLX extension";
    if (!hasGlxWindowVisual(display, openGl, depth))
        return NoOpenGl + "GLX has no double-buffered RGBA visual at the screen's depth of " +
               std::to_string(depth) + " bits";
    return {};
}

// RandR 1.5 lists monitors, and marks the primary output's one as primary; older servers say
// nothing of monitors, and the whole screen is used instead.
std::vector<Monitor> listMonitors(::Display* display)
{
    int firstEvent = 0, firstError = 0, major = 0, minor = 0;
    if (!XRRQueryExtension(display, &firstEvent, &firstError) || !XRRQueryVersion(display, &major, &minor) ||
        major * 100 + minor < 105)
        return {};
    int count = 0;
    const XOwned<XRRMonitorInfo, XRRFreeMonitors> monitors(
        XRRGetMonitors(display, DefaultRootWindow(display), True, &count));
    std::vector<Monitor> listed;
    for (int i = 0; i < count; ++i)
    {
        const XRRMonitorInfo& monitor = monitors.get()[i];
        if (monitor.width > 0 && monitor.height > 0)
            listed.push_back({sf::IntRect(monitor.x, monitor.y, monitor.width, monitor.height), monitor.primary != 0});
    }
    return listed;
}

struct ResourceDatabaseCloser
{
    void operator()(_XrmHashBucketRec* database) const { XrmDestroyDatabase(database); }
};

// GNOME, KDE Plasma and xrdb tell X11 programs the desktop's scale as the resource Xft.dpi,
// in the root window's resources, which Xlib reads on connecting.
std::optional<double> desktopDpiOf(::Display* display)
{
    const char* resources = XResourceManagerString(display);
    if (resources == nullptr)
        return std::nullopt;
    XrmInitialize();
    const std::unique_ptr<_XrmHashBucketRec, ResourceDatabaseCloser> database(XrmGetStringDatabase(resources));
    char* type = nullptr;
    XrmValue value{};
    if (!database || !XrmGetResource(database.get(), "Xft.dpi", "Xft.Dpi", &type, &value) || value.addr == nullptr)
        return std::nullopt;
    return dpiFromText(std::string(value.addr, strnlen(value.addr, value.size)));
}

// A window manager names the area clear of its panels in _NET_WORKAREA, one rectangle for
// each virtual desktop; the current desktop's counts.
std::optional<sf::IntRect> workAreaOf(::Display* display)
{
    const auto cardinals = [display](const char* name, long count) {
        std::vector<long> values;
        Atom type = None;
        int format = 0;
        unsigned long items = 0, remaining = 0;
        unsigned char* data = nullptr;
        const Atom property = XInternAtom(display, name, True);
        if (property != None &&
            XGetWindowProperty(display, DefaultRootWindow(display), property, 0, count, False, XA_CARDINAL, &type,
                               &format, &items, &remaining, &data) == Success &&
            type == XA_CARDINAL && format == 32)
        {
            const auto* longs = reinterpret_cast<const long*>(data);
            values.assign(longs, longs + items);
        }
        if (data != nullptr)
            XFree(data);
        return values;
    };
    const std::vector<long> current = cardinals("_NET_CURRENT_DESKTOP", 1);
    const long desktop = current.empty() ? 0 : current.front();
    // No desktop has this many: a larger number is a window manager's mistake.
    constexpr long MostDesktops = 1024;
    if (desktop < 0 || desktop >= MostDesktops)
        return std::nullopt;
    const std::vector<long> areas = cardinals("_NET_WORKAREA", 4 * (desktop + 1));
    if (areas.size() < static_cast<std::size_t>(4 * (desktop + 1)))
        return std::nullopt;
    const long* area = &areas[static_cast<std::size_t>(4 * desktop)];
    if (area[2] <= 0 || area[3] <= 0)
        return std::nullopt;
    return sf::IntRect(static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
                       static_cast<int>(area[3]));
}

// A session's autostart can race the X server on a slow machine, and a server that resets
// when its last client leaves refuses connections for that instant: a refusal is tried again
// for this long before the game gives up.
constexpr auto ConnectionRetryTime = std::chrono::seconds(1);
constexpr auto ConnectionRetryPause = std::chrono::milliseconds(50);

::Display* connectWithRetries()
{
    const auto deadline = std::chrono::steady_clock::now() + ConnectionRetryTime;
    for (;;)
    {
        ::Display* display = XOpenDisplay(nullptr);
        if (display != nullptr || std::chrono::steady_clock::now() >= deadline)
            return display;
        std::this_thread::sleep_for(ConnectionRetryPause);
    }
}
} // namespace

// The display is closed before libGL goes: libGL keeps a hook on the connection until then.
struct DisplayCheck::Connection
{
    Connection(::Display* display, Library openGl) : openGl(std::move(openGl)), display(display) {}
    ~Connection() { XCloseDisplay(display); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Library openGl;
    ::Display* const display;
};

DisplayCheck::DisplayCheck()
{
    const char* name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0')
    {
        reason = "the DISPLAY environment variable is not set";
        return;
    }
    ::Display* display = connectWithRetries();
    if (display == nullptr)
    {
        reason = std::string("cannot connect to X display \"") + name + "\"";
        return;
    }
    Library openGl(dlopen(OpenGlLibrary, RTLD_NOW | RTLD_LOCAL));
    if (!openGl)
    {
        // Read first: closing the display may load or unload libraries and change it.
        const char* why = dlerror();
        reason = std::string("cannot load OpenGL (") + (why != nullptr ? why : OpenGlLibrary) + ")";
        XCloseDisplay(display);
        return;
    }
    connection = std::make_unique<Connection>(display, std::move(openGl));

    // The screen's own depth: a window of 32 bits is refused on a 16-bit screen.
    depth = static_cast<unsigned>(DefaultDepth(display, DefaultScreen(display)));
    reason = whyNoOpenGlWindow(display, connection->openGl.get(), static_cast<int>(depth));
    chosenMonitor = monitorForWindow(listMonitors(display));
    dpi = desktopDpiOf(display);
    usableArea = workAreaOf(display);
}

DisplayCheck::~DisplayCheck() = default;

void DisplayCheck::release()
{
    connection.reset();
}
