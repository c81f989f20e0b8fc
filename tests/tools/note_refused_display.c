/* Preloaded into the game: the first time XOpenDisplay finds no server, makes the file named by
 * FUELRUN_REFUSED_NOTE, so that a test can start the X server only once the game's first try has
 * failed, however long the game takes to get there. Without the variable nothing is noted. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

typedef Display* (*OpenDisplay)(const char*);

static void noteOnce(void)
{
    static int noted = 0;
    const char* note = getenv("FUELRUN_REFUSED_NOTE");
    if (noted || note == NULL)
        return;
    noted = 1;
    const int fd = open(note, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        close(fd);
}

Display* XOpenDisplay(const char* name)
{
    /* ISO C has no cast from an object pointer to a function pointer: the bytes are copied. */
    void* symbol = dlsym(RTLD_NEXT, "XOpenDisplay");
    OpenDisplay openDisplay;
    memcpy(&openDisplay, &symbol, sizeof openDisplay);
    Display* display = openDisplay(name);
    if (display == NULL)
        noteOnce();
    return display;
}
