// The display fed from a real processor, painted in software (no context).
#include "quillane/editor/MyJuceQuillaneDisplay.h"

#include "tests/quillane/QuillaneTestRig.h"
#include "tests/support/Snapshots.h"
#include "widgets/KitOpenGL.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace olv
{
namespace
{
// The column whose bins hold frequency f at `count` bins (f · 2 · count / rate).
int columnOf (double f, long count)
{
    const double bin = f * 2.0 * (double) count / QuillaneTest::kRate;
    return (int) (bin * MyJuceQuillaneDisplay::kNumColumns / (double) count);
}

// The highest row with ink in column x of a painted image, or its height; the
// pad's 1-pixel outline does not count.
int topOfInk (const juce::Image& image, int x)
{
    for (int y = 1; y < image.getHeight() - 1; ++y)
    {
        const auto c = image.getPixelAt (x, y);
        if (c.getRed() + c.getGreen() + c.getBlue() > 12)
            return y;
    }
    return image.getHeight();
}

TEST (DisplayFedByTheProcessor, DrawsTheSignalsPartialsWithoutAContext)
{
    QuillaneTest::Rig rig (4, 512, true); // 2048 bins
    MyJuceQuillaneDisplay display;
    display.setBounds (0, 0, MyJuceQuillaneDisplay::kTrailSize, MyJuceQuillaneDisplay::kTrailSize);

    juce::Image shown (juce::Image::ARGB, display.getWidth(), display.getHeight(), true, juce::SoftwareImageType());
    int spectra = 0, paints = 0;
    long count = 0;
    for (int block = 0; block < 120; ++block)
    {
        rig.run (1);
        float* spectrum = nullptr;
        if (rig.fx->GetSpectrum (&count, &spectrum))
        {
            display.SetSpectrum (spectrum, count);
            ++spectra;
        }
        if (block % 4 == 3) // a repaint every 80 ms or so of audio
        {
            juce::Graphics g (shown);
            display.paint (g);
            ++paints;
        }
    }
    ASSERT_EQ (count, 2048);
    ASSERT_GT (spectra, 10);
    EXPECT_TRUE (hasInk (shown)) << "the display area is not all black after " << paints << " repaints";

    // The two channels' partials: 1931 and 2711 Hz and 2.37 times each.
    const std::vector<double> partials { 1931.0, 2711.0, 2.37 * 1931.0, 2.37 * 2711.0 };
    float loudestElsewhere = 0.0f;
    for (int i = 0; i < MyJuceQuillaneDisplay::kNumColumns - 1; ++i)
    {
        const bool nearPartial = std::any_of (partials.begin(), partials.end(),
                                              [&] (double f) { return std::abs (i - columnOf (f, count)) <= 3; });
        if (! nearPartial)
            loudestElsewhere =
                std::max (loudestElsewhere, (float) MyJuceQuillaneDisplay::kTrailSize - display.getLevel (i));
    }
    writeSnapshot (display, "quillane", "QuillaneDisplay_processedAudio");
    for (const double f : partials)
    {
        const int column = columnOf (f, count);
        float level = (float) MyJuceQuillaneDisplay::kTrailSize;
        for (int i = column - 1; i <= column + 1; ++i)
            level = std::min (level, display.getLevel (i));
        const float height = (float) MyJuceQuillaneDisplay::kTrailSize - level;
        EXPECT_GT (height, loudestElsewhere + 100.0f) << f << " Hz, column " << column;
        // The painted curve stands there too: the picture is drawn 1:1 here.
        const int x = display.getColumn (column);
        EXPECT_LE (topOfInk (shown, x), (int) level + 6) << f << " Hz at x " << x;
        EXPECT_LT (topOfInk (shown, x), topOfInk (shown, display.getColumn (300))) << f << " Hz";
    }
}

// The context is the pad's, reached here for the check only.
struct ContextProbe : MyJuceQuillaneDisplay
{
    using MyJuceQuillaneDisplay::getOpenGLContext;
};

TEST (DisplayContext, IsAttachedThroughTheKitOnlyWhileAttachmentIsOn)
{
    {
        ContextProbe display;
        EXPECT_EQ (display.getOpenGLContext().getTargetComponent(), nullptr) << "tests paint in software";
    }
    KitOpenGL::setAttachmentEnabled (true);
    {
        ContextProbe display;
        display.setBounds (6, 28, 371, 215);
        EXPECT_EQ (display.getOpenGLContext().getTargetComponent(), &display);
    } // destroyed attached: the trail goes first, then the context
    KitOpenGL::setAttachmentEnabled (false);
}
} // namespace
} // namespace olv
