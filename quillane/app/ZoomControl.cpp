/*
 * Shows a range of a whole, held as two fractions from 0 to 1, with the play position over it, and
 * lets the mouse change it. Hovering chooses what a drag will do, pressing notes the range in
 * pixels, and each drag step works on those pixels before turning them back into fractions.
 * Listeners get a change message and fetch the range with getZoom.
 */
#include "quillane/app/ZoomControl.h"

namespace olv
{
ZoomControl::ZoomControl()
{
    setWantsKeyboardFocus (false);
}

void ZoomControl::getZoom (double& begin, double& end) const
{
    begin = zoomBegin;
    end = zoomEnd;
}

void ZoomControl::setPlayPosition (double fraction)
{
    // Set every 50 ms: a position that did not move is not painted again.
    if (fraction == playPosition)
        return;
    playPosition = fraction;
    repaint();
}

void ZoomControl::paint (juce::Graphics& g)
{
    const float w = (float) getWidth(), h = (float) getHeight();
    const float b = (float) zoomBegin * w, e = (float) zoomEnd * w;
    if (zoomBegin != 0.0)
    {
        g.setColour (outsideColour);
        g.fillRect (0.0f, 0.0f, b, h);
    }
    g.setColour (insideColour);
    g.fillRect (b, 0.0f, e - b, h);
    if (zoomEnd != 1.0)
    {
        g.setColour (outsideColour);
        g.fillRect (e, 0.0f, w - e, h);
    }
    const bool inside = playPosition >= zoomBegin && playPosition <= zoomEnd;
    g.setColour (inside ? juce::Colours::red : juce::Colours::lightcoral);
    g.fillRect ((float) (w * playPosition), 0.0f, 2.0f, h);
}

void ZoomControl::mouseMove (const juce::MouseEvent& e)
{
    const int w = getWidth();
    // At a width of 200 and a range of 0.25 to 0.75, x below 55 drags the left edge, 55 to 155 the
    // whole range, and beyond that the right edge.
    if (e.x < (int) (zoomBegin * w) + 5)
    {
        mode = 1;
        setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
    }
    else if (e.x <= (int) (zoomEnd * w) + 5)
    {
        mode = 0;
        setMouseCursor (juce::MouseCursor::UpDownLeftRightResizeCursor);
    }
    else
    {
        mode = 2;
        setMouseCursor (juce::MouseCursor::LeftRightResizeCursor);
    }
}

void ZoomControl::mouseDown (const juce::MouseEvent& e)
{
    const int w = getWidth();
    lastX = juce::jlimit (0, w, e.x);
    lastY = e.y;
    rangeX = (int) (zoomBegin * w);
    rangeWidth = (int) (w * zoomEnd) - rangeX;
    grabOffset = rangeX + rangeWidth / 2 - e.x;
}

void ZoomControl::mouseDrag (const juce::MouseEvent& e)
{
    const int w = getWidth();
    if (w <= 0)
        return;
    const int x = juce::jlimit (0, w, e.x);
    if (mode == 1)
    {
        const int d = lastX - x;
        // A step that would leave 4 pixels or fewer is skipped and lastX kept, so the edge moves
        // again only once the pointer has come back far enough.
        if (rangeWidth + d > 4)
        {
            rangeX -= d;
            rangeWidth += d;
            lastX = x;
        }
    }
    else if (mode == 2)
    {
        if (x + rangeWidth - lastX > 4)
        {
            rangeWidth = x + rangeWidth - lastX;
            lastX = x;
        }
    }
    else
    {
        // Dragging up widens the range around the pointer.
        const int d = lastY - e.y;
        if (rangeWidth > 2 || d > 0)
            rangeWidth += d;
        rangeX = x + grabOffset - rangeWidth / 2;
    }
    // The width is limited first: the start's upper limit, w - rangeWidth, must not be negative.
    rangeWidth = juce::jlimit (1, w, rangeWidth);
    rangeX = juce::jlimit (0, w - rangeWidth, rangeX);
    zoomBegin = (double) rangeX / w;
    zoomEnd = (double) (rangeX + rangeWidth) / w;
    lastY = e.y;
    sendChangeMessage();
    repaint();
}

void ZoomControl::mouseDoubleClick (const juce::MouseEvent&)
{
    zoomBegin = 0.0;
    zoomEnd = 1.0;
    sendChangeMessage();
    repaint();
}
} // namespace olv
