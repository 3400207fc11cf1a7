/*
 * Draws a stretch of an audio file's waveform and turns mouse gestures into a loop and a play
 * position. The loop is held twice, in seconds and in pixels: setters write the seconds and derive
 * the pixels through loopToX, while a dragged edge is set in pixels and its seconds follow through
 * xToTime. Both conversions rest on scale and viewBegin, so updateScale has to run first when the
 * view or the width changes. mouseMove picks the mode from what lies under the pointer, mouseDown
 * and mouseDrag act on it, and mouseUp returns it to idle.
 */
#include "quillane/app/SoundEditorComponent.h"

#include "framework/MyArialFont.h"

#include <cmath>

namespace olv
{
namespace
{
constexpr int edgeGrab = 5; // pixels around a loop edge that grab it
constexpr int nearRightEdge = 42; // a time box closer than this to the right edge moves left by it
} // namespace

SoundEditorComponent::SoundEditorComponent (juce::AudioThumbnail* t)
{
    setWantsKeyboardFocus (false);
    // The width is set before the thumbnail because setThumbnail derives the scale from it: a file
    // of 100 seconds over 20000 pixels gives 200 pixels per second.
    setSize (20000, 150);
    setThumbnail (t);
}

SoundEditorComponent::~SoundEditorComponent()
{
    // The listener is removed through the pointer, so the thumbnail has to outlive this component
    // or be replaced by setThumbnail first.
    if (thumbnail != nullptr)
        thumbnail->removeChangeListener (this);
}

void SoundEditorComponent::setThumbnail (juce::AudioThumbnail* t)
{
    // The old thumbnail must still exist here. Passing the current one again keeps the listener
    // but rereads the length and resets view and loop.
    if (thumbnail != nullptr && thumbnail != t)
        thumbnail->removeChangeListener (this);
    thumbnail = t;
    if (thumbnail != nullptr)
    {
        thumbnail->addChangeListener (this);
        fileLength = thumbnail->getTotalLength();
        viewBegin = loopBegin = 0.0;
        viewEnd = loopEnd = fileLength;
        updateScale();
        loopToX();
    }
    repaint();
}

void SoundEditorComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == thumbnail)
        repaint();
}

void SoundEditorComponent::setDisplayNorm (double begin, double end)
{
    // With a file of 100 seconds, 0.25 and 0.75 show seconds 25 to 75. The loop keeps its seconds;
    // only its pixels are worked out anew.
    viewBegin = begin * fileLength;
    viewEnd = end * fileLength;
    updateScale();
    loopToX();
    repaint();
}

void SoundEditorComponent::getDisplayRange (double& begin, double& end) const
{
    begin = viewBegin;
    end = viewEnd;
}

void SoundEditorComponent::resized()
{
    updateScale();
    loopToX();
}

void SoundEditorComponent::setLoop (double begin, double end, bool notify)
{
    // Hovering over a loop edge also sets a mode other than idle, so a call is dropped then too,
    // without a change message.
    if (mode != idle)
        return;
    loopBegin = begin;
    loopEnd = end;
    loopToX();
    if (notify)
        sendChangeMessage();
    repaint();
}

void SoundEditorComponent::getLoop (double& begin, double& end) const
{
    begin = loopBegin;
    end = loopEnd;
}

void SoundEditorComponent::getLoopX (int& beginX, int& endX) const
{
    beginX = loopBeginX;
    endX = loopEndX;
}

void SoundEditorComponent::setPlayPosition (double seconds)
{
    // Set every 50 ms: a position that did not move is not painted again.
    if (seconds == playPosition)
        return;
    playPosition = seconds;
    repaint();
}

void SoundEditorComponent::setTimeOnCursor (bool on)
{
    timeOnCursor = on;
    repaint();
}

void SoundEditorComponent::setTimeOnMouse (bool on)
{
    timeOnMouse = on;
    repaint();
}

void SoundEditorComponent::updateScale()
{
    const double span = viewEnd - viewBegin;
    // An empty view (no file, or a file without frames) has no scale.
    scale = span > 0.0 ? getWidth() / span : 0.0;
}

double SoundEditorComponent::xToTime (int x) const
{
    // A zero scale would divide by zero, so every pixel then stands for the start of the view.
    return scale > 0.0 ? x / scale + viewBegin : viewBegin;
}

int SoundEditorComponent::timeToX (double t) const
{
    // Rounded, so that an edge set from a pixel comes back to the same pixel; a
    // truncated round trip would creep one pixel to the left at every move.
    const double x = juce::jlimit (-1.0e6, 1.0e6, (t - viewBegin) * scale);
    return juce::roundToInt (x);
}

void SoundEditorComponent::loopToX()
{
    // An edge outside the view is pinned to the nearest border pixel, while its seconds stay as
    // they are.
    const int last = juce::jmax (0, getWidth() - 1);
    loopBeginX = juce::jlimit (0, last, timeToX (loopBegin));
    loopEndX = juce::jlimit (0, last, timeToX (loopEnd));
}

void SoundEditorComponent::validateLoop()
{
    // The width is kept when the loop starts before the view: with a view of 2 to 10 seconds, a
    // loop of 1 to 3 becomes 2 to 4.
    const double width = loopEnd - loopBegin;
    if (loopBegin < viewBegin)
    {
        loopBegin = viewBegin;
        loopEnd = viewBegin + width;
        if (loopEnd > viewEnd)
        {
            loopEnd = viewEnd;
            loopBegin = juce::jmax (0.0, viewEnd - width);
        }
    }
    else if (loopBegin < 0.0)
        loopBegin = 0.0;
    if (loopEnd > fileLength)
        loopEnd = fileLength;

    // The width test below works on pixels, so they must first follow the seconds corrected above.
    loopToX();
    if (loopEndX - loopBeginX > 2)
        return;
    // Too narrow to grab: widen to 2 pixels, around the centre or back from the right edge.
    if (loopBeginX != 0 || loopEndX > 1)
    {
        if (loopEndX == getWidth() && loopBeginX > loopEndX - 2)
            loopBeginX = loopEndX - 2;
        else
        {
            // Pixels 10 and 10 become 9 and 11, while a loop of exactly 2 pixels, 10 to 12, comes
            // out unchanged.
            const int centre = (loopBeginX + loopEndX) / 2;
            loopBeginX = centre - 1;
            loopEndX = centre + 1;
            loopEnd = xToTime (loopEndX);
        }
        loopBegin = xToTime (loopBeginX);
    }
    else
    {
        // At the left border, centring would put the begin at pixel -1, so only the end moves.
        loopEndX = 2;
        loopEnd = xToTime (loopEndX);
    }
}

juce::String SoundEditorComponent::timeText (double t)
{
    // Each part is truncated, never rounded, so none can carry into the next: 75.5 seconds give 1,
    // 15 and 50, and 59.999 gives 59 and 99.
    const int minutes = (int) (t / 60.0);
    const int seconds = (int) (t - 60.0 * minutes);
    const int hundredths = (int) (100.0 * (t - 60.0 * minutes - seconds));
    if (minutes != 0)
        return juce::String::formatted ("%3d:%02d:%02d", minutes, seconds, hundredths);
    return juce::String::formatted ("%02d:%02d", seconds, hundredths);
}

void SoundEditorComponent::drawTimeBox (juce::Graphics& g, double seconds, int x, int y) const
{
    const auto font = MyArialFont::sShared.getArialFont (12.0f, true, false);
    const auto text = timeText (seconds);
    const float w = (float) font.getStringWidth (text) + 4.0f;
    const float h = font.getHeight() + 2.0f;
    if (x > getWidth() - nearRightEdge)
        x -= nearRightEdge;
    const juce::Rectangle<float> box ((float) x, (float) y, w, h);
    g.setColour (juce::Colours::darkgrey);
    g.fillRoundedRectangle (box, 4.0f);
    g.setColour (juce::Colours::white);
    g.setFont (font);
    g.drawText (text, box, juce::Justification::centred, false);
}

void SoundEditorComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    const int last = juce::jmax (0, getWidth() - 1);
    // Clamped again because the mouse handlers may leave the end past the last pixel: in a width
    // of 100, a begin at 98 forces the end to at least 100.
    const int bx = juce::jlimit (0, last, loopBeginX);
    const int ex = juce::jlimit (0, last, loopEndX);
    g.setColour (juce::Colours::darkgrey.darker (0.5f));
    g.fillRect (bx, 0, ex - bx, getHeight());
    if (thumbnail == nullptr)
        return;

    const int channels = thumbnail->getNumChannels();
    if (channels > 0)
    {
        // The channels overlap; the alpha keeps a many-channel file from turning solid white.
        g.setColour (juce::Colours::white.withAlpha ((float) (1.0 / std::sqrt ((double) channels))));
        for (int c = 0; c < channels; ++c)
            thumbnail->drawChannel (g, getLocalBounds(), viewBegin, viewEnd, c, 1.0f);
    }

    // Painted after the waveform, so that the half-transparent shade dims what lies outside the
    // loop.
    g.setColour (juce::Colours::darkgrey.darker (0.8f).withAlpha (0.5f));
    g.fillRect (0, 0, bx, getHeight());
    g.fillRect (ex, 0, getWidth() - ex, getHeight());

    const int playX = timeToX (playPosition);
    g.setColour (juce::Colours::red);
    g.drawVerticalLine (playX, 0.0f, (float) getHeight());

    if (timeOnCursor)
    {
        const float boxHeight = MyArialFont::sShared.getArialFont (12.0f, true, false).getHeight() + 2.0f;
        drawTimeBox (g, playPosition, playX, (int) (getHeight() - boxHeight));
    }
    if (timeOnMouse && mouseInside)
        drawTimeBox (g, xToTime (lastMouse.x), lastMouse.x, lastMouse.y);
}

void SoundEditorComponent::showMenu (juce::Point<int> screenPosition)
{
    AsyncDialogs::MenuRequest request;
    request.menu.addItem (1, "Time at cursor", true, timeOnCursor);
    request.menu.addItem (2, "Time at mouse", true, timeOnMouse);
    // At the click, as a context menu opens.
    request.targetArea = { screenPosition.x, screenPosition.y, 1, 1 };
    // The pointer turns null when the component is deleted, so a menu result that arrives
    // afterwards touches nothing.
    juce::Component::SafePointer<SoundEditorComponent> self (this);
    dialogs.showMenu (std::move (request),
                      [self] (int result)
                      {
                          if (self == nullptr)
                              return;
                          if (result == 1)
                              self->setTimeOnCursor (! self->timeOnCursor);
                          else if (result == 2)
                              self->setTimeOnMouse (! self->timeOnMouse);
                      });
}

void SoundEditorComponent::mouseEnter (const juce::MouseEvent& e)
{
    mouseInside = true;
    lastMouse = e.getPosition();
    repaint();
}

void SoundEditorComponent::mouseExit (const juce::MouseEvent&)
{
    mouseInside = false;
    repaint();
}

void SoundEditorComponent::mouseMove (const juce::MouseEvent& e)
{
    lastMouse = e.getPosition();
    if (timeOnMouse)
        repaint();
    if (thumbnail == nullptr || mode == moving)
        return;
    // The begin is tested first and wins where both edges are in reach: with edges at 100 and 104,
    // pixel 103 grabs the begin.
    if (std::abs (e.x - loopBeginX) <= edgeGrab)
    {
        mode = overBegin;
        setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
    }
    else if (std::abs (e.x - loopEndX) <= edgeGrab)
    {
        mode = overEnd;
        setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
    }
    else
    {
        mode = idle;
        setMouseCursor (juce::MouseCursor::PointingHandCursor);
    }
}

void SoundEditorComponent::mouseDown (const juce::MouseEvent& e)
{
    // Control is Command on this platform, so only the right button opens the menu.
    menuPress = e.mods.isRightButtonDown();
    if (menuPress)
    {
        showMenu (e.getScreenPosition());
        return;
    }
    if (thumbnail == nullptr)
        return;

    const int x = juce::jlimit (0, juce::jmax (0, getWidth() - 1), e.x);
    lastX = x;
    lastY = e.y;
    lastMouse = e.getPosition();

    // Shift starts a new loop of 2 pixels at the pointer, whatever mode the hover had set; the
    // drag then pulls its end.
    if (e.mods.isShiftDown())
    {
        loopBeginX = x;
        loopEndX = x + 2;
        loopBegin = xToTime (loopBeginX);
        loopEnd = xToTime (loopEndX);
        mode = drawing;
    }
    else if (mode == overBegin)
    {
        // The begin stops 2 pixels short of the end: with the end at 50, a press at 60 gives 48.
        loopBeginX = juce::jmin (x, loopEndX - 2);
        loopBegin = xToTime (loopBeginX);
    }
    else if (mode == overEnd)
    {
        loopEndX = juce::jmax (x, loopBeginX + 2);
        loopEnd = xToTime (loopEndX);
    }
    else
    {
        // A press outside the loop stretches it to that end of the file; one inside leaves it
        // alone.
        if (x < loopBeginX)
            loopBegin = 0.0;
        else if (x > loopEndX)
            loopEnd = fileLength;
        loopToX();
        mode = pressed;
    }

    // The distance from the pointer to the loop's centre keeps the loop from jumping when it is
    // moved: for 100 to 200 pressed at 130 it is 20, so a level drag to 140 gives 110 to 210.
    grabOffset = (loopBeginX + loopEndX) / 2 - x;
    validateLoop();
    sendChangeMessage();
    repaint();
}

void SoundEditorComponent::mouseDrag (const juce::MouseEvent& e)
{
    if (menuPress || thumbnail == nullptr)
        return;
    const int x = juce::jlimit (0, juce::jmax (0, getWidth() - 1), e.x);
    lastMouse = e.getPosition();

    if (mode == pressed)
    {
        // Until the pointer moves sideways the press still counts as a click, which mouseUp
        // reports as a play position.
        if (x == lastX)
            return;
        mode = moving;
        setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    }

    if (mode == overBegin)
    {
        loopBeginX = juce::jmin (x, loopEndX - 2);
        loopBegin = xToTime (loopBeginX);
    }
    else if (mode == moving)
    {
        // lastY is renewed at the end of each drag event, so only the height gained since the
        // previous one is added: 5 pixels up turn a width of 100 into 105. Holding shift keeps the
        // width.
        int width = loopEndX - loopBeginX;
        if (! e.mods.isShiftDown())
            width = juce::jmax (3, width + (lastY - e.y)); // dragging up widens
        const int centre = x + grabOffset;
        loopBeginX = centre - width / 2;
        loopEndX = loopBeginX + width;
        loopBegin = xToTime (loopBeginX);
        loopEnd = xToTime (loopEndX);
        validateLoop();
    }
    else if (mode == overEnd || mode == drawing)
    {
        // Dragging left of the begin does not swap the edges; the end stays 2 pixels after it.
        loopEndX = juce::jmax (x, loopBeginX + 2);
        loopEnd = xToTime (loopEndX);
    }
    lastY = e.y;
    sendChangeMessage();
    repaint();
}

void SoundEditorComponent::mouseUp (const juce::MouseEvent& e)
{
    if (menuPress)
    {
        menuPress = false;
        return;
    }
    if (thumbnail == nullptr)
        return;
    if (mode == pressed)
    {
        const int x = juce::jlimit (0, juce::jmax (0, getWidth() - 1), e.x);
        playPosition = xToTime (x);
        sendActionMessage ("Position " + juce::String (playPosition));
    }
    setMouseCursor (juce::MouseCursor::PointingHandCursor);
    // From here setLoop works again, until the next mouseMove finds the pointer over an edge.
    mode = idle;
    repaint();
}

void SoundEditorComponent::mouseDoubleClick (const juce::MouseEvent&)
{
    if (thumbnail == nullptr)
        return;
    // The loop takes in the whole file even when the view shows less of it; loopToX pins the edges
    // to the view's borders.
    loopBegin = 0.0;
    loopEnd = fileLength;
    loopToX();
    repaint();
    sendChangeMessage();
}
} // namespace olv
