#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace olv
{
// The thin bar under the waveform view: the part of the file the view shows, as
// fractions of the file, and the play position. Dragging its edges or its middle
// changes the range; every change is a change message. Message thread only.
class ZoomControl : public juce::Component, public juce::ChangeBroadcaster
{
public:
    ZoomControl();

    void getZoom (double& begin, double& end) const;
    // Fraction of the file; repaints.
    void setPlayPosition (double fraction);
    double getPlayPosition() const { return playPosition; }
    // 0 over the range's middle, 1 over its left edge, 2 right of it.
    int getHoverMode() const { return mode; }

    void paint (juce::Graphics&) override;
    void resized() override {}
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override {}
    void mouseDoubleClick (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override { return false; }

    juce::Colour insideColour { juce::Colours::darkgreen };
    juce::Colour outsideColour { juce::Colours::darkred };

private:
    double zoomBegin = 0.0, zoomEnd = 1.0;
    double playPosition = 0.0;
    int mode = 0;
    int lastX = 0, lastY = 0;
    int rangeX = 0, rangeWidth = 0;
    int grabOffset = 0;
};
} // namespace olv
