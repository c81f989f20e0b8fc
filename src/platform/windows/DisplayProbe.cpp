#include "platform/DisplayProbe.hpp"

#include "view/WindowScale.hpp"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <GL/gl.h>

#include <SFML/Window/VideoMode.hpp>

#include <memory>
#include <optional>
#include <type_traits>

namespace
{
std::string failed(const std::string& what)
{
    const DWORD error = GetLastError();
    return error == 0 ? what : what + " (Windows error " + std::to_string(error) + ")";
}

struct WindowCloser
{
    void operator()(HWND window) const { DestroyWindow(window); }
};
using WindowHandle = std::unique_ptr<std::remove_pointer_t<HWND>, WindowCloser>;

class DeviceContext
{
public:
    explicit DeviceContext(HWND window) : window(window), dc(GetDC(window)) {}
    ~DeviceContext()
    {
        if (dc != nullptr)
            ReleaseDC(window, dc);
    }
    DeviceContext(const DeviceContext&) = delete;
    DeviceContext& operator=(const DeviceContext&) = delete;

    HDC get() const { return dc; }

private:
    HWND window;
    HDC dc;
};

class CurrentGlContext
{
public:
    explicit CurrentGlContext(HDC dc) : context(wglCreateContext(dc))
    {
        current = context != nullptr && wglMakeCurrent(dc, context);
    }
    ~CurrentGlContext()
    {
        if (current)
            wglMakeCurrent(nullptr, nullptr);
        if (context != nullptr)
            wglDeleteContext(context);
    }
    CurrentGlContext(const CurrentGlContext&) = delete;
    CurrentGlContext& operator=(const CurrentGlContext&) = delete;

    bool isCurrent() const { return current; }

private:
    HGLRC context;
    bool current = false;
};

// shcore.dll, which is not on every Windows the game starts on: loaded once and kept for the
// process (it comes from the system folder, to which main limits every load).
HMODULE shcoreLibrary()
{
    static const HMODULE shcore = LoadLibraryW(L"shcore.dll");
    return shcore;
}

// A function of shcore.dll; nothing where the library or the function is missing.
template <typename Function>
Function shcoreFunction(const char* name)
{
    const HMODULE shcore = shcoreLibrary();
    if (shcore == nullptr)
        return nullptr;
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(shcore, name)));
}

// Windows tells a process the monitor's real scale only once the process says it draws at
// that scale itself; until then it answers 96 and stretches the window, blurred. SFML says so
// too when it makes its window (per monitor since 2.6); saying it first, the same way, lets
// the game read the scale before its window exists.
void becomeDpiAware()
{
    using SetAwareness = HRESULT(WINAPI*)(int);
    constexpr int PerMonitorDpiAware = 2; // PROCESS_PER_MONITOR_DPI_AWARE
    const auto setAwareness = shcoreFunction<SetAwareness>("SetProcessDpiAwareness");
    if (setAwareness == nullptr || FAILED(setAwareness(PerMonitorDpiAware)))
        SetProcessDPIAware();
}

// The monitor's own scale where Windows keeps one per monitor (8.1 and later), else the
// desktop's.
std::optional<double> dpiOf(HMONITOR monitor)
{
    using GetDpi = HRESULT(WINAPI*)(HMONITOR, int, UINT*, UINT*);
    constexpr int EffectiveDpi = 0; // MDT_EFFECTIVE_DPI
    UINT x = 0, y = 0;
    const auto getDpi = shcoreFunction<GetDpi>("GetDpiForMonitor");
    if (getDpi != nullptr && SUCCEEDED(getDpi(monitor, EffectiveDpi, &x, &y)))
        return static_cast<double>(x);
    const HDC screen = GetDC(nullptr);
    if (screen == nullptr)
        return std::nullopt;
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    return static_cast<double>(dpi);
}

sf::IntRect areaOf(const RECT& rect)
{
    return {static_cast<int>(rect.left), static_cast<int>(rect.top), static_cast<int>(rect.right - rect.left),
            static_cast<int>(rect.bottom - rect.top)};
}

// Where Windows gives no primary monitor, the desktop as SFML sees it.
sf::IntRect wholeDesktop()
{
    const sf::VideoMode desktop = sf::VideoMode::getDesktopMode();
    return {0, 0, static_cast<int>(desktop.width), static_cast<int>(desktop.height)};
}

// The same steps SFML takes for its window, on a hidden window of our own.
std::string whyNoOpenGlWindow()
{
    const WindowHandle window(CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr,
                                              GetModuleHandleW(nullptr), nullptr));
    if (!window)
        return failed("Windows refused to create a window");
    const DeviceContext dc(window.get());
    if (dc.get() == nullptr)
        return failed("Windows gave no device context for a window");

    PIXELFORMATDESCRIPTOR format = {};
    format.nSize = sizeof format;
    format.nVersion = 1;
    format.dwFlags = PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL | PFD_DOUBLEBUFFER;
    format.iPixelType = PFD_TYPE_RGBA;
    format.cColorBits = 32;
    const int chosen = ChoosePixelFormat(dc.get(), &format);
    if (chosen == 0 || !SetPixelFormat(dc.get(), chosen, &format))
        return failed("no OpenGL pixel format for a window");

    const CurrentGlContext context(dc.get());
    if (!context.isCurrent())
        return failed("no OpenGL context for a window");
    if (glGetString(GL_VERSION) == nullptr)
        return "the OpenGL driver does not say its version";
    return {};
}
} // namespace

// Nothing to hold on Windows: the check's window and context are gone before SFML makes its own.
// The window keeps 32 bits, which Windows gives on any desktop, and goes on the primary monitor,
// where new windows open.
struct DisplayProbe::Connection
{
};

DisplayProbe::DisplayProbe()
{
    becomeDpiAware();
    reason = whyNoOpenGlWindow();
    const HMONITOR primary = MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
    MONITORINFO info = {};
    info.cbSize = sizeof info;
    if (primary == nullptr || !GetMonitorInfoW(primary, &info))
    {
        chosenMonitor = wholeDesktop();
        return;
    }
    chosenMonitor = areaOf(info.rcMonitor);
    usableArea = areaOf(info.rcWork);
    const std::optional<double> read = dpiOf(primary);
    if (read && isPlausibleDpi(*read))
        dpi = read;
}

DisplayProbe::~DisplayProbe() = default;

void DisplayProbe::release() {}
