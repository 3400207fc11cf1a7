/*
 * Drives the display with hand-built spectra and checks its column levels, curve image, trail
 * image, colours, ball and timer. A spectrum goes in through SetSpectrum and sets the levels and
 * the curve, and a paint then stamps that curve on the trail. Paints stand for time here: each one
 * shifts and darkens the trail and moves the ball's opacity one step, so the number and order of
 * paintOnce calls decide what a test sees. Setting the bounds drops the curve but keeps the trail,
 * which several tests use to watch old pixels alone. Ticks are made by calling timerCallback
 * directly.
 */
#include "quillane/editor/MyJuceQuillaneDisplay.h"

#include "tests/support/RepaintCounter.h"
#include "tests/support/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace olv
{
namespace
{
constexpr int kSize = MyJuceQuillaneDisplay::kTrailSize;
// Levels are y coordinates that grow downwards: 0 is full scale and 512 is silence, one past the
// last pixel row, 511.
constexpr float kBottom = (float) kSize;

// A spectrum in the processor's display layout: bin k's power at element 2k.
struct Spectrum
{
    // Two floats per bin, so element 2k exists for each k below n. The odd elements stay at zero.
    explicit Spectrum (long n)
        : count (n)
        , data ((size_t) (2 * n), 0.0f)
    {
    }
    // The display scales powers by 12 / count^1.85; `scaled` is the power after it.
    void setScaled (long k, float scaled) { data[(size_t) (2 * k)] = scaled / scale(); }
    // Stores the power undivided, for the NaN, negative and infinite cases.
    void setRaw (long k, float power) { data[(size_t) (2 * k)] = power; }
    // The same scaled power in each bin gives a flat curve, for example at row 256 for 10^-3.
    void fill (float scaled)
    {
        for (long k = 0; k < count; ++k)
            setScaled (k, scaled);
    }
    // At 8192 bins, 8192^1.85 is 2^24.05 or about 1.74e7, so the scale is about 6.9e-7 and a
    // scaled power of 1 is stored as about 1.45e6.
    float scale() const { return 12.0f / std::pow ((float) count, 1.85f); }

    long count;
    std::vector<float> data;
};

// One repaint the way the display's own paint runs it without a context.
juce::Image paintOnce (MyJuceQuillaneDisplay& display)
{
    // A software image keeps its pixels in main memory, so the tests can read them back without a
    // context. It starts transparent, so its ink comes from this one paint.
    juce::Image image (juce::Image::ARGB, display.getWidth(), display.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    display.paint (g);
    return image;
}

// The sum of the three channels, 0 to 765. Alpha is left out, so opaque black counts as 0.
int brightness (juce::Colour c)
{
    return c.getRed() + c.getGreen() + c.getBlue();
}

// What one repaint's darkening does to a channel: black at 10/255 over it.
int faded (int channel)
{
    // Integer division rounds down: 255 becomes 245 and 10 becomes 9. The checks allow a
    // difference of 1 because the renderer may round the other way.
    return channel * (255 - 10) / 255;
}

// Gives each test a fresh display as large as its trail, so a trail pixel and a component pixel
// have the same coordinates.
struct DisplayTest : ::testing::Test
{
    MyJuceQuillaneDisplay display;
    void SetUp() override { display.setBounds (0, 0, kSize, kSize); }
};

// The first step alone takes 42 pixels, while the 255 steps from column 256 to 511 share the last
// 123.
TEST_F (DisplayTest, ColumnsGiveLowFrequenciesTheMostRoom)
{
    struct Case
    {
        int column, x;
    };
    for (const Case c : { Case { 0, 0 }, Case { 1, 42 }, Case { 256, 388 }, Case { 511, 511 } })
        EXPECT_EQ (display.getColumn (c.column), c.x) << "column " << c.column;
    // With more columns than pixels at the high end, neighbours can share an x, so the order is
    // checked as not falling rather than as rising.
    for (int i = 1; i < MyJuceQuillaneDisplay::kNumColumns; ++i)
        EXPECT_GE (display.getColumn (i), display.getColumn (i - 1)) << i;
}

// The level is -log10 (scaled power) / 6 of the height, held between 0 and 512. For 10^-3 that is
// 3 / 6 * 512 = 256.
TEST_F (DisplayTest, LevelsFollowTheLoudestBinOfEachColumnOver60Db)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Bin
    {
        long k;
        // The power after the display's scaling, except that NaN, negative and infinite values are
        // stored raw.
        float scaled;
    };
    struct Level
    {
        int column;
        float level;
    };
    // One spectrum, silent but for the listed bins, and the levels expected at chosen columns.
    struct Case
    {
        const char* name;
        long count;
        std::vector<Bin> bins;
        std::vector<Level> expected;
    };
    // At 8192 bins column i reads bins 16i to 16(i + 1), so bin 1600 shows in 99 and 100.
    const std::vector<Case> cases = {
        { "all zero: flat on the bottom edge", 8192, {}, { { 0, kBottom }, { 100, kBottom }, { 510, kBottom } } },
        { "scaled power 1 at the top",
          8192,
          { { 1600, 1.0f } },
          { { 98, kBottom }, { 99, 0.0f }, { 100, 0.0f }, { 101, kBottom } } },
        { "10^-3 halfway down", 8192, { { 1600, 1.0e-3f } }, { { 99, 256.0f }, { 100, 256.0f } } },
        { "10^-6 at the bottom, 60 dB down", 8192, { { 1600, 1.0e-6f } }, { { 100, kBottom } } },
        { "weaker stays at the bottom", 8192, { { 1600, 1.0e-9f } }, { { 100, kBottom } } },
        { "louder than full scale stays at the top", 8192, { { 1600, 100.0f } }, { { 100, 0.0f } } },
        { "the loudest bin of a column wins",
          8192,
          { { 1601, 1.0e-3f }, { 1605, 1.0f }, { 1610, 1.0e-6f } },
          { { 100, 0.0f } } },
        { "NaN and negative powers are silence",
          8192,
          { { 1600, nan }, { 1601, 1.0e-3f }, { 1602, -5.0f } },
          { { 99, kBottom }, { 100, 256.0f } } },
        { "an infinite power at the top", 8192, { { 1600, inf } }, { { 100, 0.0f } } },
        // Each of the 128 bins spans four columns, its borders shared: bin 10 shows in 39 to 43.
        { "128 bins: steps of four columns",
          128,
          { { 10, 1.0f } },
          { { 38, kBottom }, { 39, 0.0f }, { 40, 0.0f }, { 42, 0.0f }, { 43, 0.0f }, { 44, kBottom } } },
        { "65536 bins: column 510 reads up to bin 65408",
          65536,
          { { 65408, 1.0f }, { 65535, 1.0f } },
          { { 509, kBottom }, { 510, 0.0f }, { 511, kBottom } } },
    };
    // One display takes all the cases in turn, so each spectrum must replace the levels of the one
    // before, even when the bin count changes.
    for (const auto& c : cases)
    {
        Spectrum s (c.count);
        // Only NaN differs from itself, and it would pass the test for negative values unnoticed,
        // so it has its own check.
        for (const auto& b : c.bins)
            b.scaled != b.scaled || b.scaled < 0.0f || std::isinf (b.scaled) ? s.setRaw (b.k, b.scaled)
                                                                             : s.setScaled (b.k, b.scaled);
        display.SetSpectrum (s.data.data(), s.count);
        for (const auto& e : c.expected)
            EXPECT_NEAR (display.getLevel (e.column), e.level, 0.01f) << c.name << ", column " << e.column;
        // Column 511 has no bins of its own and stays at the bottom even when the last bin is at
        // full scale, as in the 65536-bin case.
        EXPECT_EQ (display.getLevel (511), kBottom) << c.name;
    }
}

TEST_F (DisplayTest, TheLastColumnAlwaysSitsAtTheBottom)
{
    // At 512 bins there is one bin per column, all at full scale, so the curve runs along the top
    // and drops to the bottom only at the last column.
    Spectrum s (512);
    s.fill (1.0f);
    display.SetSpectrum (s.data.data(), s.count);
    for (int i = 0; i < 511; ++i)
        ASSERT_NEAR (display.getLevel (i), 0.0f, 0.01f) << i;
    EXPECT_EQ (display.getLevel (511), kBottom);
    // The filled area closes along the bottom edge: the lowest row carries the fill.
    EXPECT_GT (display.getCurveImage().getPixelAt (511, 511).getAlpha(), 0);
}

// A null pointer, a zero count and a negative count are each ignored, and the last good spectrum
// stays on show.
TEST_F (DisplayTest, ANoSpectrumCallChangesNothing)
{
    Spectrum s (8192);
    s.setScaled (1600, 1.0e-3f);
    display.SetSpectrum (s.data.data(), s.count);
    // A juce::Image is a handle to shared pixels. Without createCopy the comparison below would
    // hold the curve against itself.
    const auto curve = display.getCurveImage().createCopy();
    display.SetSpectrum (nullptr, 8192);
    display.SetSpectrum (s.data.data(), 0);
    display.SetSpectrum (s.data.data(), -4);
    EXPECT_NEAR (display.getLevel (100), 256.0f, 0.01f);
    EXPECT_EQ (display.getCurveImage().getPixelAt (200, 255), curve.getPixelAt (200, 255));
}

// A silent curve lies at y 512, just below the image, so only the upper half of its 1-pixel stroke
// reaches row 511.
TEST_F (DisplayTest, AZeroSpectrumDrawsOnlyAlongTheBottomEdge)
{
    Spectrum s (4096);
    display.SetSpectrum (s.data.data(), s.count);
    const auto& curve = display.getCurveImage();
    // Rows 0 to 510 must be fully transparent. Sampling every seventh column keeps the pixel reads
    // few.
    for (int y = 0; y < kSize - 1; ++y)
        for (int x = 0; x < kSize; x += 7)
            ASSERT_EQ (curve.getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;
    EXPECT_GT (curve.getPixelAt (200, kSize - 1).getAlpha(), 0);
}

// An alpha of 0.2 is 0.2 * 255 = 51. The colours are read through the class, so no display is
// needed.
TEST (DisplayColours, AreTheFourVeilsOfAlphaPointTwo)
{
    struct Case
    {
        int index;
        juce::uint8 r, g, b;
    };
    for (const Case c :
         { Case { 0, 128, 128, 253 }, Case { 1, 64, 179, 64 }, Case { 2, 179, 102, 64 }, Case { 3, 89, 166, 243 } })
        EXPECT_EQ (MyJuceQuillaneDisplay::getStrokeColour (c.index), juce::Colour::fromRGBA (c.r, c.g, c.b, 51))
            << c.index;
}

// While running, the stroke is colour 3 whatever the index. While frozen it is the index itself,
// the steps modulo 3, so four steps give colour 1.
TEST_F (DisplayTest, TheStrokeCyclesOnlyWhileFrozen)
{
    struct Case
    {
        bool frozen;
        int steps;
        int colour;
    };
    // Flat at 30 dB down, so row 255 holds the upper half of the 1-pixel stroke only.
    Spectrum s (8192);
    s.fill (1.0e-3f);
    for (const Case c : { Case { false, 0, 3 }, Case { false, 1, 3 }, Case { false, 2, 3 }, Case { true, 0, 0 },
                          Case { true, 1, 1 }, Case { true, 2, 2 }, Case { true, 3, 0 }, Case { true, 4, 1 } })
    {
        // The index keeps its count from step to step, so each case starts with a new display at
        // index 0.
        MyJuceQuillaneDisplay d;
        d.setBounds (0, 0, kSize, kSize);
        d.setFrozen (c.frozen);
        for (int i = 0; i < c.steps; ++i)
            d.incColorIndice();
        // The index advances while running too. Only its effect on the stroke waits for the
        // freeze.
        EXPECT_EQ (d.getColorIndice(), c.steps % 3);
        EXPECT_EQ (d.isFrozen(), c.frozen);
        EXPECT_EQ (d.getCurrentStrokeColour(), MyJuceQuillaneDisplay::getStrokeColour (c.colour));

        d.SetSpectrum (s.data.data(), s.count);
        const auto stroke = d.getCurveImage().getPixelAt (200, 255);
        const auto want = MyJuceQuillaneDisplay::getStrokeColour (c.colour);
        const std::string name = std::string (c.frozen ? "frozen" : "running") + " after " + std::to_string (c.steps);
        EXPECT_GT (stroke.getAlpha(), 0) << name;
        // The half-covered stroke has an alpha of about 25. Pixels are stored premultiplied, so
        // one stored step is about 10 in the colour read back, and the tolerance has to be wider
        // than that.
        EXPECT_NEAR (stroke.getRed(), want.getRed(), 16) << name;
        EXPECT_NEAR (stroke.getGreen(), want.getGreen(), 16) << name;
        EXPECT_NEAR (stroke.getBlue(), want.getBlue(), 16) << name;
        // The fill under the stroke is always colour 3.
        const auto fill = d.getCurveImage().getPixelAt (200, 300);
        EXPECT_NEAR (fill.getBlue(), 243, 16) << name;
        EXPECT_NEAR (fill.getAlpha(), 51, 2) << name;
    }
}

TEST_F (DisplayTest, ThreeColourStepsComeBackToTheStart)
{
    // Starting from 1 rather than 0 puts the wrap in the middle of the loop: 1, 2, 0, 1.
    display.incColorIndice();
    const int start = display.getColorIndice();
    for (int i = 0; i < 3; ++i)
        display.incColorIndice();
    EXPECT_EQ (display.getColorIndice(), start);
}

// One repaint moves the trail 1 pixel right and 4 down, then the tests expect each channel at
// 245/255 of its old value.
TEST_F (DisplayTest, EachRepaintShiftsThePictureRightAndDownAndDarkensIt)
{
    Spectrum s (8192);
    s.fill (1.0e-3f);
    display.SetSpectrum (s.data.data(), s.count);
    const auto shown = paintOnce (display);
    const auto before = display.getTrailImage().createCopy();
    // The fill adds a fifth of colour 3 to black: about 18 + 33 + 49 = 100, well over the 80 asked
    // for.
    ASSERT_GT (brightness (before.getPixelAt (200, 300)), 80) << "the curve was stamped";
    // Drawn 1:1 at 512 × 512 (the ball is faded out).
    EXPECT_EQ (shown.getPixelAt (200, 300), before.getPixelAt (200, 300));

    display.setBounds (0, 0, kSize, kSize); // drops the curve, so only the shift acts
    paintOnce (display);
    const auto& after = display.getTrailImage();
    // Compares a pixel after the repaint with the one it was moved from, channel by channel. The
    // trail must also stay opaque.
    auto expectFaded = [&] (int x, int y, int fromX, int fromY)
    {
        const auto was = before.getPixelAt (fromX, fromY), now = after.getPixelAt (x, y);
        EXPECT_NEAR (now.getRed(), faded (was.getRed()), 1) << x << ", " << y;
        EXPECT_NEAR (now.getGreen(), faded (was.getGreen()), 1) << x << ", " << y;
        EXPECT_NEAR (now.getBlue(), faded (was.getBlue()), 1) << x << ", " << y;
        EXPECT_EQ (now.getAlpha(), 255);
    };
    // Starts at row 4 and column 1, the first with a source inside the picture. The pixel at (199,
    // 301), for example, comes from (198, 297).
    for (int y = 4; y < kSize; y += 9)
        for (int x = 1; x < kSize; x += 11)
            expectFaded (x, y, x - 1, y - 4);
    // The uncovered strips keep their old pixels.
    for (int y = 0; y < kSize; y += 5)
        expectFaded (0, y, 0, y);
    // Rows 0 to 3 have nothing four rows above them, so they are darkened in place.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < kSize; x += 13)
            expectFaded (x, y, x, y);
}

TEST_F (DisplayTest, OldSpectraDriftAwayAndFadeToBlack)
{
    Spectrum s (8192);
    s.fill (1.0e-3f);
    display.SetSpectrum (s.data.data(), s.count);
    paintOnce (display);
    // Without a curve, later paints stamp nothing new at row 256 and the old line can be followed
    // as it moves.
    display.setBounds (0, 0, kSize, kSize);

    // The strict comparison keeps the topmost of equally bright rows, and starting from -1 makes
    // row 0 the answer for an all-black column.
    auto brightestRow = [this] (int x)
    {
        int row = 0, best = -1;
        for (int y = 0; y < kSize; ++y)
            if (brightness (display.getTrailImage().getPixelAt (x, y)) > best)
            {
                best = brightness (display.getTrailImage().getPixelAt (x, y));
                row = y;
            }
        return row;
    };
    const int startRow = brightestRow (200);
    EXPECT_NEAR (startRow, 256, 1);
    for (int i = 0; i < 10; ++i)
        paintOnce (display);
    EXPECT_EQ (brightestRow (210), startRow + 40);

    int peak = 0;
    for (int i = 0; i < 200; ++i)
        paintOnce (display);
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; x += 3)
            peak = std::max (peak, brightness (display.getTrailImage().getPixelAt (x, y)));
    // After 210 darkenings, 245/255 to that power leaves about 0.0002 of a value. The limit of 24
    // per channel, not zero, leaves room for rounding.
    EXPECT_LT (peak, 3 * 24) << "the darkening wears every pixel down";
}

TEST_F (DisplayTest, TheBallFadesInOverTenRepaintsAndOutOverTwentyFive)
{
    EXPECT_EQ (display.getHandleOpacity(), 0.0f);
    EXPECT_FLOAT_EQ (display.getOpacityStep(), -0.04f);
    // The step is already negative here, so this paint shows that the opacity is held at 0 and
    // does not go below it.
    paintOnce (display);
    EXPECT_EQ (display.getHandleOpacity(), 0.0f) << "hidden until the mouse comes";

    SyntheticMouse::enter (display);
    EXPECT_FLOAT_EQ (display.getOpacityStep(), 0.1f);
    int repaints = 0;
    // Ten float additions of 0.1 need not give exactly 1, hence 0.999. The limit of 100 ends the
    // loop if the ball never fades in.
    while (display.getHandleOpacity() < 0.999f && repaints < 100)
    {
        paintOnce (display);
        ++repaints;
    }
    EXPECT_EQ (repaints, 10);
    // One paint more must hold the opacity at exactly 1, which the exact comparison checks.
    paintOnce (display);
    EXPECT_EQ (display.getHandleOpacity(), 1.0f);

    SyntheticMouse::exit (display);
    EXPECT_FLOAT_EQ (display.getOpacityStep(), -0.04f);
    repaints = 0;
    while (display.getHandleOpacity() > 0.001f && repaints < 100)
    {
        paintOnce (display);
        ++repaints;
    }
    // 1 / 0.04 = 25 repaints, against 1 / 0.1 = 10 on the way in.
    EXPECT_EQ (repaints, 25);
    paintOnce (display);
    EXPECT_EQ (display.getHandleOpacity(), 0.0f);
}

TEST_F (DisplayTest, TheBallShowsOnlyWhileFadedIn)
{
    display.setXValue (0.5f);
    display.setYValue (0.5f);
    const int centre = kSize / 2;
    // The brightest pixel in the 18 by 18 square round the centre. No spectrum is set, so the
    // trail there is black and any ink is the ball's.
    auto ballInk = [&] (const juce::Image& image)
    {
        int ink = 0;
        for (int y = centre - 9; y < centre + 9; ++y)
            for (int x = centre - 9; x < centre + 9; ++x)
                ink = std::max (ink, brightness (image.getPixelAt (x, y)));
        return ink;
    };
    EXPECT_EQ (ballInk (paintOnce (display)), 0);
    SyntheticMouse::enter (display);
    juce::Image shown;
    for (int i = 0; i < 10; ++i)
        shown = paintOnce (display);
    EXPECT_GT (ballInk (shown), 200);
}

// The trail stays 512 by 512 whatever the component's size, so a resize needs no redraw of old
// spectra. The levels and the curve go back to empty.
TEST_F (DisplayTest, AResizeKeepsThePictureAndRestartsTheCurve)
{
    Spectrum s (8192);
    s.fill (1.0e-3f);
    display.SetSpectrum (s.data.data(), s.count);
    paintOnce (display);
    const auto before = display.getTrailImage().createCopy();

    display.setBounds (6, 28, 371, 215);
    for (int y = 0; y < kSize; y += 3)
        for (int x = 0; x < kSize; x += 5)
            ASSERT_EQ (display.getTrailImage().getPixelAt (x, y), before.getPixelAt (x, y)) << x << ", " << y;
    for (int i = 0; i < MyJuceQuillaneDisplay::kNumColumns; ++i)
        ASSERT_EQ (display.getLevel (i), kBottom) << i;
    for (int y = 0; y < kSize; y += 2)
        for (int x = 0; x < kSize; x += 3)
            ASSERT_EQ (display.getCurveImage().getPixelAt (x, y).getAlpha(), 0) << x << ", " << y;

    // The picture is stretched to the new size: the filled area (below row 256
    // of 512) fills the lower half, the black above it the upper.
    const auto shown = paintOnce (display);
    ASSERT_EQ (shown.getWidth(), 371);
    // Trail row 350 lands on 350 * 215 / 512 = 146, inside the fill, and row 71 lands on 29, above
    // it.
    EXPECT_GT (brightness (shown.getPixelAt (150, 350 * 215 / 512)), 60);
    EXPECT_LT (brightness (shown.getPixelAt (150, 71 * 215 / 512)), 30);
}

TEST_F (DisplayTest, RepaintsEvery80MsAfterAFirstTickAt40)
{
    display.setBounds (6, 28, 371, 215);
    EXPECT_TRUE (display.isTimerRunning());
    EXPECT_EQ (display.getTimerInterval(), 40);

    // Created after setBounds, so the count covers the tick and not the resize.
    RepaintCounter repaints (display);
    display.timerCallback();
    EXPECT_EQ (display.getTimerInterval(), 80);
    EXPECT_GT (repaints.count(), 0);

    // The pad's own press and release leave the display's timer alone.
    SyntheticMouse::press (display, 100.0f, 100.0f);
    SyntheticMouse::release (display, 100.0f, 100.0f);
    EXPECT_TRUE (display.isTimerRunning());
    EXPECT_EQ (display.getTimerInterval(), 80);
}

// Ticks, each followed by the repaint it asked for, until a tick asks for none:
// how many repaints that took, or -1 when it never stood still.
int repaintsUntilStill (MyJuceQuillaneDisplay& display, RepaintCounter& repaints)
{
    // Tick i comes after i repaints, so 0 means still from the start and callers take any result
    // from 0 up as settled. The limit of 2000 keeps a picture that never settles from hanging the
    // test.
    for (int i = 0; i < 2000; ++i)
    {
        repaints.reset();
        display.timerCallback();
        if (repaints.count() == 0)
            return i;
        // Only a paint moves the trail on. Without it the ticks would see the same unfinished
        // picture each time.
        paintOnce (display);
    }
    return -1;
}

TEST_F (DisplayTest, AStillPictureIsNotRepaintedUntilSomethingChanges)
{
    RepaintCounter repaints (display);
    Spectrum silence (8192), tone (8192), louder (8192);
    tone.setScaled (1600, 1.0f);
    louder.fill (1.0e-3f);

    display.SetSpectrum (tone.data.data(), tone.count);
    ASSERT_GE (repaintsUntilStill (display, repaints), 0) << "the same curve stamped over and over settles";
    display.SetSpectrum (silence.data.data(), silence.count);
    const int fading = repaintsUntilStill (display, repaints);
    EXPECT_GT (fading, 40) << "the old curve drifts away and fades first";
    ASSERT_GE (fading, 0);

    // What it stopped on is what another repaint would show.
    const auto still = display.getTrailImage().createCopy();
    // A further paint must leave the trail as it is, which shows that the ticks did not stop too
    // early.
    paintOnce (display);
    for (int y = 0; y < kSize; y += 3)
        for (int x = 0; x < kSize; x += 3)
            ASSERT_EQ (display.getTrailImage().getPixelAt (x, y), still.getPixelAt (x, y)) << x << ", " << y;

    // The editor's ticks keep handing over the same silence: nothing is repainted,
    // and the display's own timer rests.
    repaints.reset();
    for (int i = 0; i < 50; ++i)
    {
        display.SetSpectrum (silence.data.data(), silence.count);
        display.timerCallback();
    }
    EXPECT_EQ (repaints.count(), 0);
    EXPECT_FALSE (display.isTimerRunning());

    struct Case
    {
        const char* name;
        std::function<void()> change;
    };
    // The order matters, since an entry may need the state left by the one before: the mouse must
    // be in before it leaves, and the freeze must be on before a colour step shows.
    const std::vector<Case> changes = {
        { "a new spectrum", [&] { display.SetSpectrum (louder.data.data(), louder.count); } },
        { "the same spectrum again after another", [&] { display.SetSpectrum (silence.data.data(), silence.count); } },
        { "the mouse comes in: the ball fades in", [&] { SyntheticMouse::enter (display); } },
        { "the mouse leaves: the ball fades out", [&] { SyntheticMouse::exit (display); } },
        { "frozen: the stroke takes the cycle's colour", [&] { display.setFrozen (true); } },
        { "a colour step while frozen", [&] { display.incColorIndice(); } },
        { "a resize", [&] { display.setBounds (0, 0, kSize, kSize); } },
    };
    for (const auto& c : changes)
    {
        // The display must be at rest here, or the running timer below would prove nothing about
        // the change.
        ASSERT_FALSE (display.isTimerRunning()) << c.name;
        c.change();
        EXPECT_TRUE (display.isTimerRunning()) << c.name << ": the change starts the timer";
        repaints.reset();
        display.timerCallback();
        EXPECT_GT (repaints.count(), 0) << c.name;
        paintOnce (display);
        EXPECT_GE (repaintsUntilStill (display, repaints), 0) << c.name;
    }

    // A colour step while running changes nothing that is drawn.
    display.setFrozen (false);
    EXPECT_GE (repaintsUntilStill (display, repaints), 0);
    // The running stroke is colour 3 at any index, so the tick finds nothing new to draw.
    display.incColorIndice();
    repaints.reset();
    display.timerCallback();
    EXPECT_EQ (repaints.count(), 0);

    // A Command-press on a still picture: the ball glides on the ticks until the release.
    ASSERT_FALSE (display.isTimerRunning());
    // The press itself must wake the resting timer, because the pointer then stands still and
    // sends no further events.
    SyntheticMouse::press (display, 30.0f, 30.0f, SyntheticMouse::command);
    EXPECT_TRUE (display.isTimerRunning());
    const double before = display.xValue;
    for (int i = 0; i < 5; ++i)
    {
        juce::Thread::sleep (20); // the glide follows the clock
        display.timerCallback();
        EXPECT_TRUE (display.isTimerRunning()) << i;
    }
    EXPECT_NE (display.xValue, before) << "the ball glides towards the pointer that stands still";
    SyntheticMouse::release (display, 30.0f, 30.0f, SyntheticMouse::command);
    EXPECT_GE (repaintsUntilStill (display, repaints), 0);
    EXPECT_FALSE (display.isTimerRunning());
}

TEST_F (DisplayTest, StaysA2DPadOnFreqShiftAndScale)
{
    // Keeps the order of the slider callbacks. Only the first and the last are checked, so the
    // number of value changes between them is free.
    struct Recorder : juce::Slider::Listener
    {
        std::vector<std::string> calls;
        void sliderValueChanged (juce::Slider*) override { calls.push_back ("value"); }
        void sliderDragStarted (juce::Slider*) override { calls.push_back ("start"); }
        void sliderDragEnded (juce::Slider*) override { calls.push_back ("end"); }
    } recorder;
    display.addListener (&recorder);
    EXPECT_EQ (display.getName(), "noname");
    // The ball is 18 pixels wide, so (9, 9) is the furthest its centre gets into the top left
    // corner: x is 0 there and y, which grows upwards, is 1.
    SyntheticMouse::press (display, 9.0f, 9.0f);
    SyntheticMouse::release (display, 9.0f, 9.0f);
    EXPECT_EQ (recorder.calls.front(), "start");
    EXPECT_EQ (recorder.calls.back(), "end");
    EXPECT_NEAR (display.xValue, 0.0, 1e-9) << "the ball's centre reaches half a ball from the left edge";
    EXPECT_NEAR (display.yValue, 1.0, 1e-9);
    // The display belongs to the fixture and outlives this local recorder, so the listener has to
    // go before the test returns.
    display.removeListener (&recorder);
}

TEST_F (DisplayTest, RendersNothingWithoutAContext)
{
    // No context is current on the message thread: the renderer leaves everything.
    display.renderOpenGL();
    // The trail starts as opaque black and must still be so after the call.
    EXPECT_EQ (display.getTrailImage().getPixelAt (10, 10), juce::Colours::black);
}
} // namespace
} // namespace olv
