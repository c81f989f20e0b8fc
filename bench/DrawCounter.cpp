#include "DrawCounter.hpp"

#include <GL/gl.h>
#include <dlfcn.h>

#include <cstring>

namespace
{
std::uint64_t calls = 0;

using DrawArrays = void (*)(GLenum, GLint, GLsizei);

DrawArrays driverDrawArrays = nullptr;

DrawArrays nextDrawArrays()
{
    DrawArrays function = nullptr;
    void* symbol = dlsym(RTLD_NEXT, "glDrawArrays");
    std::memcpy(&function, &symbol, sizeof function);
    return function;
}
} // namespace

// SFML 2.6 built static loads its OpenGL functions itself into these pointers, once per process.
extern "C" DrawArrays sf_glad_glDrawArrays __attribute__((weak));

// SFML 2.5 calls glDrawArrays by name: the executable exports this definition, so those
// calls land here first and go on to the driver.
extern "C" void glDrawArrays(GLenum mode, GLint first, GLsizei count)
{
    ++calls;
    if (driverDrawArrays == nullptr)
        driverDrawArrays = nextDrawArrays();
    driverDrawArrays(mode, first, count);
}

void startCountingDraws()
{
    if (&sf_glad_glDrawArrays == nullptr || sf_glad_glDrawArrays == nullptr || sf_glad_glDrawArrays == &glDrawArrays)
        return;
    driverDrawArrays = sf_glad_glDrawArrays;
    sf_glad_glDrawArrays = &glDrawArrays;
}

std::uint64_t drawCallCount()
{
    return calls;
}
