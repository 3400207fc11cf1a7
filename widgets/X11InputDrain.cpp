// JUCE's X headers and its table of X functions; kept out of the shared
// precompiled header, which has JUCE's GUI header without them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

// The run loop's own entry for one descriptor's handler, which JUCE's plug-in
// wrappers call when a host reports the descriptor readable.
#include <juce_events/native/juce_linux_EventLoopInternal.h>

#include "widgets/X11InputDrain.h"

#include <atomic>

namespace olv
{
namespace
{
// One handling posted at a time, for all the windows that look.
std::atomic<bool> handlingPosted { false };
} // namespace

X11InputDrain::X11InputDrain (juce::Component& shownIn)
    : attachment (&shownIn,
                  []
                  {
                      // Posted, not run here: a handled event may delete the window
                      // whose blank is being delivered, and this with it.
                      if (eventsWaiting() == 0 || handlingPosted.exchange (true))
                          return;
                      const bool posted = juce::MessageManager::callAsync (
                          []
                          {
                              handlingPosted.store (false);
                              handleWaitingEvents();
                          });
                      if (! posted)
                          handlingPosted.store (false);
                  })
{
}

int X11InputDrain::eventsWaiting()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    if (windowSystem == nullptr || windowSystem->getDisplay() == nullptr)
        return 0;
    // No request: Xlib's queue, then what XCB holds or the socket has (the kit's
    // own XCB round trips leave events with XCB). Whatever is read this way is
    // queued for the handler below, which the caller runs.
    const juce::XWindowSystemUtilities::ScopedXLock lock;
    return juce::X11Symbols::getInstance()->xEventsQueued (windowSystem->getDisplay(), QueuedAfterReading);
}

void X11InputDrain::handleWaitingEvents()
{
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    if (windowSystem == nullptr || windowSystem->getDisplay() == nullptr || eventsWaiting() == 0)
        return;
    // JUCE's handler for its connection's descriptor takes every queued event.
    juce::LinuxEventLoopInternal::invokeEventLoopCallbackForFd (
        juce::X11Symbols::getInstance()->xConnectionNumber (windowSystem->getDisplay()));
}
} // namespace olv
