#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/ControlHighlight.h"

namespace olv
{
// A tabbed component that announces every tab change the user makes with a
// synchronous change message; a change made by the program can be silent.
class MyJuceTabbedComponent : public juce::TabbedComponent, public juce::ChangeBroadcaster
{
public:
    explicit MyJuceTabbedComponent (juce::TabbedButtonBar::Orientation);

    // White text on the front tab. Like the default colours, these are set on the
    // look the tab bar uses, so every component sharing that look takes them.
    void setDarkStyle();

    // Hides the base's: the same index does nothing, not even to the notify flag.
    void setCurrentTabIndex (int index, bool sendChangeMessage = true);
    void currentTabChanged (int newIndex, const juce::String& name) override;

    void paintOverChildren (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override { return false; }

    void SetControlHighliteInfo (bool on, short colour);
    bool GetControlHighliteInfo (short* on, short* colour) const { return highlight.get (on, colour); }

private:
    void setTabTextColours (juce::Colour back, juce::Colour front);

    bool notify = true; // whether the next tab change is broadcast
    ControlHighlight highlight;
};
} // namespace olv
