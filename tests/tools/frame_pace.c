/* Preloaded into the game by the test harness: holds each frame's buffer swap until a 60 Hz
 * display would have shown it. The game draws as fast as the machine allows, which on a
 * screenless test machine is every processor, for every game a test runs; with the swaps
 * paced as a player's screen paces them, a game needs a fifth of one, and the tests beside it
 * keep theirs. Frame times still come from the game's own clock. */
/* SFML 2.5 calls glXSwapBuffers by its name. SFML 2.6 opens libGL itself and asks that handle,
 * not the program, for glXGetProcAddressARB, which passes over every preloaded library: whoever
 * opens libGL gets this library instead, which is linked to libGL and so stands before it, and
 * whose glXGetProcAddress gives its own swap. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

/* Xlib's display and drawable, of which this library needs only their names. */
typedef struct _XDisplay Display;
typedef unsigned long XID;
typedef void (*SwapBuffers)(Display*, XID);
typedef void (*Function)(void);
typedef Function (*GetProcAddress)(const unsigned char*);
typedef void* (*Open)(const char*, int);

static const long NanosecondsPerSecond = 1000000000L;
static const long FramePeriod = NanosecondsPerSecond / 60;

static long long nanoseconds(const struct timespec* time)
{
    return (long long)time->tv_sec * NanosecondsPerSecond + time->tv_nsec;
}

/* The next frame's time: a period after the last one, or now after a frame that came late, so
 * that late frames are never made up by a burst of quick ones. */
static void advance(struct timespec* next)
{
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    long long at = nanoseconds(next) + FramePeriod;
    if (at < nanoseconds(&now))
        at = nanoseconds(&now);
    next->tv_sec = (time_t)(at / NanosecondsPerSecond);
    next->tv_nsec = (long)(at % NanosecondsPerSecond);
}

/* The next library's function of that name. ISO C has no cast from an object pointer to a
 * function pointer: the bytes are copied. */
static Function realFunction(const char* name)
{
    void* symbol = dlsym(RTLD_NEXT, name);
    Function function;
    memcpy(&function, &symbol, sizeof function);
    return function;
}

/* For the harness's check that the game's swaps come here: a file made where FUELRUN_PACE_NOTE
 * says, before the first frame shows. */
static void noteFirstSwap(void)
{
    static int noted = 0;
    const char* note = getenv("FUELRUN_PACE_NOTE");
    if (noted || note == NULL)
        return;
    noted = 1;
    FILE* file = fopen(note, "w");
    if (file != NULL)
        fclose(file);
}

void glXSwapBuffers(Display* display, XID drawable)
{
    static struct timespec next;
    noteFirstSwap();
    ((SwapBuffers)realFunction("glXSwapBuffers"))(display, drawable);
    advance(&next);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, NULL) == EINTR)
        ;
}

Function glXGetProcAddress(const unsigned char* name);
Function glXGetProcAddressARB(const unsigned char* name);

/* This library's functions among libGL's, the lookups included: SFML 2.6 looks its lookup up. */
static Function lookUp(const char* lookup, const unsigned char* name)
{
    const char* wanted = (const char*)name;
    if (strcmp(wanted, "glXSwapBuffers") == 0)
        return (Function)glXSwapBuffers;
    if (strcmp(wanted, "glXGetProcAddress") == 0)
        return (Function)glXGetProcAddress;
    if (strcmp(wanted, "glXGetProcAddressARB") == 0)
        return (Function)glXGetProcAddressARB;
    return ((GetProcAddress)realFunction(lookup))(name);
}

Function glXGetProcAddress(const unsigned char* name)
{
    return lookUp("glXGetProcAddress", name);
}

Function glXGetProcAddressARB(const unsigned char* name)
{
    return lookUp("glXGetProcAddressARB", name);
}

static int namesLibGl(const char* file)
{
    return file != NULL && (strcmp(file, "libGL.so.1") == 0 || strcmp(file, "libGL.so") == 0);
}

void* dlopen(const char* file, int mode)
{
    static const char self = 0;
    Dl_info library;
    if (namesLibGl(file) && dladdr(&self, &library) != 0)
        file = library.dli_fname;
    return ((Open)realFunction("dlopen"))(file, mode);
}
