#include "tests/support/X11Atoms.h"

#include <X11/Xlib.h>

#include <cstdio>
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

namespace
{
int logXError (Display* display, XErrorEvent* event)
{
    char text[128] = {};
    XGetErrorText (display, event->error_code, text, (int) sizeof (text));
    std::fprintf (stderr, "X error ignored: %s (request %d, resource 0x%lx)\n", text, (int) event->request_code,
                  (unsigned long) event->resourceid);
    return 0;
}
} // namespace

void logXErrorsAndCarryOn()
{
    XSetErrorHandler (logXError);
}
