/*
 * Turns magnitudes into at most one point per pixel column and strokes the points as curves.
 * resized sizes the point arrays and starts a settling timer. build, behind both setSpectrum
 * forms, fills the arrays, compares each point with the one it replaces and asks for a repaint
 * only when something differs and no resize is going on. paint strokes what build left, so a new
 * axis or octave count reaches the curves with the next spectrum.
 */
#include "widgets/FFTDisplay.h"

#include "framework/MyArialFont.h"
#include "widgets/KitOpenGL.h"

#include <algorithm>
#include <cmath>

namespace olv
{
namespace
{
constexpr size_t initialCapacity = 16384;
constexpr int resizeSettleMs = 200;

// The bin at a fractional position, within 0..n (a NaN gives 0): odd octave
// counts must not reach outside the magnitudes.
long binAt (double position, long n)
{
    // Written as a negation because a NaN fails every comparison and so ends here, before the cast
    // to long.
    if (! (position > 0.0))
        return 0;
    if (position >= (double) n)
        return n;
    return (long) position;
}

// The largest |m[b] × s| for b from lo to hi.
float peakOf (const float* m, long lo, long hi, float s)
{
    float v = 0.0f;
    // hi is included and may be n, which is why the arrays must hold n + 1 magnitudes.
    for (long b = lo; b <= hi; ++b)
        v = std::max (v, std::abs (m[b] * s));
    return v;
}
} // namespace

FFTDisplay::FFTDisplay()
    : juce::Component ("noName")
    , xPositions (initialCapacity, 0.0f)
    , firstLevels (initialCapacity, 0.0f)
    , secondLevels (initialCapacity, 0.0f)
{
    setWantsKeyboardFocus (false);
    KitOpenGL::attachContext (openGLContext, *this);
}

FFTDisplay::~FFTDisplay()
{
    // The render thread paints this component: it stops before anything goes.
    openGLContext.detach();
    stopTimer();
}

void FFTDisplay::setNumOctaves (float n)
{
    numOctaves = n;
    // Kept in step with numOctaves: the conversions and build use the two together.
    octaveSpan = std::pow (2.0f, n);
}

void FFTDisplay::setImage (const juce::Image& image)
{
    background = image;
    // The original stays as the source of every rescale, so repeated resizing does not add up
    // scaling losses; resized or paint brings this copy to size.
    scaledBackground = image.createCopy();
}

float FFTDisplay::displayToFrequency (float px) const
{
    const auto width = (float) numColumns;
    if (! logarithmic)
        return px / width;
    // With 10 octaves over 1000 pixels, px 0 gives 1/1024, px 500 gives 32/1024 = 1/32 and px 1000
    // gives 1.
    return std::pow (2.0f, px * numOctaves / width) / octaveSpan;
}

float FFTDisplay::frequencyToDisplay (float f) const
{
    return (float) numColumns * frequencyToDisplayNorm (f);
}

float FFTDisplay::frequencyToDisplayNorm (float f) const
{
    if (! logarithmic)
        return f;
    // The inverse of the logarithmic case above: 1/32 gives log (32) / (10 × log (2)) = 0.5. f
    // must be above 0, as the logarithm of 0 is minus infinity.
    return std::log (f * octaveSpan) / (numOctaves * std::log (2.0f));
}

void FFTDisplay::setBounds (int x, int y, int w, int h)
{
    juce::Component::setBounds (x, y, w, h);
}

void FFTDisplay::resized()
{
    numColumns = getWidth();
    // The arrays grow and never shrink. build relies on room for numColumns points, since it
    // writes by index without a check.
    if ((size_t) numColumns > xPositions.size())
    {
        xPositions.resize ((size_t) numColumns);
        firstLevels.resize ((size_t) numColumns);
        secondLevels.resize ((size_t) numColumns);
    }
    std::fill (firstLevels.begin(), firstLevels.end(), 0.0f);
    std::fill (secondLevels.begin(), secondLevels.end(), 0.0f);
    if (background.isValid() && getWidth() > 0 && getHeight() > 0)
        scaledBackground = background.rescaled (getWidth(), getHeight());
    // Spectra that arrive while the user drags the size do not repaint.
    resizing = true;
    // Starting a running timer again restarts its count, so during a drag the 200 ms run from the
    // last size change.
    startTimer (resizeSettleMs);
}

void FFTDisplay::timerCallback()
{
    resizing = false;
    stopTimer();
}

void FFTDisplay::setSpectrum (const float* m, long n)
{
    build (m, nullptr, n);
}

void FFTDisplay::setSpectrum (const float* a, const float* b, long n)
{
    // Without a second spectrum the call is dropped whole; it does not fall back to a single
    // curve.
    if (b != nullptr)
        build (a, b, n);
}

float FFTDisplay::levelOf (float v) const
{
    const auto h = (float) getHeight();
    if (v == 0.0f)
        return h;
    // Level 1 lies at the top and 96 dB below it at the bottom: in a height of 192, v = 0.001 is
    // 30 dB down and gives 60 pixels. Larger values than 1 come out negative and are clamped to
    // the top.
    const auto level = 10.0f * std::log10 (1.0f / v) * h / 96.0f;
    if (std::isnan (level))
        return h;
    return juce::jlimit (0.0f, h, level);
}

void FFTDisplay::build (const float* a, const float* b, long n)
{
    // Without a bin there is no scale (1 / (n × 200)) and no bin range to read.
    if (n < 1 || a == nullptr)
        return;

    const auto s = (float) (1.0 / ((double) n * 200.0));
    const int newMode = b != nullptr ? 2 : 1;
    bool changed = newMode != mode;
    mode = newMode;
    const int pointsBefore = numPoints;
    numPoints = 0;
    long lastLo = -1, lastHi = -1;
    for (int x = 0; x < numColumns; ++x)
    {
        long lo, hi;
        if (! logarithmic)
        {
            // trunc (x / width × n), exactly.
            lo = (long) ((long long) x * n / numColumns);
            // The end bin is also the next column's first, so no bin is skipped: with n = 1024
            // over 500 columns, column 0 reads bins 0 to 2 and column 1 bins 2 to 4. The last
            // column ends at n.
            hi = (long) ((long long) (x + 1) * n / numColumns);
        }
        else
        {
            // With 10 octaves, 1000 columns and n = 1024, column 0 reads bin 1 only. Columns 1 to
            // 99 still start at bin 1 and are skipped; the next point is column 100, at bin 2.
            const auto octavesPerColumn = (double) numOctaves / numColumns;
            lo = binAt (std::pow (2.0, x * octavesPerColumn) / octaveSpan * (double) n, n);
            hi = binAt (std::pow (2.0, (x + 1) * octavesPerColumn) / octaveSpan * (double) n, n);
            // At low frequencies many columns share bins: a point only where both ends move on.
            if (numPoints > 0 && (lo == lastLo || hi == lastHi))
                continue;
        }
        // Reached only by columns that give a point, so the next column is compared with the last
        // point, not with the column before it.
        lastLo = lo;
        lastHi = hi;
        const auto i = (size_t) numPoints;
        const float first = levelOf (peakOf (a, lo, hi, s));
        // With one spectrum the old second level is kept, so it cannot count as a change below.
        const float second = b != nullptr ? levelOf (peakOf (b, lo, hi, s)) : secondLevels[i];
        // Compared before the old values are overwritten just below.
        changed = changed || xPositions[i] != (float) x || firstLevels[i] != first || secondLevels[i] != second;
        xPositions[i] = (float) x;
        firstLevels[i] = first;
        secondLevels[i] = second;
        ++numPoints;
    }
    // The same curves again (a source that sends while nothing sounds) leave the
    // picture; curves held back while resizing are shown by the next spectrum.
    heldBack = heldBack || changed || numPoints != pointsBefore;
    if (heldBack && ! resizing)
    {
        heldBack = false;
        repaint();
    }
}

void FFTDisplay::paint (juce::Graphics& g)
{
    if (background.isValid())
    {
        // Catches an image set after the last layout, whose copy still has its own size.
        if (scaledBackground.getBounds() != getLocalBounds() && getWidth() > 0 && getHeight() > 0)
            scaledBackground = background.rescaled (getWidth(), getHeight());
        g.drawImageAt (scaledBackground, 0, 0);
    }
    else
    {
        g.fillAll (juce::Colours::black);
    }

    auto curve = [this, &g] (const std::vector<float>& levels, juce::Colour colour)
    {
        juce::Path path;
        for (int i = 0; i < numPoints; ++i)
        {
            const juce::Point<float> p { xPositions[(size_t) i], levels[(size_t) i] };
            if (i == 0)
                path.startNewSubPath (p);
            else
                path.lineTo (p);
        }
        g.setColour (colour);
        g.strokePath (path, juce::PathStrokeType (1.0f));
    };
    if (mode == 1)
    {
        curve (firstLevels, curveColour);
    }
    else
    {
        curve (firstLevels, juce::Colours::lightgreen);
        curve (secondLevels, juce::Colours::lightcoral);
    }

    if (showAxisSwitch)
    {
        g.setColour (juce::Colours::lightblue);
        g.setFont (MyArialFont::sShared.getArialFont (12.0f, false, false));
        g.drawSingleLineText (logarithmic ? "Log" : "Lin", 2, getHeight() - 2);
    }
    highlight.paintOutline (g, getWidth(), getHeight());
}

void FFTDisplay::mouseDown (const juce::MouseEvent& e)
{
    // The label's corner: 20 columns from the left and the lowest 19 rows.
    if (showAxisSwitch && e.x <= 19 && e.y > getHeight() - 20)
    {
        logarithmic = ! logarithmic;
        repaint();
    }
}

void FFTDisplay::SetControlHighliteInfo (bool on, short colour)
{
    highlight.set (on, colour);
    repaint();
}
} // namespace olv
