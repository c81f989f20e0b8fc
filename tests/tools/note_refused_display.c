/* Preloaded into the game: the first time XOpenDisplay finds no server, makes the file named by
 * FUELRUN_REFUSED_NOTE, so that a test can start the X server only once the game's first try has
 * failed, however long the game takes to get there. The game's next try then waits until the file
 * named by FUELRUN_SERVER_UP is there, which the test makes once the server runs: the game's own
 * time for its retries runs only while the test is quicker than that, which a slow machine need
 * not be. Without the variables nothing is noted nor awaited. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

typedef Display* (*OpenDisplay)(const char*);

static int noted = 0;

static void noteOnce(void)
{
    const char* note = getenv("FUELRUN_REFUSED_NOTE");
    if (noted || note == NULL)
        return;
    noted = 1;
    const int fd = open(note, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0)
        close(fd);
}

static void awaitServerOnce(void)
{
    static int awaited = 0;
    const char* up = getenv("FUELRUN_SERVER_UP");
    if (!noted || awaited || up == NULL)
        return;
    awaited = 1;
    const struct timespec pause = {0, 10 * 1000 * 1000};
    while (access(up, F_OK) != 0)
        nanosleep(&pause, NULL);
}

Display* XOpenDisplay(const char* name)
{
    awaitServerOnce();
    /* ISO C has no cast from an object pointer to a function pointer: the bytes are copied. */
    void* symbol = dlsym(RTLD_NEXT, "XOpenDisplay");
    OpenDisplay openDisplay;
    memcpy(&openDisplay, &symbol, sizeof openDisplay);
    Display* display = openDisplay(name);
    if (display == NULL)
        noteOnce();
    return display;
}
