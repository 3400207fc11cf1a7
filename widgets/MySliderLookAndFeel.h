#pragma once

#include "widgets/ControlHighlight.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace olv
{
// The linear slider's look: a two-colour line split at the value, an optional
// thumb image, the control highlight and an optional secondary range. It also
// keeps the track's pixel start and length as last painted, which the slider's
// mouse code maps pixels to values with.
class MySliderLookAndFeel : public juce::LookAndFeel_V2
{
public:
    MySliderLookAndFeel();

    void setImage (const juce::Image&);
    // The highlight thumbs; the fourth is one that no highlight index selects.
    void setImages (const juce::Image& red, const juce::Image& blue, const juce::Image& green,
                    const juce::Image& fourth, const juce::Image& yellow);
    // The thumb geometry for the slider's orientation, once a thumb image is set.
    void updateButtonSize (juce::Slider&);

    void setControlHighliteInfo (bool on, short colour);
    bool getControlHighliteInfo (short* on, short* colour) const;

    // Fractions of the track; a start of -1 switches the range off.
    void setSecondaryAxes (float start, float end);

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override;

    int getTrackStart() const { return trackStart; }
    int getTrackLength() const { return trackLength; }
    bool hasThumbImage() const { return ! noImage; }
    int getThumbWidth() const { return thumbWidth; }
    int getThumbHeight() const { return thumbHeight; }
    int getThumbCentre() const { return thumbCentre; }
    const juce::Image& getCurrentThumb() const { return currentThumb; }

    // Colour A: the part beyond the value; colour B: from the start to the value.
    // The brighter pair is used while the slider is disabled.
    juce::Colour colourA { 200, 200, 200 };
    juce::Colour colourB { juce::Colours::darkgrey };
    juce::Colour colourABrighter { colourA.brighter (0.8f) };
    juce::Colour colourBBrighter { colourB.brighter (0.8f) };
    juce::Colour secondaryColour { juce::Colours::lightgrey };

private:
    void drawHorizontal (juce::Graphics&, int width, int height, float sliderPos, juce::Colour first,
                         juce::Colour second, int& tx, int& ty);
    void drawVertical (juce::Graphics&, int width, int height, float sliderPos, juce::Colour first, juce::Colour second,
                       int& tx, int& ty);

    juce::Image currentThumb, baseThumb;
    juce::Image redThumb, blueThumb, greenThumb, fourthThumb, yellowThumb;

    // All 0 while there is no thumb image: the track is then the whole component.
    int thumbSize = 0, thumbWidth = 0, thumbHeight = 0, thumbCentre = 0;

    // Copied at every paint; 0 and 100 until the first.
    int trackStart = 0, trackLength = 100;

    bool noImage = true;
    ControlHighlight highlight;

    bool secondaryOn = false;
    float secondaryStart = 0.0f, secondaryEnd = 0.0f;
};
} // namespace olv
