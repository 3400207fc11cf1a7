/*
 * Stacks the player strip on the effect's editor and keeps their sizes in step in both directions.
 * A resize of the window runs down through resized to the editor; a resize the editor makes itself
 * comes up through childBoundsChanged. Two flags and the last seen editor size keep one path from
 * setting off the other. Strip commands are re-sent to the action listeners, while mode and speed
 * changes go to the window once one is set.
 */
#include "quillane/app/ComponentFilter.h"

#include "widgets/MyEditor.h"

#include <cmath>

namespace olv
{
ComponentFilter::ComponentFilter (juce::AudioProcessor* e)
    : effect (e)
{
    setWantsKeyboardFocus (false);
    player = std::make_unique<ComponentPlayer> (true);
    player->setPlayerListener (this);
    addAndMakeVisible (*player);

    if (effect != nullptr)
        editor.reset (effect->createEditorIfNeeded());
    const int editorWidth = editor != nullptr ? editor->getWidth() : player->getWidth();
    const int editorHeight = editor != nullptr ? editor->getHeight() : 0;
    if (editor != nullptr)
        addAndMakeVisible (*editor);
    // Must be set before the editor is moved below the strip, because that move calls
    // childBoundsChanged, which takes an unknown size for a resize.
    editorSize = { editorWidth, editorHeight };
    editorMinWidth = editorWidth;
    editorMinHeight = editorHeight;

    stripHeight = normalStripHeight;
    player->setSize (editorWidth, stripHeight);
    player->addActionListener (this);
    if (editor != nullptr)
        editor->setTopLeftPosition (0, stripHeight);
    setSize (editorWidth, stripHeight + editorHeight);
}

ComponentFilter::~ComponentFilter()
{
    player->removeActionListener (this);
    player->setPlayerListener (nullptr);
    // The editor must go while the effect, which is not owned here, still exists.
    editor.reset();
}

float ComponentFilter::speedFromPosition (float position, bool snap)
{
    double v = (position - 0.5) * 4.0;
    // Near zero there is no ratio to snap to, and the logarithm runs towards minus infinity.
    // Example: position 0.7 gives 0.8, which is -3.86 semitones, rounds to -4 and becomes 0.794.
    if (snap && std::abs (v) > 0.001)
    {
        // The nearest equal-tempered semitone ratio, halves away from zero.
        const double sign = v > 0.0 ? 1.0 : -1.0;
        const double semitones = std::round (12.0 * std::log (std::abs (v)) / std::log (2.0));
        v = sign * std::pow (2.0, semitones / 12.0);
    }
    return (float) v;
}

void ComponentFilter::actionListenerCallback (const juce::String& message)
{
    sendActionMessage (message);
}

void ComponentFilter::newMode (int mode)
{
    if (mainWindow != nullptr)
        mainWindow->newMode (mode);
}

void ComponentFilter::newVariableSpeed (float value)
{
    const float speed = speedFromPosition (value, juce::ModifierKeys::currentModifiers.isShiftDown());
    if (mainWindow != nullptr)
        mainWindow->setVariableSpeed (speed);
}

void ComponentFilter::childBoundsChanged (juce::Component* child)
{
    // resized sets the editor's size itself, and that calls back here at once.
    if (editor == nullptr || child != editor.get() || inResized)
        return;
    // A move (the window places the editor under a taller strip) is no resize.
    const auto size = std::make_pair (editor->getWidth(), editor->getHeight());
    if (size == editorSize)
        return;
    editorSize = size;
    displayScale = juce::Desktop::getInstance().getGlobalScaleFactor();
    const int w = juce::roundToInt (editor->getWidth() / displayScale);
    const int h = stripHeight + juce::roundToInt (editor->getHeight() / displayScale);
    // Set before setSize, which calls resized synchronously; there the flag keeps the size the
    // editor chose from being overwritten.
    onlyStripNext = true;
    if (w == getWidth() && h == getHeight())
        resized(); // no size change calls it for us
    else
        setSize (w, h);
}

void ComponentFilter::resized()
{
    const juce::ScopedValueSetter<bool> guard (inResized, true);
    // Runs on every way out, so the size recorded is the one the editor ended with and a later
    // move is not taken for a resize.
    const juce::ScopeGuard keepSize { [this]
                                      {
                                          if (editor != nullptr)
                                              editorSize = { editor->getWidth(), editor->getHeight() };
                                      } };
    if (onlyStripNext)
    {
        // The editor chose its size; the strip follows it.
        onlyStripNext = false;
        player->setSize (editor != nullptr ? editor->getWidth() : getWidth(), stripHeight);
        return;
    }
    if (! isShowing())
        return;
    const float scale = juce::Desktop::getInstance().getGlobalScaleFactor();
    if (scale != displayScale)
    {
        // The window shrank or grew with a new desktop scale, not by the user:
        // the editor's scale step sets its own size next, and the strip follows.
        displayScale = scale;
        return;
    }
    const int w = juce::roundToInt (getWidth() / displayScale);
    const int h = juce::roundToInt (getHeight() / displayScale) - stripHeight;
    if (auto* own = dynamic_cast<MyEditor*> (editor.get()))
        own->setSize (w, h);
    else if (editor != nullptr && w > 0 && h > 0)
        editor->setSize (w, h);
    player->setSize (w, stripHeight);
}
} // namespace olv
