#include "DrawCounter.hpp"

#include <GL/gl.h>
#include <dlfcn.h>

#include <cstring>

namespace
{
std::uint64_t calls = 0;

using DrawArrays = void (*)(GLenum, GLint, GLsizei);

DrawArrays driverDrawArrays()
{
    static const DrawArrays driver = [] {
        DrawArrays function = nullptr;
        void* symbol = dlsym(RTLD_NEXT, "glDrawArrays");
        std::memcpy(&function, &symbol, sizeof function);
        return function;
    }();
    return driver;
}
} // namespace

// The executable exports this definition, so SFML's calls land here first and go on to the driver.
extern "C" void glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    ++calls;
    driverDrawArrays()(mode, first, count);
}

std::uint64_t drawCallCount()
{
    return calls;
}
