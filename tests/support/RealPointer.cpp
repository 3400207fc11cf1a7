#include "tests/support/RealPointer.h"

#include "tests/support/MessageLoop.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace olv
{
namespace
{
// A connection of our own: the fake input must not wait behind JUCE's requests.
Display* display()
{
    static Display* d = [] { return XOpenDisplay (nullptr); }();
    return d;
}

// Every mouse event JUCE dispatches, seen from the desktop.
struct Seen : juce::MouseListener
{
    Seen() { juce::Desktop::getInstance().addGlobalMouseListener (this); }
    void mouseMove (const juce::MouseEvent& e) override { at (e); }
    void mouseDrag (const juce::MouseEvent& e) override { at (e); }
    void mouseEnter (const juce::MouseEvent& e) override { at (e); }
    void at (const juce::MouseEvent& e)
    {
        last = e.getScreenPosition();
        ++count;
    }
    juce::Point<int> last;
    int count = 0;
};

Seen& seen()
{
    // Lives as long as the process: the desktop keeps only a pointer.
    static auto* s = new Seen();
    return *s;
}

juce::Point<int> serverPointer()
{
    Window root = 0, child = 0;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned int mask = 0;
    XQueryPointer (display(), DefaultRootWindow (display()), &root, &child, &x, &y, &wx, &wy, &mask);
    return { x, y };
}

bool anyButtonDown()
{
    return juce::Desktop::getInstance().getMainMouseSource().isDragging();
}

void button (int number, bool down)
{
    XTestFakeButtonEvent (display(), (unsigned int) number, down ? True : False, CurrentTime);
    XSync (display(), False);
    pumpMessagesUntil ([down] { return anyButtonDown() == down; });
}
} // namespace

bool RealPointer::available()
{
    int event = 0, error = 0, major = 0, minor = 0;
    return display() != nullptr && XTestQueryExtension (display(), &event, &error, &major, &minor);
}

bool RealPointer::waitUntilViewable (juce::Component& c)
{
    auto* peer = c.getPeer();
    if (peer == nullptr)
        return false;
    const auto window = (Window) peer->getNativeHandle();
    return pumpMessagesUntil (
        [window]
        {
            XWindowAttributes attributes {};
            return XGetWindowAttributes (display(), window, &attributes) != 0 && attributes.map_state == IsViewable;
        });
}

void RealPointer::showWindow (juce::Component& topLevel, juce::Point<int> topLeft)
{
    (void) seen();
    topLevel.setTopLeftPosition (topLeft);
    if (! topLevel.isOnDesktop())
        topLevel.addToDesktop (0);
    topLevel.setVisible (true);
    waitUntilViewable (topLevel);
    topLevel.toFront (true);
    // The menus stay open only while the process holds the focus.
    pumpMessagesUntil ([] { return juce::Process::isForegroundProcess(); });
}

juce::Point<int> RealPointer::onScreen (juce::Component& c, juce::Point<float> p)
{
    return (c.localPointToGlobal (p) * c.getDesktopScaleFactor()).roundToInt();
}

void RealPointer::moveTo (juce::Component& c, juce::Point<float> p)
{
    const auto target = onScreen (c, p);
    if (serverPointer() == target)
        return;
    auto& s = seen();
    XTestFakeMotionEvent (display(), DefaultScreen (display()), target.x, target.y, CurrentTime);
    XSync (display(), False);
    // A drag onto a component that a menu blocks reaches nobody: the menu reads
    // the live pointer instead, which has moved already.
    if (! anyButtonDown())
        pumpMessagesUntil ([&s, target] { return s.count > 0 && s.last == target; });
}

void RealPointer::press (int number)
{
    button (number, true);
}

void RealPointer::release (int number)
{
    button (number, false);
}

void RealPointer::click (juce::Component& c, juce::Point<float> p, int number)
{
    moveTo (c, p);
    press (number);
    release (number);
}
} // namespace olv
