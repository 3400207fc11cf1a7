#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace olv
{
// Synthetic mouse and wheel events, delivered as a window system delivers them:
// through the peer of the target's top-level window, so JUCE's hit-testing,
// setInterceptsMouseClicks, stacking order, enter and exit decide which
// component gets each event. The top-level component is put on the desktop and
// shown (and raised above the process's other windows) if it is not already.
// Positions are in the given component's own coordinates; the event goes to
// whatever lies at that point, which may be a child or a component on top.
//
// The live modifier keys (ModifierKeys::currentModifiers) are set to the
// event's, since the kit reads them too (Shift in the constrainer, the wheel's
// Command). Event times come from a clock of their own that moves a fixed step
// per event, so a press and its release never look like a long press, and two
// clicks are one double click only when doubleClick() makes them so.
namespace SyntheticMouse
{
// The keys without a button; press() adds the left button unless a button is given.
inline const juce::ModifierKeys none {};
inline const juce::ModifierKeys command { juce::ModifierKeys::commandModifier };
inline const juce::ModifierKeys alt { juce::ModifierKeys::altModifier };
inline const juce::ModifierKeys shift { juce::ModifierKeys::shiftModifier };
inline const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };

void setLiveModifiers (juce::ModifierKeys);

void press (juce::Component&, float x, float y, juce::ModifierKeys = none);
// Moves the pressed button to (x, y); the component pressed keeps the events.
void drag (juce::Component&, float x, float y, juce::ModifierKeys = none);
void release (juce::Component&, float x, float y, juce::ModifierKeys = none);
void click (juce::Component&, float x, float y, juce::ModifierKeys = none);
void doubleClick (juce::Component&, float x, float y, juce::ModifierKeys = none);
// Moves the pointer with no button down (enter and exit follow from where it goes).
void move (juce::Component&, float x, float y, juce::ModifierKeys = none);
// The pointer onto the component's (1, 1), and off it, just above its top-left corner.
void enter (juce::Component&);
void exit (juce::Component&);
// One wheel notch is deltaY = 1 / 8 in JUCE's units on Linux; the kit reads the sign.
// A button in the keys is one held down while the wheel turns (pressed there first).
void wheel (juce::Component&, float deltaY, juce::ModifierKeys = none, float x = 1.0f, float y = 1.0f);
// Any wheel event: both axes, a reversed or smooth wheel.
void wheel (juce::Component&, const juce::MouseWheelDetails&, juce::ModifierKeys = none, float x = 1.0f,
            float y = 1.0f);

// What each event does first: the component's top-level window on the desktop,
// shown and in front.
void showWindowOf (juce::Component&);

// The component that JUCE's hit-testing finds at (x, y) of the given one, as a
// press there would; nullptr when the point is outside its window.
juce::Component* componentAt (juce::Component&, float x, float y);

// An event for handlers that take one elsewhere (not dispatched).
juce::MouseEvent makeEvent (juce::Component&, juce::Point<float> position, juce::ModifierKeys, int clicks = 1,
                            bool dragged = false);
} // namespace SyntheticMouse
} // namespace olv
