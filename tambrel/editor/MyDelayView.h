#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace olv
{
// The strip under the pad that shows the delay's taps: one vertical line per tap,
// at its delay as a fraction of the delay line, as high as its amplitude, over a
// background picture rescaled once per layout.
class MyDelayView : public juce::Component
{
public:
    static constexpr int maxTaps = 128;

    // The name is not used; the owner names the component.
    explicit MyDelayView (const juce::String& unusedName);
    ~MyDelayView() override;

    // Shows the first n taps (n at most maxTaps), taken as they are.
    void setValues (const float* positions, const float* amplitudes, long n);
    // Lays the view out and rescales the background to (w + 1) x (h + 1).
    void setBounds (int x, int y, int w, int h);
    // An own copy of the background, drawn at its own size until the next layout.
    void setImage (const juce::Image& image);

    void paint (juce::Graphics&) override;

    long getCount() const { return count; }
    const juce::Image& getWorkingImage() const { return working; }

private:
    std::array<float, maxTaps> positions {};
    std::array<float, maxTaps> amplitudes {};
    long count = maxTaps;
    juce::Colour lineColour;
    juce::Image background;
    juce::Image working;
};
} // namespace olv
