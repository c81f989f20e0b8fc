/* Another program's top-level window of the game's size (405 x 720), at the screen's corner.
 *   other-window vanish   titled like the game's, and destroyed at once; exits
 *   other-window stay     titled "Another program"; prints "ready" once the server has it,
 *                         then keeps it until killed
 * DISPLAY from the environment. */
#include <X11/Xlib.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    const int vanish = argc > 1 && strcmp(argv[1], "vanish") == 0;
    if (argc != 2 || (!vanish && strcmp(argv[1], "stay") != 0))
    {
        fprintf(stderr, "usage: other-window vanish|stay\n");
        return 2;
    }
    Display* display = XOpenDisplay(NULL);
    if (!display)
    {
        fprintf(stderr, "other-window: cannot open display\n");
        return 2;
    }
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 405, 720, 0, 0, 0);
    XStoreName(display, window, vanish ? FUELRUN_WINDOW_TITLE : "Another program");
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
