#include "tests/support/X11Atoms.h"

#include <X11/Xlib.h>

#include <initializer_list>

void makeWindowManagerAtoms()
{
    static Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;

    for (const char* name :
         { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_STATE", "WM_CHANGE_STATE" })
        XInternAtom (display, name, False);
    XSync (display, False);
}
