#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Synthetic mouse and wheel events, delivered straight to a component's
// handlers. The live modifier keys (ModifierKeys::currentModifiers) are set to
// the event's, since the kit reads them too (Shift in the constrainer, the
// wheel's Command). Positions are in the component's own coordinates.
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
// Moves the pressed button to (x, y); the press's position and time stay the event's down position.
void drag (juce::Component&, float x, float y, juce::ModifierKeys = none);
void release (juce::Component&, float x, float y, juce::ModifierKeys = none);
void click (juce::Component&, float x, float y, juce::ModifierKeys = none);
void doubleClick (juce::Component&, float x, float y, juce::ModifierKeys = none);
void move (juce::Component&, float x, float y, juce::ModifierKeys = none);
void enter (juce::Component&);
void exit (juce::Component&);
// One wheel notch is deltaY = 1 / 8 in JUCE's units on Linux; the kit reads the sign.
void wheel (juce::Component&, float deltaY, juce::ModifierKeys = none, float x = 1.0f, float y = 1.0f);

// The event itself, for handlers that take it elsewhere.
juce::MouseEvent makeEvent (juce::Component&, juce::Point<float> position, juce::ModifierKeys, int clicks = 1,
                            bool dragged = false);
} // namespace SyntheticMouse
