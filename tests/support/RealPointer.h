#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace olv
{
// The X server's own pointer and buttons, driven through its test extension as
// a user's hand drives them: JUCE receives real X events, and what the live
// pointer and button state decide (JUCE's pop-up menus poll both) sees them
// too. Each call waits until JUCE has dispatched the event it caused. The
// pointer is the whole display's, so tests that use it need a display of their
// own (see RealMenus). Message thread only.
namespace RealPointer
{
// False without a display or without the test extension.
bool available();

// Puts c's window on the desktop at a fixed place in front, gives it the focus
// and waits until the server shows it.
void showWindow (juce::Component& topLevel, juce::Point<int> topLeft = { 40, 40 });
// Waits until the X window of c's peer is mapped and viewable.
bool waitUntilViewable (juce::Component& c);

// Screen position of point p of c, in the server's pixels.
juce::Point<int> onScreen (juce::Component& c, juce::Point<float> p);

// Moves the pointer onto point p of c (the pressed button, if any, stays down).
void moveTo (juce::Component& c, juce::Point<float> p);
// Presses or releases the button (1 left, 3 right) where the pointer is.
void press (int button = 1);
void release (int button = 1);
// moveTo, press and release.
void click (juce::Component& c, juce::Point<float> p, int button = 1);
} // namespace RealPointer
} // namespace olv
