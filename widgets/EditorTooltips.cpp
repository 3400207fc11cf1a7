/*
 * Pointer events lead to wake, which makes the window when there is none and restarts the one
 * timer; its callback drops the window and notes the resting place, which moved compares with
 * later events so that a made-up move there wakes nothing.
 */
#include "widgets/EditorTooltips.h"

#include "widgets/EditorTooltipWindow.h"

namespace olv
{
EditorTooltips::EditorTooltips (juce::Component& e, int delay)
    : editor (e)
    , delayMs (delay)
{
    editor.addMouseListener (this, true);
}

EditorTooltips::~EditorTooltips()
{
    stopTimer();
    editor.removeMouseListener (this);
    window.reset();
}

void EditorTooltips::moved (const juce::MouseEvent& e)
{
    if (window == nullptr && restedAt == e.getScreenPosition())
        return;
    wake (e);
}

void EditorTooltips::wake (const juce::MouseEvent& e)
{
    lastPosition = e.getScreenPosition();
    restedAt.reset();
    if (window == nullptr)
        window = std::make_unique<EditorTooltipWindow> (&editor, delayMs);
    startTimer (delayMs + kKeptMs);
}

void EditorTooltips::timerCallback()
{
    stopTimer();
    restedAt = lastPosition;
    window.reset();
}
} // namespace olv
