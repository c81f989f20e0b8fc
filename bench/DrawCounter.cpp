#include "DrawCounter.hpp"

#include <GL/gl.h>
#include <GL/glx.h>
#include <dlfcn.h>

#include <cstring>

namespace
{
std::uint64_t calls = 0;

using DrawArrays = void (*)(GLenum, GLint, GLsizei);
using ProcAddress = void (*(*)(const GLubyte*))();

template <typename Function>
Function nextDefinition(const char* name)
{
    Function function = nullptr;
    void* symbol = dlsym(RTLD_NEXT, name);
    std::memcpy(&function, &symbol, sizeof function);
    return function;
}

DrawArrays driverDrawArrays()
{
    static const DrawArrays driver = nextDefinition<DrawArrays>("glDrawArrays");
    return driver;
}

// SFML 2.5 calls glDrawArrays by name; SFML 2.6 asks GLX for its address instead. The
// executable exports both definitions, so either way SFML's draws land here first.
void (*procAddress(const GLubyte* name, const char* which))()
{
    if (std::strcmp(reinterpret_cast<const char*>(name), "glDrawArrays") == 0)
        return reinterpret_cast<void (*)()>(&glDrawArrays);
    static const ProcAddress glx = nextDefinition<ProcAddress>("glXGetProcAddress");
    static const ProcAddress glxArb = nextDefinition<ProcAddress>("glXGetProcAddressARB");
    return std::strcmp(which, "glXGetProcAddress") == 0 ? glx(name) : glxArb(name);
}
} // namespace

extern "C" void glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    ++calls;
    driverDrawArrays()(mode, first, count);
}

extern "C" void (*glXGetProcAddress(const GLubyte* name))()
{
    return procAddress(name, "glXGetProcAddress");
}

extern "C" void (*glXGetProcAddressARB(const GLubyte* name))()
{
    return procAddress(name, "glXGetProcAddressARB");
}

std::uint64_t drawCallCount()
{
    return calls;
}
