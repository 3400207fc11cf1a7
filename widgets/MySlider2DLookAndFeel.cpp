/*
 * Draws a ball over a background at the place given by a pad's two values, and converts between
 * values and pixels. setImage fixes the ball's size, but origin and range follow only at the next
 * setBounds, so that call has to come after it. Drawing and both conversions then share the same
 * origin and range.
 */
#include "widgets/MySlider2DLookAndFeel.h"

#include "widgets/MyJuceSlider2D.h"
#include "widgets/Slider2DRessources.h"

namespace olv
{
MySlider2DLookAndFeel::MySlider2DLookAndFeel()
{
    setImage (juce::ImageCache::getFromMemory (Slider2DRessources::boulenormalnew_png,
                                               Slider2DRessources::boulenormalnew_pngSize));
}

void MySlider2DLookAndFeel::setImage (const juce::Image& newBall)
{
    ball = newBall;
    ballSize = ball.getWidth();
}

void MySlider2DLookAndFeel::setBackground (const juce::Image& newBackground)
{
    background = newBackground;
    scaledBackground = background;
}

void MySlider2DLookAndFeel::setBounds (int, int, int w, int h)
{
    originX = originY = ballSize / 2;
    // At least 1, because xValueAt and yValueAt divide by the ranges; a pad no larger than its
    // ball would give 0 or less.
    rangeX = std::max (1, w - ballSize);
    rangeY = std::max (1, h - ballSize);
    if (background.isValid() && w > 0 && h > 0)
        scaledBackground = background.rescaled (w, h, juce::Graphics::lowResamplingQuality);
}

juce::Point<float> MySlider2DLookAndFeel::ballCentre (double xValue, double yValue) const
{
    // Y values run up while pixels run down: with a ball of 20 and a height of 80, 0.75 gives 10 +
    // 0.25 * 60 = 25, and yValueAt (25) gives 0.75 back.
    return { (float) (originX + xValue * rangeX), (float) (originY + (1.0 - yValue) * rangeY) };
}

double MySlider2DLookAndFeel::xValueAt (float px) const
{
    return juce::jlimit (0.0, 1.0, (double) (px - (float) originX) / rangeX);
}

double MySlider2DLookAndFeel::yValueAt (float py) const
{
    return juce::jlimit (0.0, 1.0, 1.0 - (double) (py - (float) originY) / rangeY);
}

void MySlider2DLookAndFeel::drawLinearSlider (juce::Graphics& g, int, int, int, int, float, float, float,
                                              juce::Slider::SliderStyle, juce::Slider& slider)
{
    // The values live in the pad, not in the inherited slider.
    auto* pad = dynamic_cast<MyJuceSlider2D*> (&slider);
    if (pad == nullptr)
        return;

    if (scaledBackground.isValid())
        g.drawImageAt (scaledBackground, 0, 0);

    g.setImageResamplingQuality (juce::Graphics::lowResamplingQuality);
    const int left = (int) (originX + pad->xValue * rangeX - ballSize / 2);
    const int top = (int) (originY + (1.0 - pad->yValue) * rangeY - ballSize / 2);
    // The whole picture goes into a ballSize square, so one that is not square is distorted.
    if (ball.isValid())
        g.drawImage (ball, left, top, ballSize, ballSize, 0, 0, ball.getWidth(), ball.getHeight());
}

int MySlider2DLookAndFeel::getSliderThumbRadius (juce::Slider&)
{
    return ballSize / 2;
}
} // namespace olv
