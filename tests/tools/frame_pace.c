/* Preloaded into the game by the test harness: holds each frame's buffer swap until a 60 Hz
 * display would have shown it. The game draws as fast as the machine allows, which on a
 * screenless test machine is every processor, for every game a test runs; with the swaps
 * paced as a player's screen paces them, a game needs a fifth of one, and the tests beside it
 * keep theirs. Frame times still come from the game's own clock. */
#define _GNU_SOURCE
#include <X11/Xlib.h>
#include <dlfcn.h>
#include <errno.h>
#include <string.h>
#include <time.h>

typedef void (*SwapBuffers)(Display*, XID);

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

void glXSwapBuffers(Display* display, XID drawable)
{
    static struct timespec next;
    /* ISO C has no cast from an object pointer to a function pointer: the bytes are copied. */
    void* symbol = dlsym(RTLD_NEXT, "glXSwapBuffers");
    SwapBuffers swap;
    memcpy(&swap, &symbol, sizeof swap);
    swap(display, drawable);
    advance(&next);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, NULL) == EINTR)
        ;
}
