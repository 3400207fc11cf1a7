#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace olv
{
// Hands JUCE the X events that wait in Xlib's queue. JUCE reads its X connection
// only when the connection's socket has data; a round trip made elsewhere on the
// message thread (the pointer's position for an open menu, a window's tree or
// attributes) reads the events that came before its reply into Xlib's queue, and
// then nothing wakes JUCE for them: a key pressed in a menu, or a click, waits
// for the next event the server sends, which may never come. At each vertical
// blank of the window it is shown in it looks, without a request to the server,
// and when events wait it has JUCE's own handler take them from the message
// loop. Every editor of the kit holds one. Message thread.
class X11InputDrain
{
public:
    explicit X11InputDrain (juce::Component& shownIn);

    // Events that have come on JUCE's connection and wait for its handler (read
    // into Xlib's queue by this call if need be, without a request).
    static int eventsWaiting();
    // Has JUCE's handler take them now; does nothing when none wait.
    static void handleWaitingEvents();

private:
    juce::VBlankAttachment attachment;
};
} // namespace olv
