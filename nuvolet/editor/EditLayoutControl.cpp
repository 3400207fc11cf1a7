/*
 * Draws an editable map of one speaker layout: a heat picture of one speaker's amplitude, a grid
 * and numbered boxes. The layout is the caller's record, edited through a pointer, so a mouse move
 * of a speaker lands in it at once. Hovering over a box selects its speaker; press, drag and
 * release then move that speaker. The heat picture is computed into a small image when something
 * changes and then stretched to the component's size, so painting only draws the ready copy.
 * Action messages report selections and finished moves.
 */
#include "nuvolet/editor/EditLayoutControl.h"

#include "framework/MyArialFont.h"
#include "framework/NumericHelpers.h"
#include "nuvolet/engine/SpeakersManager.h"
#include "nuvolet/engine/sourcePoint.h"
#include "widgets/KitClock.h"

#include <cmath>

namespace olv
{
namespace
{
constexpr int kImageSize = 100;
constexpr int kPickDistance = 5; // pixels, exclusive
constexpr juce::uint32 kRefreshInterval = 50; // ms, exclusive

juce::Colour gridColour (bool strong)
{
    return juce::Colour ((juce::uint8) 200, (juce::uint8) 200, (juce::uint8) 200, (juce::uint8) (strong ? 200 : 100));
}

// One coordinate on the 0.05 grid: from 0.005 below to under 0.01 above a line.
float snapToLines (float c)
{
    // Counts in steps of 0.005, ten to a grid cell: 0.247 gives t = 49, m = 9 and moves up to
    // 0.25; 0.259 gives t = 51, m = 1 and moves down to 0.25; 0.262 gives t = 52 and stays.
    const int t = (int) (200.0 * (double) c);
    const int m = t % 10;
    if (m == 9)
        return (float) ((t - 9 + 10) / 200.0);
    if (m == 0 || m == 1)
        return (float) ((t - m) / 200.0);
    return c;
}
} // namespace

EditLayoutControl::EditLayoutControl()
    : scaledImage (juce::Image::ARGB, kImageSize, kImageSize, true)
    , influenceImage (juce::Image::ARGB, kImageSize, kImageSize, true)
{
    setWantsKeyboardFocus (false);
}

EditLayoutControl::~EditLayoutControl() = default;

// Keeps the pointer, not a copy, so the record must outlive its use here; null is allowed and
// leaves nothing to edit. The picture is not redone until update() is called.
void EditLayoutControl::setLayout (SpeakerSets* shown)
{
    layout = shown;
    readCount();
}

int EditLayoutControl::readCount()
{
    count = layout != nullptr ? layout->usedCount() : 0;
    return count;
}

// Reads the count afresh, because the owner can change the record through its own access. The
// mouse handlers rely on this check before they index the speakers.
bool EditLayoutControl::hasSelection()
{
    return layout != nullptr && selectedSpeaker >= 0 && selectedSpeaker < readCount();
}

void EditLayoutControl::update()
{
    readCount();
    computeInfluenceImage (selectedSpeaker);
    repaint();
}

void EditLayoutControl::computeInfluenceImage (int speaker)
{
    readCount();
    panner.setNumSpeakers (count);
    // -1 asks for the speaker shown last, pulled back into range if the layout has shrunk: shown 5
    // with a count of 4 becomes 3.
    if (speaker == -1)
        speaker = std::max (0, std::min (shownSpeaker, count - 1));

    if (layout == nullptr || count == 0)
        influenceImage.clear (influenceImage.getBounds(), juce::Colours::black);
    else
    {
        // This accessor goes out of scope before resized() reads the image for scaling.
        juce::Image::BitmapData pixels (influenceImage, juce::Image::BitmapData::writeOnly);
        for (int c = 0; c < kImageSize; ++c)
            for (int r = 0; r < kImageSize; ++r)
            {
                sourcePoint point {};
                point.x = (float) c / (float) kImageSize;
                // Row 0 is the top of the image while layout y grows upwards, so the top row
                // samples y = 1.
                point.y = 1.0f - (float) r / (float) kImageSize;
                const float a = panner.getSpeakerAmplitude (speaker, layout->speakers, point, spread);
                // NaN, infinite or negative amplitudes become black; converting a NaN to int would
                // be undefined. Otherwise 0.25 gives red 127 and green 43, and values above 1 are
                // capped before the narrowing to 8 bits.
                const bool finite = std::isfinite (a) && a >= 0.0f;
                const auto red = (juce::uint8) (finite ? (int) (255.0f * std::sqrt (std::min (a, 1.0f))) : 0);
                const auto green = (juce::uint8) (finite ? (int) (150.0f * std::pow (std::min (a, 1.0f), 0.9f)) : 0);
                pixels.setPixelColour (c, r, juce::Colour (red, green, (juce::uint8) 0));
            }
    }
    shownSpeaker = speaker;
    resized();
}

void EditLayoutControl::resized()
{
    // Also called after each new influence picture, to renew the copy that paint() draws. The
    // minimum of 1 covers a component without a size yet.
    scaledImage = influenceImage.rescaled (std::max (1, getWidth()), std::max (1, getHeight()),
                                           juce::Graphics::lowResamplingQuality);
}

void EditLayoutControl::setGrid (int choice)
{
    grid.choose (choice);
}

int EditLayoutControl::getCurrentGrid() const
{
    return grid.current();
}

void EditLayoutControl::magneticGrid (float& u, float& v) const
{
    if (juce::ModifierKeys::currentModifiers.isCommandDown())
        return;
    if (grid.rectangular)
    {
        u = snapToLines (u);
        v = snapToLines (v);
    }
    else if (grid.polar)
    {
        const double dx = (double) u - 0.5, dy = (double) v - 0.5;
        const double theta = std::atan2 (dx, dy);
        // Only the distance from the centre snaps; the angle is kept. The reach is wider than on
        // the rectangular grid: 0.293 gives t = 58, m = 8 and moves out to 0.3, and 0.312 gives t
        // = 62, m = 2 and moves in to 0.3.
        const float rho = (float) std::sqrt (dx * dx + dy * dy);
        const int t = (int) (200.0f * rho);
        const int m = t % 10;
        double snapped = rho;
        if (m == 8 || m == 9)
            snapped = (t - m + 10) / 200.0;
        else if (m <= 2)
            snapped = (t - m) / 200.0;
        u = (float) (std::sin (theta) * snapped + 0.5);
        v = (float) (std::cos (theta) * snapped + 0.5);
    }
}

void EditLayoutControl::mouseMove (const juce::MouseEvent& e)
{
    if (layout == nullptr)
        return;
    const float w = (float) getWidth(), h = (float) getHeight();
    for (int i = 0; i < readCount(); ++i)
    {
        const auto& s = layout->speakers[i];
        // Where boxes overlap, the lowest index wins because the loop returns at the first hit.
        if (std::abs (w * s.x - (float) e.x) < (float) kPickDistance &&
            std::abs (h * (1.0f - s.y) - (float) e.y) < (float) kPickDistance)
        {
            selectedSpeaker = i;
            computeInfluenceImage (i);
            repaint();
            sendActionMessage ("Selected " + juce::String (i));
            return;
        }
    }
}

// Call only after hasSelection() has returned true: layout and index are used unchecked.
void EditLayoutControl::placeSelected (const juce::MouseEvent& e, bool snap)
{
    float u = (float) e.x / (float) std::max (1, getWidth());
    float v = (float) e.y / (float) std::max (1, getHeight());
    if (snap)
    {
        // A drag can go on outside the component, giving values below 0 or above 1.
        u = Clip (0.0f, 1.0f, u);
        v = Clip (0.0f, 1.0f, v);
        magneticGrid (u, v);
    }
    auto& s = layout->speakers[selectedSpeaker];
    s.x = u;
    s.y = 1.0f - v;
}

void EditLayoutControl::refresh()
{
    computeInfluenceImage (selectedSpeaker);
    repaint();
}

// The selected speaker jumps to the press, even when that is far from its box.
void EditLayoutControl::mouseDown (const juce::MouseEvent& e)
{
    if (! hasSelection())
        return;
    // The press lies inside the canvas: no clamping, no snapping.
    placeSelected (e, false);
    refresh();
    lastRefresh = KitClock::now();
}

void EditLayoutControl::mouseDrag (const juce::MouseEvent& e)
{
    if (! hasSelection())
        return;
    placeSelected (e, true);
    const auto now = KitClock::now();
    // The position is stored on every drag event, but the costly picture and the message are
    // limited by time. mouseUp() catches up on whatever was skipped last.
    if (KitClock::elapsedSince (lastRefresh, now) > kRefreshInterval)
    {
        refresh();
        sendActionMessage ("Selected " + juce::String (selectedSpeaker));
        lastRefresh = now;
    }
}

void EditLayoutControl::mouseUp (const juce::MouseEvent& e)
{
    if (! hasSelection())
        return;
    placeSelected (e, true);
    refresh();
    sendActionMessage ("Speakers update");
}

void EditLayoutControl::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    g.drawImageAt (scaledImage, 0, 0);
    if (layout == nullptr)
        return;
    paintGrid (g);
    paintSpeakers (g);
}

void EditLayoutControl::paintGrid (juce::Graphics& g) const
{
    const float w = (float) getWidth(), h = (float) getHeight();
    if (grid.rectangular)
    {
        for (float p = 0.05f; p < 1.0f; p += 0.05f)
        {
            // p is a running float sum, so the centre line is found with a tolerance instead of an
            // exact 0.5.
            g.setColour (gridColour (std::abs (p - 0.5f) < 0.01f));
            g.drawLine ((float) (int) (w * p), 0.0f, (float) (int) (w * p), h);
            g.drawLine (0.0f, (float) (int) (h * p), w, (float) (int) (h * p));
        }
    }
    else if (grid.polar)
    {
        for (float r = 0.05f; r < 1.2f; r += 0.05f)
        {
            g.setColour (gridColour (std::abs (r - 0.3f) < 0.01f));
            g.drawEllipse (w * (0.5f - r), h * (0.5f - r), w * 2.0f * r, h * 2.0f * r, 1.0f);
        }
        for (int k = 0; k < 8; ++k)
        {
            // Steps of 22.5 degrees over a half turn suffice, as each line crosses the centre; k =
            // 0 is vertical and k = 4 horizontal.
            const float phi = (float) k * 0.125f * juce::MathConstants<float>::pi;
            g.setColour (gridColour (k == 0 || k == 4));
            g.drawLine (w * (0.5f + 2.0f * std::sin (phi)), h * (0.5f + 2.0f * std::cos (phi)),
                        w * (0.5f - 2.0f * std::sin (phi)), h * (0.5f - 2.0f * std::cos (phi)));
        }
    }
}

void EditLayoutControl::paintSpeakers (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    g.setColour (juce::Colours::white);
    g.setFont (MyArialFont::sShared.getArialFont (11.0f, true, false));
    for (int i = 0; i < readCount(); ++i)
    {
        const auto& s = layout->speakers[i];
        const float px = w * s.x, py = h * (1.0f - s.y);
        // Boxes number from 1, while the "Selected" messages carry the index from 0.
        g.drawText (juce::String (i + 1), (int) (px - 6.5f), (int) (py - 6.5f), 14, 14, juce::Justification::centred,
                    false);
        g.drawRoundedRectangle (px - 6.5f, py - 6.5f, 14.0f, 14.0f, 4.0f, 1.0f);
    }
    if (! hasSelection())
        return;
    const auto& s = layout->speakers[selectedSpeaker];
    const float px = w * s.x, py = h * (1.0f - s.y);
    // Stored 0 to 1 coordinates are shown as -1 to 1, so 0.75 reads 0.50; the weight is shown in
    // decibels.
    const auto text = juce::String::fromUTF8 (s.name) + " \nx : " + juce::String (2.0f * s.x - 1.0f, 2) +
        "\ny : " + juce::String (2.0f * s.y - 1.0f, 2) + "\nw : " + juce::String (linearToDB (s.weight), 2);
    g.setFont (MyArialFont::sShared.getArialFont (11.0f, false, false));
    // Near the right edge the text starts left of the speaker: at width 400, px = 360 starts it at
    // 316, while px = 300 starts it at 311.
    g.drawMultiLineText (text, (int) (px > w - 50.0f ? px - 44.0f : px + 11.0f), (int) (py - 6.0f), 200,
                         juce::Justification::left);
}
} // namespace olv
