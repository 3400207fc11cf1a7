#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace olv
{
// A transparent, click-through component that draws one elastic line between two
// points given in screen coordinates, in the style of the pads' line. Message
// thread only.
class MyElasticOverlay : public juce::Component
{
public:
    explicit MyElasticOverlay (const juce::String& name);

    // Repaints unless the line is hidden and stays hidden.
    void setDisplay (bool show);
    // Screen coordinates, stored relative to the overlay's position on the screen;
    // no repaint (setDisplay shows it).
    void setLine (float x1, float y1, float x2, float y2);

    void paint (juce::Graphics&) override;

private:
    float x1 = 10.0f, y1 = 10.0f, x2 = 500.0f, y2 = 100.0f;
    bool display = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyElasticOverlay)
};
} // namespace olv
