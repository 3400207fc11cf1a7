/*
 * Tests the tap view by painting it into an image and looking at single pixels, without an editor
 * or a window. A tap is a vertical line whose x comes from its position and whose top comes from
 * its amplitude. The tests cover the line's extent, a falling tap count, a view that has had no
 * values yet, and the background before and after scaling.
 */
#include "tambrel/editor/MyDelayView.h"

#include <gtest/gtest.h>

#include <vector>

namespace olv
{
namespace
{
// The view painted on a transparent image of its own size.
juce::Image paintView (MyDelayView& view)
{
    // Cleared to transparent, so alpha above zero means the view drew there. The software image
    // type keeps the pixels in memory, where getPixelAt can read them.
    juce::Image image (juce::Image::ARGB, view.getWidth(), view.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    view.paint (g);
    return image;
}

// Ink of a row in the two pixel columns a 1-pixel line at x = 120 falls on.
float inkAt120 (const juce::Image& image, int y)
{
    // A line centred on x = 120 covers half of column 119 and half of column 120, so the two
    // alphas are added.
    return image.getPixelAt (119, y).getFloatAlpha() + image.getPixelAt (120, y).getFloatAlpha();
}

int inkedColumns (const juce::Image& image, int y)
{
    int n = 0;
    for (int x = 0; x < image.getWidth(); ++x)
        n += image.getPixelAt (x, y).getAlpha() > 0 ? 1 : 0;
    return n;
}
} // namespace

TEST (MyDelayView, TapLineRunsFromItsAmplitudeToTheBottom)
{
    struct Case
    {
        float amplitude;
        // For amplitude 0.5 the line starts at 17.5, inside row 17.
        int firstInkedRow; // the line starts at (1 - amplitude) * 35
    };
    for (const auto c : { Case { 1.0f, 0 }, Case { 0.5f, 17 } })
    {
        MyDelayView view ("vumeter");
        view.setBounds (5, 224, 240, 35);
        const float position = 0.5f;
        view.setValues (&position, &c.amplitude, 1);
        const auto image = paintView (view);

        EXPECT_GT (inkAt120 (image, 34), 0.5f) << c.amplitude;
        // One row further down, because the first row may be covered only in part, as row 17 is at
        // amplitude 0.5.
        EXPECT_GT (inkAt120 (image, c.firstInkedRow + 1), 0.5f) << c.amplitude;
        if (c.firstInkedRow > 0)
        {
            EXPECT_EQ (inkAt120 (image, c.firstInkedRow - 1), 0.0f) << c.amplitude;
        }
        EXPECT_EQ (image.getPixelAt (100, 34).getAlpha(), 0) << "one line only";
    }
}

TEST (MyDelayView, NewCountDrawsOnlyItsTaps)
{
    MyDelayView view ("vumeter");
    view.setBounds (0, 0, 240, 35);
    std::vector<float> positions (128), amplitudes (128, 1.0f);
    for (size_t i = 0; i < positions.size(); ++i)
        positions[i] = (float) i / 128.0f;

    view.setValues (positions.data(), amplitudes.data(), 128);
    // 128 taps over 240 pixels lie 1.875 pixels apart, so most columns get ink.
    EXPECT_GT (inkedColumns (paintView (view), 20), 100);

    view.setValues (positions.data(), amplitudes.data(), 4);
    EXPECT_EQ (view.getCount(), 4);
    const auto four = paintView (view);
    // Each of the four lines can touch two columns at most, which gives 8. Tap 32 used to stand at
    // 32/128 * 240 = 60, the column checked next.
    EXPECT_LE (inkedColumns (four, 20), 8);
    EXPECT_EQ (four.getPixelAt (60, 20).getAlpha(), 0) << "tap 32 is gone";
}

TEST (MyDelayView, FreshViewDrawsNoVisibleLine)
{
    MyDelayView view ("vumeter");
    view.setBounds (0, 0, 240, 35);
    // The count is 128 before any values are set, so empty taps are present but must leave no ink.
    EXPECT_EQ (view.getCount(), 128);
    EXPECT_EQ (inkedColumns (paintView (view), 17), 0);
    EXPECT_TRUE (view.getName().isEmpty());
}

TEST (MyDelayView, BackgroundAtItsOwnSizeUntilTheLayoutRescalesIt)
{
    juce::Image background (juce::Image::RGB, 211, 46, false, juce::SoftwareImageType());
    background.clear (background.getBounds(), juce::Colours::darkblue);

    MyDelayView view ("vumeter");
    // Calls the base class on purpose: the view's own setBounds rescales the background, and this
    // step needs it at 211 x 46.
    view.juce::Component::setBounds (0, 0, 240, 35);
    view.setImage (background);
    background.clear (background.getBounds(), juce::Colours::red); // the view keeps its own copy
    EXPECT_EQ (view.getWorkingImage().getBounds(), juce::Rectangle<int> (0, 0, 211, 46));

    const auto own = paintView (view);
    EXPECT_EQ (own.getPixelAt (100, 20), juce::Colours::darkblue);
    EXPECT_EQ (own.getPixelAt (230, 20).getAlpha(), 0) << "clipped at 211, nothing beyond";

    view.setBounds (5, 224, 240, 35);
    EXPECT_EQ (view.getWorkingImage().getBounds(), juce::Rectangle<int> (0, 0, 241, 36));
    EXPECT_EQ (paintView (view).getPixelAt (230, 20), juce::Colours::darkblue);
}
} // namespace olv
