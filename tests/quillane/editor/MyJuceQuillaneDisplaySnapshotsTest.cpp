// PNG snapshots of the display alone, with a generated trail, in software.
#include "quillane/editor/MyJuceQuillaneDisplay.h"

#include "tests/support/Snapshots.h"
#include "tests/support/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace olv
{
namespace
{
constexpr long kBins = 4096;
constexpr double kRate = 44100.0;

// A harmonic tone whose fundamental glides up over the trail, its harmonics
// falling 6 dB per octave, over a faint noise floor. Powers already scaled the
// way the display scales them.
void fillTone (std::vector<float>& spectrum, int step, int steps, juce::Random& noise)
{
    const float scale = 12.0f / std::pow ((float) kBins, 1.85f);
    const double fundamental = 180.0 * std::pow (2.0, 1.5 * step / (double) steps);
    std::fill (spectrum.begin(), spectrum.end(), 0.0f);
    for (long k = 0; k < kBins; ++k)
        spectrum[(size_t) (2 * k)] = 2.0e-6f * noise.nextFloat() / scale;
    for (int h = 1; h * fundamental < kRate / 2.0; ++h)
    {
        const long k = (long) (h * fundamental * 2.0 * kBins / kRate + 0.5);
        if (k < kBins)
            spectrum[(size_t) (2 * k)] = 0.6f / (float) (h * h) / scale;
    }
}

// What the user sees after a few seconds of sound: ball shown at a shift and scale.
void runTrail (MyJuceQuillaneDisplay& display, bool frozen)
{
    display.setFrozen (frozen);
    display.setXValue (0.62f);
    display.setYValue (0.35f);
    juce::Random noise (20261216);
    std::vector<float> spectrum ((size_t) (2 * kBins));
    juce::Image scratch (juce::Image::ARGB, display.getWidth(), display.getHeight(), true, juce::SoftwareImageType());
    constexpr int steps = 48;
    for (int step = 0; step < steps; ++step)
    {
        fillTone (spectrum, step, steps, noise);
        display.incColorIndice(); // each spectrum stands for a snapshot
        display.SetSpectrum (spectrum.data(), kBins);
        if (step == steps - 12)
            SyntheticMouse::enter (display);
        for (int repaint = 0; repaint < 2; ++repaint)
        {
            juce::Graphics g (scratch);
            display.paint (g);
        }
    }
}

TEST (DisplaySnapshots, AtThePanelsSizesFrozenAndNot)
{
    struct Case
    {
        const char* name;
        int w, h;
        bool frozen;
    };
    // 371 × 215 is its place at the panel's 560 × 420; then twice that, and 600 × 400.
    for (const Case c : { Case { "QuillaneDisplay_371x215", 371, 215, false },
                          Case { "QuillaneDisplay_371x215_frozen", 371, 215, true },
                          Case { "QuillaneDisplay_742x430", 742, 430, false },
                          Case { "QuillaneDisplay_742x430_frozen", 742, 430, true },
                          Case { "QuillaneDisplay_600x400", 600, 400, false },
                          Case { "QuillaneDisplay_600x400_frozen", 600, 400, true } })
    {
        MyJuceQuillaneDisplay display;
        display.setBounds (6, 28, c.w, c.h);
        runTrail (display, c.frozen);
        const auto file = writeSnapshot (display, "quillane", c.name);
        const auto image = juce::ImageFileFormat::loadFrom (file);
        ASSERT_TRUE (image.isValid()) << c.name;
        EXPECT_EQ (image.getWidth(), c.w);
        EXPECT_EQ (image.getHeight(), c.h);
        EXPECT_TRUE (hasInk (image)) << c.name;
    }
}
} // namespace
} // namespace olv
