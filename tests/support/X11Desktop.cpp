/*
 * Questions the X server over a second connection, opened at first use and kept for the process,
 * so the answers are the server's and not JUCE's own records. Window ids hold on every connection
 * to one server, which lets the native handle of a component's peer be used here. Without a
 * display or a window the functions give up quietly: no event is sent, or the result is false or
 * (-1, -1).
 */
#include "tests/support/X11Desktop.h"

#include <X11/Xlib.h>

namespace olv
{
namespace
{
// A connection of the test's own, beside JUCE's.
Display* connection()
{
    static Display* display = XOpenDisplay (nullptr);
    return display;
}

Window windowOf (juce::Component& c)
{
    auto* peer = c.getPeer();
    return peer != nullptr ? (Window) (juce::pointer_sized_uint) peer->getNativeHandle() : 0;
}
} // namespace

void X11Desktop::sendKey (juce::Component& c, const char* keyName, bool down, unsigned state)
{
    auto* display = connection();
    const auto window = windowOf (c);
    if (display == nullptr || window == 0)
        return;
    // Distinct times: JUCE takes a release followed by a press of the same time for auto-repeat.
    static Time time = 1000;
    XEvent event {};
    auto& key = event.xkey;
    key.type = down ? KeyPress : KeyRelease;
    key.display = display;
    key.window = window;
    key.root = DefaultRootWindow (display);
    key.subwindow = 0;
    // The counter is shared by all calls: the first event carries 1010, the next 1020, whatever
    // the component or key.
    key.time = time += 10;
    key.same_screen = True;
    key.state = state;
    key.keycode = XKeysymToKeycode (display, XStringToKeysym (keyName));
    XSendEvent (display, window, True, down ? KeyPressMask : KeyReleaseMask, &event);
    // Delivered by the server to JUCE's connection before the caller goes on.
    XSync (display, False);
}

bool X11Desktop::isAbove (juce::Component& a, juce::Component& b)
{
    auto* display = connection();
    const auto wa = windowOf (a), wb = windowOf (b);
    if (display == nullptr || wa == 0 || wb == 0)
        return false;
    Window root = 0, parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (XQueryTree (display, DefaultRootWindow (display), &root, &parent, &children, &count) == 0)
        return false;
    // Bottom to top.
    int ia = -1, ib = -1;
    for (unsigned i = 0; i < count; ++i)
    {
        if (children[i] == wa)
            ia = (int) i;
        if (children[i] == wb)
            ib = (int) i;
    }
    if (children != nullptr)
        XFree (children);
    // Only direct children of the root are listed. With a at index 3 and b at 1 the answer is
    // true; a window inside a window manager's frame keeps -1, which gives false.
    return ia >= 0 && ib >= 0 && ia > ib;
}

juce::Point<int> X11Desktop::serverPosition (juce::Component& c)
{
    auto* display = connection();
    const auto window = windowOf (c);
    int x = -1, y = -1;
    Window child = 0;
    if (display == nullptr || window == 0 ||
        XTranslateCoordinates (display, window, DefaultRootWindow (display), 0, 0, &x, &y, &child) == 0)
        return { -1, -1 };
    return { x, y };
}

bool X11Desktop::hasWindowManager()
{
    auto* display = connection();
    if (display == nullptr)
        return false;
    // True only looks the atom up: if no client has ever made it, no window manager can have set
    // the property.
    const Atom check = XInternAtom (display, "_NET_SUPPORTING_WM_CHECK", True);
    if (check == None)
        return false;
    Atom type = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // A missing property also returns Success, with no items, so the count decides.
    const bool found = XGetWindowProperty (display, DefaultRootWindow (display), check, 0, 1, False, AnyPropertyType,
                                           &type, &format, &count, &after, &data) == Success &&
        count == 1;
    if (data != nullptr)
        XFree (data);
    return found;
}
} // namespace olv
