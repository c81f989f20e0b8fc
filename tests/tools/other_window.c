/* Another program's top-level windows of the game's design size, at the screen's corner.
 *   other-window vanish   one, titled like the game's, and destroyed at once; exits
 *   other-window stay     one, titled "Another program"; prints "ready" once the server has it,
 *                         then keeps it until killed
 *   other-window flood    titled like the game's, a new one every 2 ms; prints "ready" once the
 *                         server has the first. On SIGUSR2 it prints "made N so far" and goes on;
 *                         on SIGUSR1 it stops, prints "made N, moved M" (M: those no longer at the
 *                         corner) and exits, 0 when none moved.
 * DISPLAY from the environment. */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xlib.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

static const char* const GameTitle = FUELRUN_WINDOW_TITLE;

static Window makeWindow(Display* display, const char* title)
{
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, FUELRUN_DESIGN_WIDTH, FUELRUN_DESIGN_HEIGHT, 0, 0, 0);
    XStoreName(display, window, title);
    return window;
}

static volatile sig_atomic_t stopFlooding = 0;
static volatile sig_atomic_t countAsked = 0;

static void stopFlood(int signalNumber)
{
    (void)signalNumber;
    stopFlooding = 1;
}

static void askCount(int signalNumber)
{
    (void)signalNumber;
    countAsked = 1;
}

static int flood(Display* display)
{
    struct sigaction action;
    memset(&action, 0, sizeof action);
    action.sa_handler = stopFlood;
    sigaction(SIGUSR1, &action, NULL);
    action.sa_handler = askCount;
    sigaction(SIGUSR2, &action, NULL);

    size_t made = 0, room = 0;
    Window* windows = NULL;
    const struct timespec pace = {0, 2000000};
    while (!stopFlooding)
    {
        if (made == room)
        {
            room = room ? room * 2 : 1024;
            windows = realloc(windows, room * sizeof *windows);
            if (!windows)
                return 2;
        }
        windows[made++] = makeWindow(display, GameTitle);
        XSync(display, False);
        if (made == 1)
        {
            printf("ready\n");
            fflush(stdout);
        }
        if (countAsked)
        {
            countAsked = 0;
            printf("made %zu so far\n", made);
            fflush(stdout);
        }
        nanosleep(&pace, NULL);
    }

    size_t moved = 0;
    for (size_t i = 0; i < made; ++i)
    {
        Window root;
        int x, y;
        unsigned width, height, border, depth;
        if (!XGetGeometry(display, windows[i], &root, &x, &y, &width, &height, &border, &depth) || x != 0 || y != 0)
            ++moved;
    }
    printf("made %zu, moved %zu\n", made, moved);
    free(windows);
    XCloseDisplay(display);
    return moved == 0 ? 0 : 1;
}

int main(int argc, char** argv)
{
    const char* mode = argc == 2 ? argv[1] : "";
    const int vanish = strcmp(mode, "vanish") == 0, stay = strcmp(mode, "stay") == 0;
    if (!vanish && !stay && strcmp(mode, "flood") != 0)
    {
        fprintf(stderr, "usage: other-window vanish|stay|flood\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display)
    {
        fprintf(stderr, "other-window: cannot open display\n");
        return 2;
    }
    if (!vanish && !stay)
        return flood(display);
    const Window window = makeWindow(display, vanish ? GameTitle : "Another program");
    if (vanish)
        XDestroyWindow(display, window);
    XSync(display, False);
    if (vanish)
    {
        XCloseDisplay(display);
        return 0;
    }
    printf("ready\n");
    fflush(stdout);
    for (;;)
        pause();
}
