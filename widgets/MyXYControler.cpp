/*
 * Turns pointer movement into text messages and holds no value of its own. The press records a
 * reference point and resets the axis lock, each drag step sends the distance from that point and
 * then moves it on, and the release sends the closing message. Listeners have to add up the steps
 * themselves.
 */
#include "widgets/MyXYControler.h"

#include "framework/MyArialFont.h"

namespace olv
{
MyXYControler::MyXYControler (const juce::String& name)
    : juce::Component (name)
{
    setWantsKeyboardFocus (false);
}

void MyXYControler::SetControlHighliteInfo (bool on, short colour)
{
    highlight.set (on, colour);
    repaint();
}

bool MyXYControler::GetControlHighliteInfo (short* on, short* colour) const
{
    return highlight.get (on, colour);
}

void MyXYControler::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;
    // Built as a juce::String, so a name of any length fits.
    sendActionMessage (getName() + " StartDragXYControler");
    lastPosition = e.getPosition();
    axisChoicePending = e.mods.isShiftDown();
    horizontalSuppressed = verticalSuppressed = false;
}

void MyXYControler::mouseDrag (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;
    const auto position = e.getPosition();
    const auto delta = position - lastPosition;

    // The axis is chosen once, at the first step with real movement. After a Shift press at (10,
    // 10), a drag to (13, 11) gives a delta of (3, 1), so vertical movement is suppressed and the
    // message carries 3 and 0.
    if (axisChoicePending && (delta.x != 0 || delta.y != 0))
    {
        // A tie locks to vertical movement.
        if (std::abs (delta.x) > std::abs (delta.y))
            verticalSuppressed = true;
        else
            horizontalSuppressed = true;
        axisChoicePending = false;
    }

    // The lock filters just the report: the reference point below takes the whole position, so
    // suppressed travel is dropped and not sent later.
    const int dx = horizontalSuppressed ? 0 : delta.x;
    const int dy = verticalSuppressed ? 0 : delta.y;
    if (dx != 0 || dy != 0)
        sendActionMessage (getName() + " XYControler " + juce::String (dx) + " " + juce::String (dy) + " " +
                           juce::String (e.mods.isRightButtonDown() ? 1 : 0));

    // A step that reports nothing still moves the reference.
    lastPosition = position;
}

void MyXYControler::mouseUp (const juce::MouseEvent&)
{
    if (! isEnabled())
        return;
    sendActionMessage (getName() + " EndDragXYControler");
}

void MyXYControler::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
    if (label.isNotEmpty())
    {
        g.setColour (juce::Colours::white);
        g.setFont (MyArialFont::sShared.getArialFont (11.0f, true));
        g.drawText (label, getLocalBounds(), juce::Justification::centred, false);
    }
    highlight.paintOutline (g, getWidth(), getHeight());
}

bool MyXYControler::keyPressed (const juce::KeyPress&)
{
    return false;
}
} // namespace olv
