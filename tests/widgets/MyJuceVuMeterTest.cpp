/*
 * Draws meters offscreen and checks their pixels, stored values and repaint counts. The usual path
 * is bounds, then a picture, then level and peak, then a snapshot read back pixel by pixel. The
 * level and peak checks rest on three colours that can't be mistaken for one another: lime where
 * the picture shows, black where it is masked, pure red for the peak. Every test builds its own
 * meter, and the last one only writes images.
 */
#include "widgets/MyJuceVuMeter.h"

#include "tests/support/RepaintCounter.h"
#include "tests/support/Snapshots.h"

#include <gtest/gtest.h>

namespace olv
{
namespace
{
// Lime has no red in it, which lets redestOutside report 0 for a picture without a peak line.
const juce::Colour lit = juce::Colours::lime;

juce::Image solidPicture (int w, int h)
{
    // Not cleared on creation, because the next line sets every pixel.
    juce::Image image (juce::Image::RGB, w, h, false);
    image.clear (image.getBounds(), lit);
    return image;
}

// The lit meter as a panel would give it: bars from green at the bottom to red at the top.
juce::Image barPicture (int w, int h)
{
    // Cleared, unlike the solid picture, because the bars leave gaps that are not painted.
    juce::Image image (juce::Image::RGB, w, h, true);
    juce::Graphics g (image);
    for (int y = 0; y < h; y += 4)
    {
        // Height of this bar's top as a share of the whole. With h = 100, y = 12 gives 0.88 and
        // red, y = 16 gives 0.84 and yellow, y = 44 gives 0.56 and lime.
        const auto height = 1.0f - (float) y / (float) h;
        g.setColour (height > 0.85f ? juce::Colours::red : height > 0.6f ? juce::Colours::yellow : lit);
        g.fillRect (1, y + 1, w - 2, 3);
    }
    return image;
}

juce::Image pictureOf (MyJuceVuMeter& meter)
{
    return meter.createComponentSnapshot (meter.getLocalBounds());
}

// The highest red value outside the area. An empty area contains no point, so then the whole image
// is searched.
int redestOutside (const juce::Image& image, juce::Rectangle<int> area)
{
    int red = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (! area.contains (x, y))
                red = std::max (red, (int) image.getPixelAt (x, y).getRed());
    return red;
}
} // namespace

TEST (MyJuceVuMeter, StartsAtLevelZeroWithoutAPeakAndLiesOrStandsByItsSize)
{
    MyJuceVuMeter meter ("vu");
    EXPECT_EQ (meter.getLevel(), 0.0f);
    EXPECT_EQ (meter.getPeak(), -1.0f);
    EXPECT_FALSE (meter.getWantsKeyboardFocus());
    EXPECT_FALSE (meter.keyPressed (juce::KeyPress ('a')));

    meter.setBounds (0, 0, 10, 100);
    EXPECT_TRUE (meter.isVertical());
    meter.setBounds (0, 0, 100, 10);
    EXPECT_FALSE (meter.isVertical());
    // A square counts as lying: the height has to exceed the width to stand.
    meter.setBounds (0, 0, 30, 30);
    EXPECT_FALSE (meter.isVertical());
    // JUCE's own layout moves it through a Component pointer.
    static_cast<juce::Component&> (meter).setBounds (0, 0, 10, 100);
    EXPECT_TRUE (meter.isVertical());
    EXPECT_EQ (pictureOf (meter).getPixelAt (4, 50), juce::Colours::black); // level 0: all masked
}

TEST (MyJuceVuMeter, MasksAboveOrRightOfTheLevelAndMarksThePeakInRed)
{
    struct Probe
    {
        int x, y;
        bool isLit;
    };
    struct Case
    {
        const char* what;
        int w, h;
        float level, peak;
        std::vector<Probe> probes;
        juce::Rectangle<int> peakArea; // the row or column of pure red; empty: no red anywhere
    };
    // For a length of 100, level 0.25 shows rows 75 to 99 standing or columns 0 to 24 lying, and
    // the probes keep a little clear of that edge. A standing peak of 0.5 is row 100 - 50 = 50; a
    // lying peak of 1 is expected on the last column, 99, not past it. Both -1 and -2 mean no peak
    // line.
    const Case cases[] = {
        // Standing: the bottom quarter shows; the mask leaves the last column.
        { "standing",
          10,
          100,
          0.25f,
          0.5f,
          { { 4, 10, false }, { 4, 73, false }, { 4, 76, true }, { 4, 99, true }, { 9, 10, true } },
          { 0, 50, 10, 1 } },
        { "standing without a peak", 10, 100, 0.25f, -1.0f, { { 4, 76, true }, { 4, 50, false } }, {} },
        { "standing, peak at the top", 10, 100, 1.0f, 1.0f, { { 4, 1, true }, { 4, 99, true } }, { 0, 0, 10, 1 } },
        // Lying: the left quarter shows; the mask leaves the last row.
        { "lying",
          100,
          10,
          0.25f,
          0.75f,
          { { 10, 4, true }, { 23, 4, true }, { 27, 4, false }, { 60, 9, true } },
          { 75, 0, 1, 10 } },
        { "lying, peak at the right edge",
          100,
          10,
          0.5f,
          1.0f,
          { { 40, 4, true }, { 60, 4, false } },
          { 99, 0, 1, 10 } },
        { "lying at level 1", 100, 10, 1.0f, -2.0f, { { 0, 0, true }, { 99, 8, true } }, {} },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        MyJuceVuMeter meter ("vu");
        meter.setBounds (0, 0, c.w, c.h);
        meter.setImage (solidPicture (c.w, c.h));
        meter.setValues (c.level, c.peak);
        const auto image = pictureOf (meter);
        for (const auto& p : c.probes)
            EXPECT_EQ (image.getPixelAt (p.x, p.y), p.isLit ? lit : juce::Colours::black) << p.x << ", " << p.y;

        // Lit is lime and masked is black: any red is the peak line.
        EXPECT_EQ (redestOutside (image, c.peakArea), 0);
        for (int y = c.peakArea.getY(); y < c.peakArea.getBottom(); ++y)
            for (int x = c.peakArea.getX(); x < c.peakArea.getRight(); ++x)
                EXPECT_EQ (image.getPixelAt (x, y), juce::Colours::red) << x << ", " << y;
    }
}

TEST (MyJuceVuMeter, APictureGivenAfterTheBoundsIsScaledToTheMeter)
{
    MyJuceVuMeter meter ("vu");
    meter.setBounds (0, 0, 10, 100);
    // Half the meter's size each way. Point (7, 90) lies outside an unscaled 5 x 50 picture but
    // inside the lit rows from 75 down, so it is lime only if the picture was stretched.
    meter.setImage (solidPicture (5, 50));
    meter.setValues (0.25f, -1.0f);
    EXPECT_EQ (pictureOf (meter).getPixelAt (7, 90), lit);
}

TEST (MyJuceVuMeter, UnchangedValuesRepaintNothing)
{
    MyJuceVuMeter meter ("vu");
    meter.setBounds (0, 0, 10, 100);
    RepaintCounter repaints (meter);
    // A new meter starts with these values, so even the first call is no change. Further down peak
    // and level are each changed alone, and either costs exactly one repaint.
    meter.setValues (0.0f, -1.0f);
    EXPECT_EQ (repaints.count(), 0);
    meter.setValues (0.25f, 0.5f);
    EXPECT_EQ (repaints.count(), 1);
    meter.setValues (0.25f, 0.5f);
    EXPECT_EQ (repaints.count(), 1);
    meter.setValues (0.25f, 0.6f);
    EXPECT_EQ (repaints.count(), 2);
    meter.setValues (0.3f, 0.6f);
    EXPECT_EQ (repaints.count(), 3);
}

TEST (MyJuceVuMeter, TheHighlightOutlinesTheMeter)
{
    MyJuceVuMeter meter ("vu");
    meter.setBounds (0, 0, 10, 100);
    meter.SetControlHighliteInfo (true, 3);
    EXPECT_EQ (pictureOf (meter).getPixelAt (0, 50), juce::Colours::yellow);
    short on = 0, colour = 0;
    ASSERT_TRUE (meter.GetControlHighliteInfo (&on, &colour));
    EXPECT_EQ (colour, 3);
}

TEST (MyJuceVuMeter, Snapshots)
{
    for (const auto scale : { 1, 2 })
    {
        MyJuceVuMeter meter ("vu");
        // The picture comes before the bounds here, the reverse of the tests above; at scale 2 it
        // has to be stretched from 10 x 100 to 20 x 200.
        meter.setImage (barPicture (10, 100));
        meter.setBounds (0, 0, 10 * scale, 100 * scale);
        meter.setValues (0.7f, 0.9f);
        writeSnapshot (meter, "widgets",
                       "MyJuceVuMeter_" + juce::String (10 * scale) + "x" + juce::String (100 * scale) +
                           "_level70_peak90");
    }
}
} // namespace olv
