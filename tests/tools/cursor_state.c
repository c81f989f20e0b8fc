/* Says whether the mouse pointer can be seen where it is now: "hidden" when every pixel of
 * the current cursor image is transparent, otherwise "shown". The image is read with the
 * XFixes extension, which reports what the server draws, whichever window defined it.
 * Usage: cursor-state   (DISPLAY from the environment) */
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>
#include <stdio.h>

int main(void)
{
    Display* display = XOpenDisplay(NULL);
    if (!display)
    {
        fprintf(stderr, "cursor-state: cannot open display\n");
        return 2;
    }
    int eventBase = 0, errorBase = 0;
    if (!XFixesQueryExtension(display, &eventBase, &errorBase))
    {
        fprintf(stderr, "cursor-state: the server has no XFixes extension\n");
        XCloseDisplay(display);
        return 2;
    }
    XFixesCursorImage* image = XFixesGetCursorImage(display);
    if (!image)
    {
        fprintf(stderr, "cursor-state: no cursor image\n");
        XCloseDisplay(display);
        return 2;
    }
    unsigned long opaque = 0;
    const unsigned long count = (unsigned long)image->width * image->height;
    for (unsigned long i = 0; i < count; ++i)
        if ((image->pixels[i] >> 24) & 0xff) /* alpha of an ARGB pixel */
            ++opaque;
    printf("%s %ux%u %lu\n", opaque > 0 ? "shown" : "hidden", image->width, image->height, opaque);
    XFree(image);
    XCloseDisplay(display);
    return 0;
}
