#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/ControlHighlight.h"

namespace olv
{
// A level meter drawn from a picture of the fully lit meter: the part above (or,
// lying, right of) the level is masked black, and a red line marks the peak.
// Taller than wide means vertical. Message thread only.
class MyJuceVuMeter : public juce::Component
{
public:
    explicit MyJuceVuMeter (const juce::String& name);

    void setImage (const juce::Image&);
    // A thin wrapper: the layout is done in resized(), which JUCE also calls
    // when the meter is moved through a Component pointer.
    void setBounds (int x, int y, int w, int h);
    // Level and peak from 0 to 1; a negative peak draws no line. Unchanged values repaint nothing.
    void setValues (float level, float peak);

    float getLevel() const { return level; }
    float getPeak() const { return peak; }
    bool isVertical() const { return vertical; }

    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override { return false; }

    void SetControlHighliteInfo (bool on, short colour);
    bool GetControlHighliteInfo (short* on, short* colour) const { return highlight.get (on, colour); }

private:
    void rescaleImage();

    juce::Image image; // as passed
    juce::Image scaledImage; // a private copy at the meter's size
    bool vertical = false;
    float level = 0.0f;
    float peak = -1.0f; // none
    ControlHighlight highlight;
};
} // namespace olv
