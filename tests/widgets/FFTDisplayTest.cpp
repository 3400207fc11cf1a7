/*
 * Feeds FFTDisplay made-up spectra and checks the curve it builds, the conversion between
 * frequency and column, and when it repaints. A test sizes the display, fires its resize timer by
 * hand, clicks the lower left corner if it wants the logarithmic axis, and then calls setSpectrum,
 * which builds the points for the size and axis of that moment. Levels are pixels from the top: 0
 * is full scale, and the full height is 96 dB down or lower. For n bins, full scale is a magnitude
 * of n × 200.
 */
#include "widgets/FFTDisplay.h"

#include "tests/support/RepaintCounter.h"
#include "tests/support/Snapshots.h"
#include "tests/support/SyntheticMouse.h"
#include "tests/support/TestEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace olv
{
namespace
{
class FFTDisplayTest : public ::testing::Test
{
protected:
    // Laid out and past the 200 ms of resizing.
    static void layOut (FFTDisplay& display, int w, int h)
    {
        display.setBounds (0, 0, w, h);
        // Called directly in place of waiting: it stops the timer and ends the resizing state, in
        // which a spectrum would not repaint.
        display.timerCallback();
    }

    // Copies one curve, 0 for the first spectrum and 1 for the second, so that a test can compare
    // it with a later state.
    static std::vector<float> levelsOf (const FFTDisplay& display, int spectrum)
    {
        std::vector<float> levels;
        for (int i = 0; i < display.getNumPoints(); ++i)
            levels.push_back (display.getLevel (spectrum, i));
        return levels;
    }

    // On the logarithmic axis columns are skipped, so point i need not lie in column i; this gives
    // the columns that did get a point.
    static std::vector<float> pointsOf (const FFTDisplay& display)
    {
        std::vector<float> xs;
        for (int i = 0; i < display.getNumPoints(); ++i)
            xs.push_back (display.getPointX (i));
        return xs;
    }

    TestEffect effect; // fonts are made while an effect exists
};

// A spectrum of n + 1 bins with a falling slope, ripple and a few peaks, in
// units where n × 200 is full scale.
std::vector<float> sampleSpectrum (long n, float gain, int firstPeak)
{
    std::vector<float> m ((size_t) n + 1);
    const auto fullScale = (float) n * 200.0f;
    for (long b = 0; b <= n; ++b)
    {
        // Falls from 0.3 at bin 0 to 0.15 at bin 12 and on towards zero.
        const auto slope = 0.3f / (1.0f + (float) b / 12.0f);
        // Stays between 0.2 and 1.0, so the product never turns negative or reaches zero.
        const auto ripple = 0.6f + 0.4f * std::sin ((float) b * 0.37f) * std::sin ((float) b * 0.051f);
        m[(size_t) b] = fullScale * gain * slope * ripple * 0.02f;
    }
    // The peaks overwrite the slope at one to four times firstPeak, with a gain of 1 at 0, 3, 4.8
    // and 6 dB down. Four times firstPeak must not exceed n, or the last write falls outside the
    // vector.
    for (int k = 0; k < 4; ++k)
        m[(size_t) (firstPeak * (k + 1))] = fullScale * gain / (float) (k + 1);
    return m;
}
} // namespace

TEST_F (FFTDisplayTest, LevelsSpanNinetySixDecibelsOverTheHeightAndEachColumnTakesBothEndsOfItsBins)
{
    // Ten columns over ten bins: column x covers bins x and x + 1. A height of
    // 192 makes the level 2 pixels per decibel.
    struct Case
    {
        const char* what;
        float v; // the spike's magnitude as a fraction of full scale
        float level;
    };
    const float h = 192.0f;
    // Magnitudes count as powers, so a tenth is 10 dB down, not 20: at 2 pixels per decibel its
    // level is 20. In the same way 10 to the power -9.6 is exactly 96 dB down, the bottom edge.
    const Case cases[] = {
        { "full scale at the top", 1.0f, 0.0f },
        { "96 dB down at the bottom", std::pow (10.0f, -9.6f), h },
        { "10 dB down", 0.1f, 20.0f },
        { "a negative magnitude counts by its size", -0.1f, 20.0f },
        { "above full scale is held at the top", 10.0f, 0.0f },
        { "below 96 dB is held at the bottom", 1e-12f, h },
        { "zero at the bottom", 0.0f, h },
        { "an infinite magnitude at the top", INFINITY, 0.0f },
        { "a NaN magnitude counts as none", NAN, h },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        FFTDisplay display;
        layOut (display, 10, (int) h);
        std::vector<float> m (11, 0.0f);
        // With n = 10 full scale is 2000, so a v of 0.1 stores 200.
        m[5] = c.v * 10.0f * 200.0f;
        display.setSpectrum (m.data(), 10);
        ASSERT_EQ (display.getNumPoints(), 10);
        EXPECT_EQ (display.getMode(), 1);
        for (int x = 0; x < 10; ++x)
        {
            EXPECT_EQ (display.getPointX (x), (float) x);
            // Bin 5 is the upper end of column 4 and the lower end of column 5, so both show the
            // spike. The other columns see only zeros.
            const auto expected = (x == 4 || x == 5) ? c.level : h;
            EXPECT_NEAR (display.getLevel (0, x), expected, 1e-3f) << "column " << x;
        }
    }
}

TEST_F (FFTDisplayTest, TheLinearAxisHasAPointPerColumnAndTheLastReachesBinN)
{
    FFTDisplay display;
    layOut (display, 400, 100);
    // Bins 0 to n are read, both included, so a buffer holds n + 1 values. Here a column spans 512
    // / 400 = 1.28 bins: column 399 ends at bin 512, the spike, while column 398 ends at 399 ×
    // 1.28 = 510.72 and must miss it.
    std::vector<float> m (513, 0.0f);
    m[512] = 512.0f * 200.0f;
    display.setSpectrum (m.data(), 512);
    ASSERT_EQ (display.getNumPoints(), 400);
    EXPECT_EQ (display.getPointX (399), 399.0f);
    EXPECT_EQ (display.getLevel (0, 399), 0.0f);
    EXPECT_EQ (display.getLevel (0, 398), 100.0f);
}

TEST_F (FFTDisplayTest, TheLogarithmicAxisMakesAPointOnlyWhereBothEndsOfItsBinsMoveOn)
{
    struct Case
    {
        const char* what;
        int width;
        float octaves;
        long n;
        std::vector<float> xs;
    };
    // In the second case column x starts at bin 16 × 2^((x - 20) / 2), rounded down: 12 gives 1,
    // 14 gives 2, 16 gives 4 and 17 gives 5. From 16 on, both ends move with each column, so none
    // is skipped.
    const Case cases[] = {
        // Column x covers bins 2^x to 2^(x + 1).
        { "an octave per column", 10, 10.0f, 1024, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 } },
        // Columns 1 to 11 share bin 0 with column 0, and 11 (bins 0 to 1), 13
        // (1 to 2) and 15 (2 to 4) keep one end of the point before them.
        { "half an octave per column over 16 bins", 20, 10.0f, 16, { 0, 12, 14, 16, 17, 18, 19 } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        FFTDisplay display;
        display.setNumOctaves (c.octaves);
        layOut (display, c.width, 96);
        // At a height of 96 the corner that switches the axis lies below y = 76, so this click is
        // inside it.
        SyntheticMouse::click (display, 5.0f, 91.0f);
        ASSERT_TRUE (display.isLogarithmic());
        std::vector<float> m ((size_t) c.n + 1, 0.0f);
        m[(size_t) c.n] = (float) c.n * 200.0f;
        display.setSpectrum (m.data(), c.n);
        EXPECT_EQ (pointsOf (display), c.xs);
        // Only the last point reaches the top bin.
        auto expected = std::vector<float> (c.xs.size(), 96.0f);
        expected.back() = 0.0f;
        EXPECT_EQ (levelsOf (display, 0), expected);
    }
}

TEST_F (FFTDisplayTest, TwoSpectraAreTwoCurvesOverTheSameColumns)
{
    FFTDisplay display;
    layOut (display, 10, 96);
    std::vector<float> a (11, 0.0f), b (11, 0.0f);
    // Full scale for ten bins is 2000, and at a height of 96 a decibel is one pixel. Bin 0 belongs
    // to column 0 alone and bin 10 to column 9 alone, so each curve leaves the bottom in a single
    // column.
    a[0] = 2000.0f;
    b[10] = 200.0f; // 10 dB down
    display.setSpectrum (a.data(), b.data(), 10);
    EXPECT_EQ (display.getMode(), 2);
    const auto first = levelsOf (display, 0), second = levelsOf (display, 1);
    ASSERT_EQ (first.size(), 10u);
    ASSERT_EQ (second.size(), 10u);
    for (size_t x = 0; x < 10; ++x)
    {
        EXPECT_NEAR (first[x], x == 0 ? 0.0f : 96.0f, 1e-4f) << "column " << x;
        EXPECT_NEAR (second[x], x == 9 ? 10.0f : 96.0f, 1e-4f) << "column " << x;
    }
    display.setSpectrum (a.data(), 10);
    EXPECT_EQ (display.getMode(), 1);
}

TEST_F (FFTDisplayTest, OneSpectrumIsDrawnInTheCurveColourAndTwoInLightGreenAndLightCoral)
{
    // Flat spectra whose levels, 10.5 and 40.5 pixels down, put each line on one pixel row.
    const auto magnitudeAt = [] (float level) { return 10.0f * 200.0f * std::pow (10.0f, -level / 10.0f); };
    // The lambda turns a level back into a magnitude at one pixel per decibel: 10.5 gives 2000 ×
    // 10^-1.05, about 178. The half pixel centres the line on row 10 instead of spreading it over
    // two rows.
    const std::vector<float> a (11, magnitudeAt (10.5f)), b (11, magnitudeAt (40.5f));
    // Smoothing of the line may mix in some background, so each channel may differ by up to 8. The
    // channels are widened to int before the subtraction, so a negative difference does not wrap.
    const auto near = [] (juce::Colour seen, juce::Colour expected)
    {
        return std::abs (seen.getRed() - expected.getRed()) <= 8 &&
            std::abs (seen.getGreen() - expected.getGreen()) <= 8 &&
            std::abs (seen.getBlue() - expected.getBlue()) <= 8;
    };

    FFTDisplay display;
    layOut (display, 10, 96);
    display.setSpectrum (a.data(), 10);
    auto image = display.createComponentSnapshot (display.getLocalBounds());
    EXPECT_TRUE (near (image.getPixelAt (5, 10), juce::Colour (127, 175, 255)));
    // Row 30 is well away from both lines, so black here shows that the area under a curve is not
    // filled.
    EXPECT_EQ (image.getPixelAt (5, 30), juce::Colours::black);

    display.setSpectrum (a.data(), b.data(), 10);
    image = display.createComponentSnapshot (display.getLocalBounds());
    EXPECT_TRUE (near (image.getPixelAt (5, 10), juce::Colours::lightgreen));
    EXPECT_TRUE (near (image.getPixelAt (5, 40), juce::Colours::lightcoral));
    EXPECT_EQ (image.getPixelAt (5, 30), juce::Colours::black);
}

TEST_F (FFTDisplayTest, ASpectrumOfLessThanOneBinChangesNothing)
{
    // Room before and after the pointer, so that reads outside it would not crash but show.
    std::vector<float> buffer (64, 5000.0f);
    const float* m = buffer.data() + 32;
    for (const long n : { 0L, -1L, -5L })
    {
        SCOPED_TRACE (n);
        FFTDisplay display;
        layOut (display, 10, 96);
        std::vector<float> a (11, 20.0f), b (11, 2.0f); // 20 and 30 dB down
        display.setSpectrum (a.data(), b.data(), 10);
        const auto first = levelsOf (display, 0);
        const auto second = levelsOf (display, 1);
        ASSERT_NEAR (first[3], 20.0f, 1e-4f);

        // Attached after the valid spectra, so that only repaints from the refused ones are
        // counted.
        RepaintCounter repaints (display);
        display.setSpectrum (m, n);
        display.setSpectrum (m, m, n);
        // The one-spectrum call would have set mode 1, so a 2 shows that it gave up before
        // changing anything.
        EXPECT_EQ (display.getMode(), 2);
        EXPECT_EQ (display.getNumPoints(), 10);
        EXPECT_EQ (levelsOf (display, 0), first);
        EXPECT_EQ (levelsOf (display, 1), second);
        EXPECT_EQ (repaints.count(), 0);
    }
}

TEST_F (FFTDisplayTest, AClickOnTheLabelCornerSwitchesTheAxis)
{
    struct Case
    {
        float x, y;
        bool switches;
    };
    const float h = 100.0f;
    // The corner is 20 pixels each way and its inner edges are outside it: x = 19 and y = 81
    // switch, x = 20 and y = 80 do not.
    const Case cases[] = {
        { 5.0f, h - 5.0f, true },   { 19.0f, h - 1.0f, true },  { 0.0f, h - 19.0f, true },
        { 20.0f, h - 5.0f, false }, { 5.0f, h - 20.0f, false }, { 200.0f, 50.0f, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y));
        FFTDisplay display;
        layOut (display, 400, (int) h);
        const auto lin = display.createComponentSnapshot ({ 0, 80, 24, 20 });
        SyntheticMouse::click (display, c.x, c.y);
        EXPECT_EQ (display.isLogarithmic(), c.switches);
        const auto after = display.createComponentSnapshot ({ 0, 80, 24, 20 });
        // The label has to change along with the state, so one differing pixel in its area is
        // enough, and none may differ when the click missed.
        bool labelChanged = false;
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 24; ++x)
                labelChanged = labelChanged || lin.getPixelAt (x, y) != after.getPixelAt (x, y);
        EXPECT_EQ (labelChanged, c.switches);
        EXPECT_TRUE (hasInk (lin)); // "Lin" is drawn
    }

    FFTDisplay hidden;
    // Turning the switch off takes away both the label and the click: the same corner then does
    // nothing.
    hidden.showAxisSwitch = false;
    layOut (hidden, 400, 100);
    SyntheticMouse::click (hidden, 5.0f, 95.0f);
    EXPECT_FALSE (hidden.isLogarithmic());
    EXPECT_FALSE (hasInk (hidden.createComponentSnapshot ({ 0, 80, 24, 20 })));
}

TEST_F (FFTDisplayTest, FrequenciesAndColumnsConvertOnBothAxes)
{
    FFTDisplay display;
    layOut (display, 400, 100);
    // On the linear axis a frequency is the fraction of the width, here 100 / 400.
    EXPECT_FLOAT_EQ (display.displayToFrequency (100.0f), 0.25f);
    EXPECT_FLOAT_EQ (display.frequencyToDisplay (0.25f), 100.0f);
    EXPECT_FLOAT_EQ (display.frequencyToDisplayNorm (0.25f), 0.25f);

    SyntheticMouse::click (display, 5.0f, 95.0f);
    ASSERT_TRUE (display.isLogarithmic());
    // On the logarithmic axis column x stands for 2^(-octaves × (1 - x / width)). With the default
    // ten octaves the left edge is 2^-10 = 1/1024 and the middle 2^-5 = 1/32.
    EXPECT_FLOAT_EQ (display.displayToFrequency (400.0f), 1.0f);
    EXPECT_FLOAT_EQ (display.displayToFrequency (0.0f), 1.0f / 1024.0f);
    EXPECT_FLOAT_EQ (display.displayToFrequency (200.0f), 1.0f / 32.0f);
    EXPECT_FLOAT_EQ (display.frequencyToDisplay (1.0f / 32.0f), 200.0f);
    EXPECT_FLOAT_EQ (display.frequencyToDisplayNorm (1.0f / 32.0f), 0.5f);

    // The conversions follow at once, without a new layout or spectrum: the middle is now 2^-4 =
    // 1/16.
    display.setNumOctaves (8.0f);
    EXPECT_FLOAT_EQ (display.displayToFrequency (0.0f), 1.0f / 256.0f);
    EXPECT_FLOAT_EQ (display.frequencyToDisplay (1.0f / 16.0f), 200.0f);
}

TEST_F (FFTDisplayTest, AResizeClearsTheLevelsGrowsTheArraysAndHoldsRepaintsFor200Ms)
{
    FFTDisplay display;
    EXPECT_EQ (display.getPointCapacity(), 16384u);
    layOut (display, 10, 96);
    std::vector<float> m (11, 20.0f);
    display.setSpectrum (m.data(), 10);

    RepaintCounter repaints (display);
    display.setBounds (0, 0, 20000, 96);
    // The arrays grow during the resize itself, before a spectrum for the new width arrives, so
    // setSpectrum finds room for a point in each of the 20000 columns.
    EXPECT_EQ (display.getPointCapacity(), 20000u);
    EXPECT_TRUE (display.isResizing());
    EXPECT_TRUE (display.isTimerRunning());
    EXPECT_EQ (display.getTimerInterval(), 200);
    // The ten old points remain until the next spectrum, but their levels are already cleared.
    EXPECT_EQ (levelsOf (display, 0), std::vector<float> (10, 0.0f));

    repaints.reset();
    display.setSpectrum (m.data(), 10);
    EXPECT_EQ (repaints.count(), 0);
    // While resizing, the points are still rebuilt for the new width; only the repaint is held
    // back.
    EXPECT_EQ (display.getNumPoints(), 20000);

    display.timerCallback();
    EXPECT_FALSE (display.isResizing());
    EXPECT_FALSE (display.isTimerRunning());
    display.setSpectrum (m.data(), 10);
    EXPECT_EQ (repaints.count(), 1);
}

TEST_F (FFTDisplayTest, OnlyASpectrumThatChangesTheCurvesRepaints)
{
    FFTDisplay display;
    layOut (display, 40, 96);
    std::vector<float> a (11, 20.0f), b (11, 2.0f), silence (11, 0.0f);
    RepaintCounter repaints (display);
    struct Case
    {
        const char* name;
        std::function<void()> send;
        bool repaints;
    };
    // The cases run in order on one display, and each expectation depends on the curves that the
    // case before it left behind.
    const std::vector<Case> cases = {
        { "a first spectrum", [&] { display.setSpectrum (a.data(), 10); }, true },
        { "the same again", [&] { display.setSpectrum (a.data(), 10); }, false },
        { "silence", [&] { display.setSpectrum (silence.data(), 10); }, true },
        { "silence again and again",
          [&]
          {
              for (int i = 0; i < 10; ++i)
                  display.setSpectrum (silence.data(), 10);
          },
          false },
        { "two spectra", [&] { display.setSpectrum (a.data(), b.data(), 10); }, true },
        { "the same two", [&] { display.setSpectrum (a.data(), b.data(), 10); }, false },
        { "a new second spectrum", [&] { display.setSpectrum (a.data(), a.data(), 10); }, true },
        { "back to one", [&] { display.setSpectrum (a.data(), 10); }, true },
        { "the loudest bin moves",
          [&]
          {
              // The lambda holds a by reference, so this edit stays for later calls. Bin 7 rises
              // from 20 to 10 dB down while all other bins stay, which must be enough for a
              // repaint.
              a[7] = 200.0f;
              display.setSpectrum (a.data(), 10);
          },
          true },
    };
    for (const auto& c : cases)
    {
        repaints.reset();
        c.send();
        EXPECT_EQ (repaints.count() > 0, c.repaints) << c.name;
    }

    // What was built while resizing is shown by the next spectrum, the same or not.
    display.setBounds (0, 0, 50, 96);
    ASSERT_TRUE (display.isResizing());
    display.setSpectrum (b.data(), 10);
    // Ends the resize with b built but not yet painted, so comparing the levels alone would
    // wrongly find nothing to show.
    display.timerCallback();
    repaints.reset();
    display.setSpectrum (b.data(), 10);
    EXPECT_GT (repaints.count(), 0);
    repaints.reset();
    display.setSpectrum (b.data(), 10);
    EXPECT_EQ (repaints.count(), 0);
}

TEST_F (FFTDisplayTest, ABackgroundPictureIsDrawnAtTheDisplaysSize)
{
    FFTDisplay display;
    layOut (display, 40, 40);
    juce::Image picture (juce::Image::RGB, 8, 8, false);
    picture.clear (picture.getBounds(), juce::Colours::darkblue);
    display.setImage (picture);
    // The picture is only 8 x 8, so dark blue at (30, 20) shows that it was stretched over the
    // display.
    EXPECT_EQ (display.createComponentSnapshot (display.getLocalBounds()).getPixelAt (30, 20), juce::Colours::darkblue);
    // The picture is not set again, so the display has to fit it to the new width by itself: x =
    // 70 lay outside the old one.
    layOut (display, 80, 40);
    EXPECT_EQ (display.createComponentSnapshot (display.getLocalBounds()).getPixelAt (70, 20), juce::Colours::darkblue);
}

TEST_F (FFTDisplayTest, Snapshots)
{
    const long n = 1024;
    const auto a = sampleSpectrum (n, 1.0f, 40);
    // A gain of 0.05 puts the strongest peak of this spectrum 13 dB down, and its peaks at bins
    // 110, 220, 330 and 440 keep clear of those of a, which end at 160.
    const auto b = sampleSpectrum (n, 0.05f, 110);
    // Two sizes, one or two curves and two axes make eight pictures.
    for (const auto scale : { 1, 2 })
        for (const auto mode : { 1, 2 })
            for (const auto logarithmic : { false, true })
            {
                FFTDisplay display;
                layOut (display, 400 * scale, 100 * scale);
                // The axis is chosen before the spectrum is set, so the points are built for it.
                // The click is measured from the bottom edge and so hits the corner at both sizes.
                if (logarithmic)
                    SyntheticMouse::click (display, 5.0f, (float) display.getHeight() - 5.0f);
                if (mode == 1)
                    display.setSpectrum (a.data(), n);
                else
                    display.setSpectrum (a.data(), b.data(), n);
                // The name carries all three choices, as in FFTDisplay_800x200_two_log, so no
                // picture shares a name with another.
                const auto name = "FFTDisplay_" + juce::String (400 * scale) + "x" + juce::String (100 * scale) +
                    (mode == 1 ? "_one" : "_two") + (logarithmic ? "_log" : "_lin");
                EXPECT_TRUE (hasInk (display.createComponentSnapshot (display.getLocalBounds())));
                writeSnapshot (display, "widgets", name);
            }
}
} // namespace olv
