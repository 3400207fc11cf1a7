/*
 * Draws the listening space and turns mouse and wheel input into source positions sent as action
 * messages. update() copies the layout, rebuilds the gain picture and asks for a repaint; paint()
 * copies layout and grains again but only stretches the picture computed last. Pixel y runs
 * downwards, so y passes through invertY() on its way in and out. A press or wheel step sends the
 * pointer's position, while dragTo() moves cursor and sends that, which lets it lag behind in
 * elastic mode. openGesture() must come before the positions of a gesture; mouseUp() or the timer
 * closes it.
 */
#include "nuvolet/editor/NuvoletSpaceControl.h"

#include "framework/NumericHelpers.h"
#include "nuvolet/editor/SourceCursorPicture.h"
#include "nuvolet/engine/Nuvolet.h"
#include "nuvolet/engine/NuvoletConverters.h"
#include "widgets/ActionMessageText.h"
#include "widgets/KitClock.h"
#include "widgets/KitOpenGL.h"
#include "widgets/KitPalette.h"

#include "framework/MyArialFont.h"

#include <cmath>

namespace olv
{
using namespace NuvoletUnits;

namespace
{
const juce::Colour speakerColour (250, 190, 90);
const juce::Colour gridColour (250, 220, 200);
const juce::Colour grainColour (247, 142, 0);

// IDs start at 1 because JUCE menus report 0 when they are dismissed without a choice.
enum MenuItem
{
    itemGains = 1,
    itemLevels = 2,
    itemInfos = 3,
    itemLayoutEditor = 4,
    itemRectangular = 5,
    itemPolar = 6,
};
} // namespace

NuvoletSpaceControl::NuvoletSpaceControl()
{
    setWantsKeyboardFocus (false);
    // The outline is built around the origin with its wide side towards +x, so that paint() can
    // scale and turn it before moving it into place. At scale 3 it is 9 by 18 pixels.
    speakerIcon.startNewSubPath (-2.0f, 1.0f);
    speakerIcon.lineTo (-1.0f, 1.0f);
    speakerIcon.lineTo (1.0f, 3.0f);
    speakerIcon.lineTo (1.0f, -3.0f);
    speakerIcon.lineTo (-1.0f, -1.0f);
    speakerIcon.lineTo (-2.0f, -1.0f);
    speakerIcon.closeSubPath();

    cursorImage = juce::ImageCache::getFromMemory (SourceCursorPicture::png, SourceCursorPicture::pngSize);
    cursorWidth = cursorImage.getWidth();
    gainImage = juce::Image (juce::Image::ARGB, kImageSide, kImageSide, true);

    openGLContext.setMultisamplingEnabled (true);
    KitOpenGL::attachContext (openGLContext, *this, this);
}

NuvoletSpaceControl::~NuvoletSpaceControl()
{
    // Detached while the component and its members still exist, so that no rendering callback
    // reaches a partly destroyed object.
    openGLContext.detach();
    stopTimer();
}

void NuvoletSpaceControl::setSpeakersManager (SpeakersManager* m)
{
    speakersManager = m;
    // With a null manager this sets speakerCount to 0, which is what hides the old layout's
    // speakers.
    refreshLayout();
}

void NuvoletSpaceControl::setGrainManager (GrainManager* m)
{
    grainManager = m;
    // All slots are counted, in use or not; paint() skips the muted ones. A null manager leaves
    // old points in the array, but a count of 0 keeps them from being drawn.
    grainCount = m != nullptr ? kNumGrains : 0;
    refreshGrains();
}

void NuvoletSpaceControl::setCurrentPosition (float x, float y)
{
    cursor = { (float) getWidth() * x, (float) getHeight() * invertY (y) };
}

juce::Point<float> NuvoletSpaceControl::speakerPixel (const speakerPoint& s) const
{
    return { (float) getWidth() * s.x, invertY (s.y) * (float) getHeight() };
}

void NuvoletSpaceControl::refreshLayout()
{
    if (speakersManager == nullptr)
    {
        speakerCount = 0;
        return;
    }
    // A copy: the angles are the view's own, never written into the engine's layout.
    layout = speakersManager->getCurrentSpeakersSet();
    speakerCount = layout.usedCount();
    const double w = getWidth(), h = getHeight();
    for (int k = 0; k < speakerCount; ++k)
    {
        // The vector from the view's centre is negated, so the icon faces the centre. A speaker at
        // the middle of the right edge has px = w / 2 and py = 0, which gives half a turn: its
        // front points left. Pixel sizes are used instead of 0..1 positions so that the direction
        // is also right in a view that is not square.
        auto& s = layout.speakers[k];
        const double px = w * (s.x - 0.5);
        const double py = h * (invertY (s.y) - 0.5);
        s.angle = atan2f ((float) -py, (float) -px);
    }
}

void NuvoletSpaceControl::refreshGrains()
{
    if (grainManager != nullptr)
        grainManager->copyGrainPoints (grains.data());
}

void NuvoletSpaceControl::update (bool, bool)
{
    // The layout comes first because both pictures are computed from layout and speakerCount. They
    // share gainImage, and a hovered speaker takes precedence.
    refreshLayout();
    if (hoveredSpeaker != -1)
        computeInfluenceImage (hoveredSpeaker);
    else if (speakersManager != nullptr)
        computeAmplitudeImage();
    repaint();
}

void NuvoletSpaceControl::setGrid (int g)
{
    grid.choose (g);
}

int NuvoletSpaceControl::getCurrentGrid() const
{
    return grid.current();
}

void NuvoletSpaceControl::resized()
{
    const float ratio = getHeight() > 0 ? (float) getWidth() / (float) getHeight() : 1.0f;
    // The longer side gets kImageSide pixels and the other follows the view's proportions: 800 x
    // 400 gives 512 x 256.
    if (ratio >= 1.0f)
    {
        imageWidth = kImageSide;
        imageHeight = (int) ((float) kImageSide / ratio);
    }
    else
    {
        imageWidth = (int) (ratio * (float) kImageSide);
        imageHeight = kImageSide;
    }
    // A very flat or empty view would truncate to 0 pixels: 2000 x 3 gives 512 / 666.7, which is 0
    // as an int.
    imageWidth = std::max (imageWidth, 1);
    imageHeight = std::max (imageHeight, 1);
    gainImage = gainImage.rescaled (imageWidth, imageHeight, juce::Graphics::lowResamplingQuality);
    // The rescaled picture is only a stopgap; forgetting its speaker makes the next
    // computeInfluenceImage() draw it afresh at the new size.
    influenceSpeaker = -1;
}

void NuvoletSpaceControl::computeAmplitudeImage()
{
    if (! (displayGains || displayLevels))
        return;
    // Cleared before the check for an effect, so that without one the picture is black instead of
    // showing old values.
    gainImage.clear (gainImage.getBounds(), juce::Colours::black);
    influenceSpeaker = -1;
    if (effect == nullptr)
        return;

    const float* values = displayGains ? effect->getSpeakersGains() : effect->getSpeakersLevels();
    const float w = (float) gainImage.getWidth(), h = (float) gainImage.getHeight();
    juce::Graphics g (gainImage);
    // The processor gives 64 values; only speakers of the layout are read.
    const int count = std::min (speakerCount, kMaxSpeakers);
    for (int k = 0; k < count; ++k)
    {
        const float v = values[k];
        // The floor matches the formula, as 20 * log10 (1e-6) is -120, and keeps zero away from
        // the logarithm. A value of 0.5 gives about -6.02 dB.
        speakerLevels[(size_t) k] = v < 1.0e-6f ? -120.0f : 20.0f * std::log10 (v);
        const auto& s = layout.speakers[k];
        const float cx = s.x * w, cy = invertY (s.y) * h;
        // The radius grows with the value and with the picture's mean side: at 512 x 512 a value
        // of 1 gives about 171 pixels, 0.5 about 98. Negative values are raised to 0 because a
        // fractional power of them would be NaN.
        const float r = std::pow (std::max (v, 0.0f), 0.8f) * std::sqrt (w * h) / 3.0f;
        // The end point lies r / 2 away on both axes, about 0.71 r in all, so the colour has faded
        // out before the disc's edge.
        juce::ColourGradient fill (juce::Colour (0, 100, 255), cx, cy, juce::Colour (0, 0, 200).withAlpha (0.0f),
                                   cx + r / 2.0f, cy + r / 2.0f, true);
        g.setGradientFill (fill);
        g.fillEllipse (cx - r, cy - r, 2.0f * r + 1.0f, 2.0f * r + 1.0f);
    }
}

// Puts an imaginary source at each pixel and asks the panner how much of it speaker k would get.
// That can take 512 * 512 = 262144 panner calls, so the result is kept and influenceSpeaker
// records whose picture it is.
void NuvoletSpaceControl::computeInfluenceImage (int k)
{
    if (k == -1 || effect == nullptr || influenceSpeaker == k || k >= speakerCount)
        return;
    const int w = gainImage.getWidth(), h = gainImage.getHeight();
    if (w <= 0 || h <= 0)
        return;
    const float spread = effect->getIndexedParameter (Nuvolet::pSpread);
    const SpatAlgo& panner = effect->getPanner();
    juce::Image::BitmapData pixels (gainImage, juce::Image::BitmapData::writeOnly);
    for (int i = 0; i < w; ++i)
        for (int j = 0; j < h; ++j)
        {
            sourcePoint point {};
            point.x = (float) i / (float) w;
            point.y = invertY ((float) j / (float) h);
            // The whole array is passed because one speaker's gain can depend on the others:
            // AlgoDBAP normalises over all its speakers.
            const float a = std::max (0.0f, panner.getSpeakerAmplitude (k, layout.speakers, point, spread));
            // Red follows the square root and green is nearly linear, so weak gains look dark red
            // and strong ones orange. A gain of 0.25 gives red 127 and green 43; a gain of 1 gives
            // 255 and 150.
            const auto red = (juce::uint8) ((int) (std::pow (a, 0.5f) * 255.0f) & 0xff);
            const auto green = (juce::uint8) ((int) (std::pow (a, 0.9f) * 150.0f) & 0xff);
            pixels.setPixelColour (i, j, juce::Colour (red, green, (juce::uint8) 0));
        }
    influenceSpeaker = k;
}

void NuvoletSpaceControl::paint (juce::Graphics& g)
{
    const float W = (float) getWidth(), H = (float) getHeight();
    g.fillAll (juce::Colours::black);
    if (displayGains || displayLevels || hoveredSpeaker != -1)
        g.drawImage (gainImage, 0, 0, getWidth(), getHeight(), 0, 0, gainImage.getWidth(), gainImage.getHeight());
    if (speakersManager == nullptr)
        return;

    if (grid.rectangular)
    {
        for (double step = 0.05; step < 1.0; step += 0.05)
        {
            const float gv = (float) step;
            // The middle line is found with a tolerance, since repeated additions of 0.05 need not
            // hit 0.5 exactly. The cast selects JUCE's 8-bit alpha; a plain int would be ambiguous
            // with the float overload.
            g.setColour (gridColour.withAlpha ((juce::uint8) (std::abs (gv - 0.5f) < 0.01f ? 200 : 100)));
            const float x = std::trunc (W * gv), y = std::trunc (H * gv);
            g.drawLine (x, 0.0f, x, H);
            g.drawLine (0.0f, y, W, y);
        }
    }
    else if (grid.polar)
    {
        for (double step = 0.05; step < 1.2; step += 0.05)
        {
            const float r = (float) step;
            g.setColour (gridColour.withAlpha ((juce::uint8) (std::abs (r - 0.3f) < 0.01f ? 200 : 100)));
            // Radii are fractions of width and height, so the circles become ellipses in a view
            // that is not square, in step with the speakers' positions.
            g.drawEllipse (W * (0.5f - r), H * (0.5f - r), 2.0f * r * W, 2.0f * r * H, 1.0f);
        }
        // Eight lines through the centre, 22.5 degrees apart, give sixteen directions. k = 0 is
        // the vertical and k = 4 the horizontal, both drawn stronger; the ends lie outside the
        // view and are clipped.
        for (int k = 0; k < 8; ++k)
        {
            const float t = (float) k * juce::MathConstants<float>::pi / 8.0f;
            g.setColour (gridColour.withAlpha ((juce::uint8) (k == 0 || k == 4 ? 200 : 100)));
            g.drawLine (W * (0.5f + 2.0f * std::sin (t)), H * (0.5f + 2.0f * std::cos (t)),
                        W * (0.5f - 2.0f * std::sin (t)), H * (0.5f - 2.0f * std::cos (t)));
        }
    }

    refreshLayout();
    const auto font = MyArialFont::sShared.getArialFont (11.0f, false, false);
    g.setFont (font);
    const bool showingValues = displayGains || displayLevels;
    for (int k = 0; k < speakerCount; ++k)
    {
        const auto& s = layout.speakers[k];
        const auto p = speakerPixel (s);
        g.setColour (speakerColour);
        // Turning has to come before the move; afterwards it would swing the icon around the
        // view's top left corner.
        g.fillPath (speakerIcon, juce::AffineTransform::scale (3.0f).rotated (s.angle).translated (p.x, p.y));
        if (s.mute != 0)
        {
            g.setColour (juce::Colours::red);
            g.drawLine (p.x - 6, p.y - 6, p.x + 6, p.y + 6, 1.0f);
            g.drawLine (p.x + 6, p.y - 6, p.x - 6, p.y + 6, 1.0f);
        }
        // Near the right edge the text goes to the left of the speaker: in a view 400 wide, a
        // speaker at 360 has its text at 320, one at 340 at 350.
        const int tx = (int) (p.x > W - 50 ? p.x - 40 : p.x + 10);
        const int ty = (int) (p.y - 6);
        juce::String text;
        if (k == hoveredSpeaker)
        {
            // Stored positions of 0..1 are shown as -1..1, so 0.75 reads 0.50. No invertY() here,
            // as the text gives the layout's own y and not a pixel row.
            text = juce::String (s.name) + " " + "\nx : " + juce::String (2.0f * s.x - 1.0f, 2) +
                "\ny : " + juce::String (2.0f * s.y - 1.0f, 2) + "\nw : " + juce::String (linearToDB (s.weight), 2);
            g.setColour (showingValues && s.mute == 0 ? juce::Colours::black : speakerColour);
        }
        else if (s.mute == 0 && displayInfos)
        {
            const int channel = effect != nullptr ? effect->getChannelForSpeaker (k) + 1 : 1;
            text = juce::String (k + 1) + ": " + juce::String (s.name) + "\n" + "Out: " + juce::String (channel) + "\n";
            // These decibels were stored by the last computeAmplitudeImage(), so they change with
            // update() and not with a mere repaint.
            if (showingValues)
                text += juce::String (speakerLevels[(size_t) k], 2) + " dB";
            g.setColour (juce::Colours::white);
        }
        if (text.isNotEmpty())
            g.drawMultiLineText (text, tx, ty, 200, juce::Justification::left);
    }

    if (grainManager != nullptr)
    {
        const float cw = (float) cursorWidth;
        // JUCE draws images with the current fill's opacity, which may still be that of a faint
        // grid line if no speaker was drawn.
        g.setOpacity (1.0f);
        g.drawImageAt (cursorImage, (int) (cursor.x - cw / 2.25f), (int) (cursor.y - cw / 2.25f));
        refreshGrains();
        for (int k = 0; k < grainCount; ++k)
        {
            const auto& grain = grains[(size_t) k];
            if (grain.mute != 0)
                continue;
            const float gx = W * grain.x, gy = invertY (grain.y) * H;
            // size is half the side: an amplitude of 0.5 gives 4, hence a 9 pixel square at half
            // opacity. The limit of 10 is reached at 1.25.
            const float size = Clip (0.0f, 10.0f, 8.0f * grain.amplitude);
            g.setColour (grainColour.withAlpha (Clip (0.0f, 1.0f, grain.amplitude)));
            // Shape 0 gives square corners and larger shapes rounder ones; JUCE limits the corner
            // to half the side.
            const float corner = (grain.shape * size) * (grain.shape * size);
            g.fillRoundedRectangle (gx - size, gy - size, 2.0f * size + 1.0f, 2.0f * size + 1.0f, corner);
        }
    }
    DrawElas (g);
}

void NuvoletSpaceControl::DrawElas (juce::Graphics& g)
{
    if (! elastic)
        return;
    // A black copy one pixel down and right keeps the white line visible on bright parts of the
    // picture.
    g.setColour (juce::Colours::black);
    g.drawLine (lastMouse.x + 1, lastMouse.y + 1, cursor.x + 1, cursor.y + 1, 1.0f);
    g.setColour (juce::Colours::white);
    g.drawLine (lastMouse.x, lastMouse.y, cursor.x, cursor.y, 1.0f);
}

void NuvoletSpaceControl::renderOpenGL()
{
    juce::OpenGLHelpers::clear (juce::Colours::black);
}

//==============================================================================
// Mouse

void NuvoletSpaceControl::mouseMove (const juce::MouseEvent& e)
{
    // Moving off a speaker only resets the index; the amplitude picture returns with the next
    // update(). Where speakers overlap, the lowest index wins.
    hoveredSpeaker = -1;
    for (int k = 0; k < speakerCount; ++k)
    {
        const auto p = speakerPixel (layout.speakers[k]);
        if (std::abs (p.x - e.position.x) < 5.0f && std::abs (p.y - e.position.y) < 5.0f)
        {
            hoveredSpeaker = k;
            // update() copies the layout again, possibly with fewer speakers, so the loop must not
            // go on; computeInfluenceImage() checks the index against the new count.
            update (false, false);
            return;
        }
    }
}

void NuvoletSpaceControl::openGesture()
{
    // Keeps "beginChange" single when a press falls into a wheel gesture that is still open.
    if (gestureOpen)
        return;
    sendActionMessage ("beginChange");
    gestureOpen = true;
}

void NuvoletSpaceControl::sendPosition (float x, float y)
{
    sendActionMessage ("NuvoletSpace " + ActionMessageText::fixed (x) + " " + ActionMessageText::fixed (y));
}

void NuvoletSpaceControl::mouseDown (const juce::MouseEvent& e)
{
    hoveredSpeaker = -1;
    if (e.mods.isPopupMenu())
    {
        showMenu();
        return;
    }
    if (e.mods.isCommandDown())
    {
        // The timer keeps the cursor moving while the mouse is held still. The factor starts at 0,
        // so the cursor stays put until some time has passed.
        elastic = true;
        elasticTime = KitClock::now();
        elasticFactor = 0.0f;
        startTimer (50);
    }
    lastMouse = e.position;
    axisLock = 0;
    openGesture();
    const float W = (float) getWidth(), H = (float) getHeight();
    sendPosition (e.position.x / W, invertY (e.position.y / H));
}

void NuvoletSpaceControl::mouseDrag (const juce::MouseEvent& e)
{
    dragTo (e.position.x, e.position.y, e.mods);
}

void NuvoletSpaceControl::dragTo (float mx, float my, juce::ModifierKeys mods)
{
    if (mods.isShiftDown())
    {
        if (axisLock == 1)
            my = lastMouse.y;
        else if (axisLock == 2)
            mx = lastMouse.x;
        else
        {
            // lastMouse is replaced on each call, so this measures the movement since the previous
            // call and not since the press. A step of 5 across and 1 down satisfies 5 > 1 + 2 and
            // locks y; closer steps leave both axes free.
            const float dx = std::abs (lastMouse.x - mx), dy = std::abs (lastMouse.y - my);
            if (dx > dy + 2.0f)
            {
                axisLock = 1;
                my = lastMouse.y;
            }
            else if (dy > dx + 2.0f)
            {
                axisLock = 2;
                mx = lastMouse.x;
            }
        }
    }
    else
        axisLock = 0;

    if (elastic)
    {
        const juce::uint32 now = KitClock::now();
        const juce::uint32 dt = now - elasticTime; // unsigned: a wrap does no harm
        // A zero step keeps the previous factor, and the upper half of the range is rejected as
        // time running backwards.
        if (dt > 0 && dt < 0x80000000u)
        {
            const float d = juce::Point<float> (mx, my).getDistanceFrom (cursor);
            // The share of the remaining way to cover, compounded over dt. With d = 10 and dt =
            // 50, k is 0.0107 and the factor about 0.41, so the cursor moves some 4 pixels. Below
            // about 0.107 pixels k is 1 and the cursor arrives; the max() also keeps the division
            // away from zero.
            const double k = 16.0 / std::max (150.0 * (double) d, 16.0);
            elasticFactor = (float) std::min (1.0, 1.0 - std::pow (1.0 - k, (double) dt));
            elasticTime = now;
        }
    }

    const float W = (float) getWidth(), H = (float) getHeight();
    // The target is limited to the view before the elastic share is taken, so dragging outside
    // pulls the cursor to the edge and no further.
    auto follow = [this] (float current, float target, float limit)
    {
        float v = juce::jlimit (0.0f, limit, target);
        if (elastic)
            v = juce::jlimit (0.0f, limit - 1.0f, current + (v - current) * elasticFactor);
        return v;
    };
    if (cursor.x != mx)
        cursor.x = follow (cursor.x, mx, W);
    if (cursor.y != my)
        cursor.y = follow (cursor.y, my, H);

    // The pointer after any axis lock, kept as the target that timerCallback() passes in again.
    lastMouse = { mx, my };
    sendPosition (cursor.x / W, invertY (cursor.y / H));
}

void NuvoletSpaceControl::mouseUp (const juce::MouseEvent&)
{
    if (gestureOpen)
    {
        sendActionMessage ("endChange");
        gestureOpen = false;
    }
    if (elastic)
    {
        if (auto* parent = getParentComponent())
            parent->repaint();
        stopTimer();
        elastic = false;
    }
}

void NuvoletSpaceControl::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // Only the first step of a series opens the gesture; the timer closes it.
    if (! wheelGesture)
        openGesture();
    // A delta of 0.1 in a view 400 wide moves 20 pixels, or 2 with Command held.
    const float step = e.mods.isCommandDown() ? 0.05f : 0.5f;
    const float W = (float) getWidth(), H = (float) getHeight();
    if (wheel.deltaX != 0.0f)
        lastMouse.x += wheel.deltaX * step * W;
    if (wheel.deltaY != 0.0f)
        lastMouse.y += (wheel.isReversed ? 1.0f : -1.0f) * wheel.deltaY * step * H;
    lastMouse = { juce::jlimit (0.0f, W, lastMouse.x), juce::jlimit (0.0f, H, lastMouse.y) };
    sendPosition (lastMouse.x / W, invertY (lastMouse.y / H));
    wheelGesture = true;
    lastWheelTime = KitClock::now();
    startTimer (50);
}

void NuvoletSpaceControl::timerCallback()
{
    // A wheel has no release event, so the gesture ends after a pause. The unsigned difference
    // survives a clock wrap. If a button is down, the gesture stays open for mouseUp() to end.
    if (wheelGesture && ! elastic && KitClock::now() - lastWheelTime >= 501u)
    {
        if (! juce::ModifierKeys::currentModifiers.isAnyMouseButtonDown() && gestureOpen)
        {
            sendActionMessage ("endChange");
            gestureOpen = false;
        }
        wheelGesture = false;
    }
    // Same target, later time: the cursor gets closer without any mouse movement. With no distance
    // covered, no new axis lock can start here.
    if (elastic)
        dragTo (lastMouse.x, lastMouse.y, juce::ModifierKeys::currentModifiers);
}

//==============================================================================
// Menu

void NuvoletSpaceControl::showMenu()
{
    if (scope == nullptr)
        return;
    AsyncDialogs::MenuRequest request;
    request.menu.addItem (itemGains, "Display Gains", true, displayGains);
    request.menu.addItem (itemLevels, "Display Levels", true, displayLevels);
    request.menu.addItem (itemInfos, "Display Infos", true, displayInfos);
    request.menu.addSeparator();
    request.menu.addItem (itemRectangular, "Rectangulat Grid", true, grid.rectangular);
    request.menu.addItem (itemPolar, "Polar Grid", true, grid.polar);
    request.menu.addSeparator();
    request.menu.addItem (itemLayoutEditor, "Open Layout Editor", true, false);
    request.itemThatMustBeVisible = itemGains;
    request.standardItemHeight = 15;
    // The answer comes later, when the view may be gone; the safe pointer is null by then and the
    // choice is dropped.
    juce::Component::SafePointer<NuvoletSpaceControl> self (this);
    scope->showMenu (std::move (request),
                     [self] (int result)
                     {
                         if (self != nullptr)
                             self->menuChosen (result);
                     });
}

void NuvoletSpaceControl::menuChosen (int result)
{
    switch (result)
    {
        case itemGains:
            displayGains = ! displayGains;
            // Gains and levels share one picture, so turning one on turns the other off; both may
            // be off.
            if (displayGains)
                displayLevels = false;
            break;
        case itemLevels:
            displayLevels = ! displayLevels;
            if (displayLevels)
                displayGains = false;
            break;
        case itemInfos:
            displayInfos = ! displayInfos;
            break;
        case itemLayoutEditor:
            if (effect != nullptr)
                effect->openLayoutEditor();
            break;
        case itemRectangular:
            setGrid (1);
            break;
        case itemPolar:
            setGrid (2);
            break;
        default:
            break;
    }
    // Grid and text changes show at once, but the gain picture is recomputed only by the next
    // update().
    repaint();
}
} // namespace olv
