/* Lists what the X server offers OpenGL windows, so that a test can check the display it set
 * up before the game sees it. Prints "glx no" when the server has no GLX extension, otherwise
 * "glx yes", then the screen's depth and, for each depth the screen has visuals at, how many
 * visuals it has and how many of them GLX offers double-buffered RGBA:
 *   glx yes
 *   screen-depth 24
 *   depth 24 visuals 80 double-buffered-rgba 40
 * Usage: glx-visuals   (DISPLAY from the environment) */
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <stdio.h>

static int has(Display* display, XVisualInfo* visual, int attribute)
{
    int value = 0;
    return glXGetConfig(display, visual, attribute, &value) == 0 && value != 0;
}

static void listDepth(Display* display, int screen, int depth)
{
    XVisualInfo wanted = {0};
    wanted.screen = screen;
    wanted.depth = depth;
    int count = 0;
    XVisualInfo* visuals = XGetVisualInfo(display, VisualScreenMask | VisualDepthMask, &wanted, &count);
    int doubleBufferedRgba = 0;
    for (int i = 0; i < count; ++i)
        if (has(display, &visuals[i], GLX_USE_GL) && has(display, &visuals[i], GLX_RGBA) &&
            has(display, &visuals[i], GLX_DOUBLEBUFFER))
            ++doubleBufferedRgba;
    printf("depth %d visuals %d double-buffered-rgba %d\n", depth, count, doubleBufferedRgba);
    if (visuals)
        XFree(visuals);
}

int main(void)
{
    Display* display = XOpenDisplay(NULL);
    if (!display)
    {
        fprintf(stderr, "glx-visuals: cannot open display\n");
        return 2;
    }
    int errorBase = 0, eventBase = 0;
    if (!glXQueryExtension(display, &errorBase, &eventBase))
    {
        printf("glx no\n");
        XCloseDisplay(display);
        return 0;
    }
    const int screen = DefaultScreen(display);
    printf("glx yes\nscreen-depth %d\n", DefaultDepth(display, screen));
    int depthCount = 0;
    int* depths = XListDepths(display, screen, &depthCount);
    for (int i = 0; i < depthCount; ++i)
        listDepth(display, screen, depths[i]);
    if (depths)
        XFree(depths);
    XCloseDisplay(display);
    return 0;
}
