/* A desktop's panel, as a taskbar or a dock puts one up: a dock window (_NET_WM_WINDOW_TYPE_DOCK)
 * that claims the strip of the screen's edge it stands on (_NET_WM_STRUT_PARTIAL), so that a
 * window manager keeps windows clear of it.
 *   dock-panel EDGE X Y WIDTH HEIGHT [whole]
 * EDGE is left, right, top or bottom: the panel's rectangle is X,Y WIDTH x HEIGHT in screen
 * pixels, and it claims from that edge of the whole screen to its own inner side, along its own
 * length; with "whole", as older panels do (_NET_WM_STRUT), along the whole edge. Prints "ready"
 * once the server has it, then keeps it until killed.
 * DISPLAY from the environment. */
#define _POSIX_C_SOURCE 200809L
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

enum
{
    Left,
    Right,
    Top,
    Bottom,
    Edges
};

static const char* const EdgeNames[Edges] = {"left", "right", "top", "bottom"};

static int edgeNamed(const char* name)
{
    for (int edge = 0; edge < Edges; ++edge)
        if (strcmp(name, EdgeNames[edge]) == 0)
            return edge;
    return -1;
}

/* _NET_WM_STRUT_PARTIAL: the reach in from the left, right, top and bottom edges, then the
 * first and last pixel of each edge's stretch, in that order of edges. */
static void claim(long strut[12], int edge, int x, int y, int width, int height, int screenWidth, int screenHeight)
{
    memset(strut, 0, 12 * sizeof strut[0]);
    const long reach[Edges] = {x + width, screenWidth - x, y + height, screenHeight - y};
    const int alongRows = edge == Left || edge == Right;
    strut[edge] = reach[edge];
    strut[4 + 2 * edge] = alongRows ? y : x;
    strut[5 + 2 * edge] = alongRows ? y + height - 1 : x + width - 1;
}

int main(int argc, char** argv)
{
    const int wholeEdge = argc == 7 && strcmp(argv[6], "whole") == 0;
    const int edge = argc == 6 || wholeEdge ? edgeNamed(argv[1]) : -1;
    if (edge < 0)
    {
        fprintf(stderr, "usage: dock-panel left|right|top|bottom X Y WIDTH HEIGHT [whole]\n");
        return 2;
    }
    const int x = atoi(argv[2]), y = atoi(argv[3]), width = atoi(argv[4]), height = atoi(argv[5]);
    Display* display = XOpenDisplay(NULL);
    if (!display)
    {
        fprintf(stderr, "dock-panel: cannot open display\n");
        return 2;
    }
    const int screen = DefaultScreen(display);
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), x, y, (unsigned)width,
                                              (unsigned)height, 0, 0, WhitePixel(display, screen));
    XStoreName(display, window, "A panel");
    /* Where the user put it: a window manager places a window without this hint as it likes. */
    XSizeHints* hints = XAllocSizeHints();
    if (!hints)
        return 2;
    hints->flags = USPosition | USSize;
    hints->x = x;
    hints->y = y;
    hints->width = width;
    hints->height = height;
    XSetWMNormalHints(display, window, hints);
    XFree(hints);
    Atom dock = XInternAtom(display, "_NET_WM_WINDOW_TYPE_DOCK", False);
    XChangeProperty(display, window, XInternAtom(display, "_NET_WM_WINDOW_TYPE", False), XA_ATOM, 32,
                    PropModeReplace, (unsigned char*)&dock, 1);
    long strut[12];
    claim(strut, edge, x, y, width, height, DisplayWidth(display, screen), DisplayHeight(display, screen));
    if (wholeEdge)
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STRUT", False), XA_CARDINAL, 32,
                        PropModeReplace, (unsigned char*)strut, 4);
    else
        XChangeProperty(display, window, XInternAtom(display, "_NET_WM_STRUT_PARTIAL", False), XA_CARDINAL, 32,
                        PropModeReplace, (unsigned char*)strut, 12);
    XMapWindow(display, window);
    XSync(display, False);
    printf("ready\n");
    fflush(stdout);
    for (;;)
        pause();
}
