#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace olv
{
// What a user does and sees on the X server itself, for tests of windows on
// the desktop: keys sent to a window as the server delivers them, and the
// stacking order of top-level windows on a server without a window manager.
namespace X11Desktop
{
// Sends a key press or release (by X key name: "space", "l", "b", ...) to the
// component's window. JUCE keeps which keys are down from these events, as
// buttons' shortcuts read. The server has sent it to JUCE's connection when
// this returns; run the message loop afterwards to deliver it. state: the
// modifier and lock keys held, as X reports them with the key (shiftMask,
// lockMask for Caps Lock on).
constexpr unsigned shiftMask = 1u << 0, lockMask = 1u << 1; // X's ShiftMask and LockMask
void sendKey (juce::Component& onDesktop, const char* keyName, bool down, unsigned state = 0);

// True when a's window is stacked above b's (both on the desktop).
bool isAbove (juce::Component& a, juce::Component& b);

// Where the server has the component's own window (inside any frame a window
// manager put round it), in screen pixels; (-1, -1) without a window.
juce::Point<int> serverPosition (juce::Component& onDesktop);

// Whether a window manager runs on the display (it names itself on the root window).
bool hasWindowManager();
} // namespace X11Desktop
} // namespace olv
