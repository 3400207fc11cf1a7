/*
 * Opens its own short X connection, moves the pointer to the last pixel of the default screen if
 * it is elsewhere, and closes the connection again.
 */
#include "tests/support/ParkedPointer.h"

#include <X11/Xlib.h>

namespace olv
{
void parkPointerInTheCorner()
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;

    const int screen = DefaultScreen (display);
    const Window root = RootWindow (display, screen);
    const int x = DisplayWidth (display, screen) - 1, y = DisplayHeight (display, screen) - 1;

    Window rootReturn = 0, child = 0;
    int rootX = 0, rootY = 0, winX = 0, winY = 0;
    unsigned int mask = 0;
    if (XQueryPointer (display, root, &rootReturn, &child, &rootX, &rootY, &winX, &winY, &mask) &&
        (rootX != x || rootY != y))
        XWarpPointer (display, None, root, 0, 0, 0, 0, x, y);
    // Sends the buffered warp and waits until the server has handled it.
    XSync (display, False);
    XCloseDisplay (display);
}
} // namespace olv
