#include "app/DisplayCheck.hpp"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <GL/gl.h>

#include <memory>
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
// The window keeps 32 bits, which Windows gives on any desktop, and SFML's desktop mode is
// already the primary monitor's, so no monitor is named.
struct DisplayCheck::Connection
{
};

DisplayCheck::DisplayCheck() : reason(whyNoOpenGlWindow()) {}

DisplayCheck::~DisplayCheck() = default;

void DisplayCheck::release() {}
