/* Asks the game's window (by its title) to close, the way a window manager does:
 * a WM_PROTOCOLS client message carrying WM_DELETE_WINDOW. xdotool cannot send it.
 * Usage: wm-close [title]   (DISPLAY from the environment) */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <stdio.h>
#include <string.h>

/* Searches the window tree depth first, testing a window's own name before its children's, and
   returns the first exact match, or 0 for none. The program starts it at the root window and sends
   the close request to the window found; it exits with 1 when there is none and 2 when the display
   cannot be opened. */
static Window findByName(Display* display, Window root, const char* title)
{
    char* name = NULL;
    if (XFetchName(display, root, &name) && name)
    {
        int same = strcmp(name, title) == 0;
        XFree(name);
        if (same)
            return root;
    }
    Window parent, *children = NULL;
    unsigned int count = 0;
    Window found = 0;
    /* The call overwrites root with the screen's root window, so from here on root no longer names
       the window being searched. */
    if (XQueryTree(display, root, &root, &parent, &children, &count))
    {
        for (unsigned int i = 0; i < count && !found; ++i)
            found = findByName(display, children[i], title);
        if (children)
            XFree(children);
    }
    return found;
}

int main(int argc, char** argv)
{
    const char* title = argc > 1 ? argv[1] : FUELRUN_WINDOW_TITLE;
    Display* display = XOpenDisplay(NULL);
    if (!display)
    {
        fprintf(stderr, "wm-close: cannot open display\n");
        return 2;
    }
    Window window = findByName(display, DefaultRootWindow(display), title);
    if (!window)
    {
        fprintf(stderr, "wm-close: no window named \"%s\"\n", title);
        XCloseDisplay(display);
        return 1;
    }
    XEvent event;
    memset(&event, 0, sizeof event);
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = (long)XInternAtom(display, "WM_DELETE_WINDOW", False);
    event.xclient.data.l[1] = CurrentTime;
    /* With an empty event mask the server sends the event to the client that created the window,
       whatever events it selected. */
    XSendEvent(display, window, False, NoEventMask, &event);
    XFlush(display);
    XCloseDisplay(display);
    return 0;
}
