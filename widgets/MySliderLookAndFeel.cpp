/*
 * Draws a linear slider as a track that changes colour at the thumb, with the thumb picture on top
 * when there is one. setImage must come before updateButtonSize, which leaves the sizes alone
 * until a picture has been set. A highlight swaps the thumb picture, and also marks the track with
 * a short line as long as setImage has taken no picture. Each direction has its own helper, which
 * draws the track and hands back the thumb's top left corner.
 */
#include "widgets/MySliderLookAndFeel.h"

namespace olv
{
MySliderLookAndFeel::MySliderLookAndFeel() = default;

void MySliderLookAndFeel::setImage (const juce::Image& image)
{
    if (! image.isValid())
        return;
    currentThumb = image;
    baseThumb = image;
    noImage = false;
}

void MySliderLookAndFeel::setImages (const juce::Image& red, const juce::Image& blue, const juce::Image& green,
                                     const juce::Image& fourth, const juce::Image& yellow)
{
    redThumb = red;
    blueThumb = blue;
    greenThumb = green;
    fourthThumb = fourth;
    yellowThumb = yellow;
}

void MySliderLookAndFeel::updateButtonSize (juce::Slider& slider)
{
    if (noImage)
        return;
    thumbSize = 12;
    const bool horizontal = slider.isHorizontal();
    // The long side lies along the track.
    thumbWidth = horizontal ? 12 : 10;
    thumbHeight = horizontal ? 10 : 12;
    thumbCentre = 5;
}

void MySliderLookAndFeel::setControlHighliteInfo (bool on, short colour)
{
    if (! on)
    {
        currentThumb = baseThumb;
        highlight.set (false, colour);
        return;
    }
    // Index 3 is yellow, the last argument of setImages. A negative colour wraps to a large
    // number, so -1 as well as 4 returns below with thumb and highlight unchanged.
    const juce::Image* thumbs[] = { &redThumb, &blueThumb, &greenThumb, &yellowThumb };
    const auto index = (unsigned short) colour;
    if (index > 3)
        return;
    currentThumb = *thumbs[index];
    highlight.set (true, colour);
}

bool MySliderLookAndFeel::getControlHighliteInfo (short* on, short* colour) const
{
    return highlight.get (on, colour);
}

void MySliderLookAndFeel::setSecondaryAxes (float start, float end)
{
    // A start of exactly -1 switches the range off.
    secondaryOn = start != -1.0f;
    secondaryStart = start;
    secondaryEnd = end;
}

int MySliderLookAndFeel::getSliderThumbRadius (juce::Slider&)
{
    return thumbSize / 2;
}

void MySliderLookAndFeel::drawLinearSlider (juce::Graphics& g, int x, int y, int width, int height, float sliderPos,
                                            float, float, juce::Slider::SliderStyle, juce::Slider& slider)
{
    const bool enabled = slider.isEnabled();
    const auto first = enabled ? colourB : colourBBrighter;
    const auto second = enabled ? colourA : colourABrighter;

    int tx = 0, ty = 0;
    if (slider.isHorizontal())
    {
        trackStart = x;
        trackLength = width;
        drawHorizontal (g, width, height, sliderPos, first, second, tx, ty);
    }
    else
    {
        trackStart = y;
        trackLength = height;
        drawVertical (g, width, height, sliderPos, first, second, tx, ty);
    }

    if (! currentThumb.isValid())
        return;
    g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
    if (! enabled)
        g.setOpacity (0.5f);
    g.drawImage (currentThumb, juce::Rectangle<float> ((float) tx, (float) ty, (float) thumbWidth, (float) thumbHeight),
                 juce::RectanglePlacement::stretchToFit);
    if (! enabled)
        g.setOpacity (1.0f);
}

void MySliderLookAndFeel::drawHorizontal (juce::Graphics& g, int width, int height, float sliderPos, juce::Colour first,
                                          juce::Colour second, int& tx, int& ty)
{
    // The thumb is centred on sliderPos: at 56 with a width of 12 it covers 50 to 62, and the
    // track changes colour at 50, its left edge.
    tx = (int) (sliderPos - (float) (thumbWidth / 2));
    ty = (height - thumbHeight) / 2;
    const float cy = (float) height * 0.5f;

    g.setColour (first);
    g.drawLine (0.0f, cy, (float) tx, cy, 2.0f);
    g.setColour (second);
    // JUCE's stock layout takes a thumb radius off each end of width, and thumbSize makes up for
    // both: a slider 112 wide without a text box passes 100, and 100 + 12 reaches its far edge.
    g.drawLine ((float) tx, cy, (float) (thumbSize + width), cy, 2.0f);

    if (noImage && highlight.isOn())
    {
        // Kept 2 pixels inside both ends so the whole mark shows: for a width of 100, tx 99 gives
        // 98 and tx 0 gives 2.
        int m = tx + 2 > width ? width - 2 : tx;
        m = juce::jmax (m, 2);
        g.setColour (highlight.getColour());
        g.drawLine ((float) (m - 2), cy, (float) (m + 2), cy, 2.0f);
    }

    if (secondaryOn)
    {
        // Start and end are fractions of the width: 0.25 and 0.75 of 200 run from 50 to 150.
        g.setColour (secondaryColour);
        // On the track's centre line, thumb picture or not.
        g.drawLine (secondaryStart * (float) width, cy, (float) width * secondaryEnd, cy, 4.0f);
    }
}

void MySliderLookAndFeel::drawVertical (juce::Graphics& g, int width, int height, float sliderPos, juce::Colour first,
                                        juce::Colour second, int& tx, int& ty)
{
    ty = (int) (sliderPos - (float) (thumbHeight / 2));
    tx = (width - thumbWidth) / 2;
    const float cx = (float) width * 0.5f;

    g.setColour (first);
    // Pixels run down, so the first colour fills from the bottom edge up to the thumb.
    g.drawLine (cx, (float) (thumbSize + height), cx, (float) ty, 2.0f);
    g.setColour (second);
    g.drawLine (cx, (float) ty, cx, 0.0f, 2.0f);

    if (noImage && highlight.isOn())
    {
        int m = ty + 2 > height ? height - 2 : ty;
        m = juce::jmax (m, 2);
        g.setColour (highlight.getColour());
        g.drawLine (cx, (float) (m - 2), cx, (float) (m + 2), 2.0f);
        // The range line below starts at this clamped place, and the caller gets it as the thumb's
        // top.
        ty = m;
    }

    // The vertical slider shows the range from the thumb up; its fractions are not used.
    if (secondaryOn)
    {
        g.setColour (secondaryColour);
        g.drawLine (cx, (float) ty, cx, 0.0f, 2.0f);
    }
}
} // namespace olv
