#pragma once

#include "widgets/ControlHighlight.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace olv
{
// A relative-drag pad: it keeps no value; while dragged it tells its action
// listeners how far the pointer moved since the last report, each message led by
// the component's name:
//   "<name> StartDragXYControler" at the press,
//   "<name> XYControler <dx> <dy> <right>" per drag step (pixels, right and down
//   positive; <right> 1 while the right button is held, else 0),
//   "<name> EndDragXYControler" at the release.
// Shift at the press locks the drag to the axis of the first movement. A disabled
// controller does nothing. Message thread only.
class MyXYControler : public juce::Component, public juce::ActionBroadcaster
{
public:
    explicit MyXYControler (const juce::String& name);

    // Drawn centred in white over the black fill ("S", "R", "T" in the layout editor).
    juce::String label;

    void SetControlHighliteInfo (bool on, short colour);
    bool GetControlHighliteInfo (short* on, short* colour) const;

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;

private:
    juce::Point<int> lastPosition;
    bool axisChoicePending = false; // Shift at the press, no movement seen yet
    bool horizontalSuppressed = false, verticalSuppressed = false;
    ControlHighlight highlight;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyXYControler)
};
} // namespace olv
