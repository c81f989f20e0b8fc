/* Preloaded into the game: holds the thread that creates the game's window (the first top-level
 * window of the design's size) just before the X server hears of it, until the test lets it go,
 * so that a test can change the display at that moment. The hold is a read from the FIFO named by
 * FUELRUN_HOLD_FIFO: the test's open of it for writing says the game is held, and the byte it
 * then writes (or its close) lets the game go on. Without the variable nothing is held. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

typedef Window (*CreateWindow)(Display*, Window, int, int, unsigned int, unsigned int, unsigned int, int,
                               unsigned int, Visual*, unsigned long, XSetWindowAttributes*);

static void holdOnce(void)
{
    static int held = 0;
    const char* fifo = getenv("FUELRUN_HOLD_FIFO");
    if (held || fifo == NULL)
        return;
    held = 1;
    const int fd = open(fifo, O_RDONLY);
    if (fd < 0)
        return;
    char byte;
    while (read(fd, &byte, 1) < 0)
        ;
    close(fd);
}

Window XCreateWindow(Display* display, Window parent, int x, int y, unsigned int width, unsigned int height,
                     unsigned int borderWidth, int depth, unsigned int windowClass, Visual* visual,
                     unsigned long valueMask, XSetWindowAttributes* attributes)
{
    if (parent == DefaultRootWindow(display) && width == FUELRUN_DESIGN_WIDTH && height == FUELRUN_DESIGN_HEIGHT)
        holdOnce();
    /* ISO C has no cast from an object pointer to a function pointer: the bytes are copied. */
    void* symbol = dlsym(RTLD_NEXT, "XCreateWindow");
    CreateWindow create;
    memcpy(&create, &symbol, sizeof create);
    return create(display, parent, x, y, width, height, borderWidth, depth, windowClass, visual, valueMask,
                  attributes);
}
