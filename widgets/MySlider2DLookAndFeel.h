#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace olv
{
// The 2-D pad's look: its background, its ball and the pad geometry that maps the
// two values to the ball centre. The ball's centre can reach half a ball from each
// edge, so origin = ball size / 2 and range = pad size − ball size (at least 1).
class MySlider2DLookAndFeel : public juce::LookAndFeel_V4
{
public:
    MySlider2DLookAndFeel();

    void setImage (const juce::Image& ball);
    // Used unscaled until the next setBounds.
    void setBackground (const juce::Image& background);
    // Geometry for a w × h pad; a background is rescaled to w × h (x and y unused).
    void setBounds (int x, int y, int w, int h);

    void drawLinearSlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos, float minSliderPos,
                           float maxSliderPos, juce::Slider::SliderStyle, juce::Slider&) override;
    int getSliderThumbRadius (juce::Slider&) override;

    int getBallSize() const { return ballSize; }
    int getOriginX() const { return originX; }
    int getRangeX() const { return rangeX; }
    int getOriginY() const { return originY; }
    int getRangeY() const { return rangeY; }

    // Ball centre in pad pixels for the values, and values (clamped) for a pixel.
    juce::Point<float> ballCentre (double xValue, double yValue) const;
    double xValueAt (float px) const;
    double yValueAt (float py) const;

private:
    juce::Image ball;
    juce::Image background;
    juce::Image scaledBackground;
    int ballSize = 0;
    int originX = 0, rangeX = 1, originY = 0, rangeY = 1;
};
} // namespace olv
