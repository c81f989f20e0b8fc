#include "platform/DisplayProbe.hpp"

#include "view/WindowPlacement.hpp"
#include "view/WindowScale.hpp"
#include "view/WorkArea.hpp"

// Only the declarations of GLX: libGL is loaded at run time, so that a machine without it
// gets a reason instead of a loader error or a crash.
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xresource.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <dlfcn.h>

#include <algorithm>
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

// A property of `window` of 32-bit items of `type`, at most `count` of them; empty where the
// window has none (or no longer exists: see XErrorsIgnored).
std::vector<long> longsOf(::Display* display, Window window, const char* name, Atom type, long count)
{
    std::vector<long> values;
    Atom actualType = None;
    int format = 0;
    unsigned long items = 0, remaining = 0;
    unsigned char* data = nullptr;
    const Atom property = XInternAtom(display, name, True);
    if (property != None &&
        XGetWindowProperty(display, window, property, 0, count, False, type, &actualType, &format, &items,
                           &remaining, &data) == Success &&
        actualType == type && format == 32)
    {
        const auto* longs = reinterpret_cast<const long*>(data);
        values.assign(longs, longs + items);
    }
    if (data != nullptr)
        XFree(data);
    return values;
}

std::vector<long> rootCardinals(::Display* display, const std::string& name, long count)
{
    return longsOf(display, DefaultRootWindow(display), name.c_str(), XA_CARDINAL, count);
}

// Rectangles as window managers list them: x, y, width and height after one another.
std::vector<sf::IntRect> rectanglesIn(const std::vector<long>& values)
{
    std::vector<sf::IntRect> rectangles;
    for (std::size_t i = 0; i + 4 <= values.size(); i += 4)
        if (values[i + 2] > 0 && values[i + 3] > 0)
            rectangles.emplace_back(static_cast<int>(values[i]), static_cast<int>(values[i + 1]),
                                    static_cast<int>(values[i + 2]), static_cast<int>(values[i + 3]));
    return rectangles;
}

// While it lives, X errors on the connection are ignored: a client in _NET_CLIENT_LIST may destroy
// its window before its properties are read, and Xlib's default handler exits on that BadWindow,
// where it only ends that window's reading. Nothing else of the game's uses the connection then.
class XErrorsIgnored
{
public:
    explicit XErrorsIgnored(::Display* display) : display(display)
    {
        XSync(display, False);
        previous = XSetErrorHandler([](::Display*, XErrorEvent*) { return 0; });
    }
    ~XErrorsIgnored()
    {
        XSync(display, False);
        XSetErrorHandler(previous);
    }
    XErrorsIgnored(const XErrorsIgnored&) = delete;
    XErrorsIgnored& operator=(const XErrorsIgnored&) = delete;

private:
    ::Display* const display;
    XErrorHandler previous = nullptr;
};

// Far more windows than any desktop has open.
constexpr long MostWindows = 1 << 16;

// The children of `window` as the server has them now; none where it has gone.
std::vector<Window> childrenOf(::Display* display, Window window)
{
    Window root = None, parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, window, &root, &parent, &children, &count) == 0)
        return {};
    const XOwned<Window> owned(children);
    return {children, children + count};
}

bool isShown(::Display* display, Window window)
{
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) != 0 && attributes.map_state == IsViewable;
}

// The windows that may be panels: those the window manager lists (_NET_CLIENT_LIST), and the
// shown ones among the root's children and theirs, which hold the window manager's frames and
// what is in them: i3 lists none of its docks, though it keeps their struts clear.
std::vector<Window> panelCandidates(::Display* display)
{
    std::vector<Window> candidates;
    for (const long window : longsOf(display, DefaultRootWindow(display), "_NET_CLIENT_LIST", XA_WINDOW, MostWindows))
        candidates.push_back(static_cast<Window>(window));
    for (const Window top : childrenOf(display, DefaultRootWindow(display)))
    {
        if (!isShown(display, top))
            continue;
        candidates.push_back(top);
        for (const Window inside : childrenOf(display, top))
            if (isShown(display, inside))
                candidates.push_back(inside);
    }
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    return candidates;
}

// Panels are dock windows; each claims its edges with _NET_WM_STRUT_PARTIAL, or with the older
// _NET_WM_STRUT.
std::vector<Strut> panelsOf(::Display* display, const sf::Vector2i& screen)
{
    const Atom dock = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", True);
    if (dock == None)
        return {};
    const XErrorsIgnored ignored(display);
    std::vector<Strut> panels;
    for (const Window client : panelCandidates(display))
    {
        const std::vector<long> types = longsOf(display, client, "_NET_WM_WINDOW_TYPE", XA_ATOM, MostWindows);
        if (std::find(types.begin(), types.end(), static_cast<long>(dock)) == types.end())
            continue;
        const auto at = [](const std::vector<long>& values, std::size_t i) { return static_cast<int>(values[i]); };
        const std::vector<long> partial = longsOf(display, client, "_NET_WM_STRUT_PARTIAL", XA_CARDINAL, 12);
        if (partial.size() == 12)
        {
            panels.push_back({at(partial, 0), at(partial, 1), at(partial, 2), at(partial, 3), at(partial, 4),
                              at(partial, 5), at(partial, 6), at(partial, 7), at(partial, 8), at(partial, 9),
                              at(partial, 10), at(partial, 11)});
            continue;
        }
        const std::vector<long> whole = longsOf(display, client, "_NET_WM_STRUT", XA_CARDINAL, 4);
        if (whole.size() == 4)
            panels.push_back(alongWholeEdges(at(whole, 0), at(whole, 1), at(whole, 2), at(whole, 3), screen));
    }
    return panels;
}

// What the window manager says of the room for windows on its current desktop: the area clear
// of its panels in _NET_WORKAREA (one rectangle for each virtual desktop), where it publishes
// them one per monitor in _GTK_WORKAREAS_D<desktop>, and its panels.
DesktopAreas desktopAreasOf(::Display* display, std::size_t monitors)
{
    DesktopAreas desktop;
    const int screen = DefaultScreen(display);
    desktop.screen = {DisplayWidth(display, screen), DisplayHeight(display, screen)};
    desktop.monitors = monitors;
    const std::vector<long> current = rootCardinals(display, "_NET_CURRENT_DESKTOP", 1);
    const long number = current.empty() ? 0 : current.front();
    // No desktop has this many: a larger number is a window manager's mistake.
    constexpr long MostDesktops = 1024;
    if (number < 0 || number >= MostDesktops)
        return desktop;
    const auto index = static_cast<std::size_t>(number);
    const std::vector<long> areas = rootCardinals(display, "_NET_WORKAREA", 4 * (number + 1));
    if (areas.size() == 4 * (index + 1))
    {
        const std::vector<sf::IntRect> ours = rectanglesIn({areas.end() - 4, areas.end()});
        if (!ours.empty())
            desktop.workArea = ours.front();
    }
    // Far more monitors than any desk has.
    constexpr long MostMonitors = 64;
    desktop.monitorAreas =
        rectanglesIn(rootCardinals(display, "_GTK_WORKAREAS_D" + std::to_string(number), 4 * MostMonitors));
    desktop.panels = panelsOf(display, desktop.screen);
    return desktop;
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
struct DisplayProbe::Connection
{
    Connection(::Display* display, Library openGl) : openGl(std::move(openGl)), display(display) {}
    ~Connection() { XCloseDisplay(display); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Library openGl;
    ::Display* const display;
};

DisplayProbe::DisplayProbe()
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
    const std::vector<Monitor> monitors = listMonitors(display);
    dpi = desktopDpiOf(display);
    const DesktopAreas desktop = desktopAreasOf(display, monitors.size());
    chosenMonitor = monitorForWindow(monitors).value_or(sf::IntRect({0, 0}, desktop.screen));
    usableArea = workAreaOn(chosenMonitor, desktop);
}

DisplayProbe::~DisplayProbe() = default;

void DisplayProbe::release()
{
    connection.reset();
}
