#include "widgets/MyJuceLabel.h"

#include "widgets/KitPalette.h"

namespace olv
{
MyJuceLabel::MyJuceLabel (const juce::String& componentName, const juce::String& initialText)
    : juce::Label (componentName, initialText)
{
    editorLook.setColour (juce::CaretComponent::caretColourId, juce::Colours::grey);
    init();
}

MyJuceLabel::~MyJuceLabel()
{
    // The open editor uses editorLook, which dies before juce::Label would delete it.
    hideEditor (true);
}

void MyJuceLabel::init()
{
    setColour (juce::Label::backgroundColourId, juce::Colours::black);
    setColour (juce::Label::textColourId, KitPalette::normalColour);
    setColour (juce::TextEditor::textColourId, juce::Colours::white);
    setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00999999));
    setColour (juce::TextEditor::highlightColourId, juce::Colour (0xFFC8C8C8));
    auto border = getBorderSize();
    border.setLeft (1);
    border.setRight (1);
    setBorderSize (border);
    setWantsKeyboardFocus (false);
    numericOnly = true;
}

void MyJuceLabel::setText (const juce::String& text, bool notification)
{
    if (text != getText())
        juce::Label::setText (text, notification ? juce::sendNotification : juce::dontSendNotification);
}

void MyJuceLabel::SetControlHighliteInfo (bool on, short colour)
{
    highlight.set (on, colour);
    repaint();
}

bool MyJuceLabel::GetControlHighliteInfo (short* on, short* colour) const
{
    return highlight.get (on, colour);
}

void MyJuceLabel::tellOwner (float code)
{
    stepCode = code;
    // Synchronous: a press and its release often come before the message loop turns,
    // and the owner must see the begin of a gesture before its end.
    sendSynchronousChangeMessage();
}

void MyJuceLabel::mouseDown (const juce::MouseEvent& e)
{
    if (! isEnabled())
        return;
    lastDragY = e.position.y;
    if (e.mods.isShiftDown() && syncAble)
    {
        syncMode = ! syncMode;
        // No typing while synced: the value then counts in note values.
        setEditable (false, ! syncMode, false);
        tellOwner (syncToggled);
    }
    else
    {
        tellOwner (beginGesture);
    }
}

void MyJuceLabel::mouseDrag (const juce::MouseEvent& e)
{
    if (! pressed())
        return;
    const float y = e.position.y;
    if (y >= lastDragY - stepDistance && y <= lastDragY + stepDistance)
        return;
    const float code = y < lastDragY ? stepUp : stepDown;
    // The rest of a long move counts from here, not toward a second step.
    lastDragY = y;
    tellOwner (code);
}

void MyJuceLabel::mouseUp (const juce::MouseEvent& e)
{
    if (! pressed())
        return;
    juce::Component::SafePointer<MyJuceLabel> alive (this);
    tellOwner (endGesture);
    // JUCE's own release opens the editor of a label edited on a single click.
    if (alive != nullptr)
        juce::Label::mouseUp (e);
}

void MyJuceLabel::paint (juce::Graphics& g)
{
    const auto current = findColour (juce::Label::textColourId);
    if (syncAble && syncMode && current != KitPalette::synchroColour)
        setColour (juce::Label::textColourId, KitPalette::synchroColour);
    else if (! syncMode && current != KitPalette::normalColour)
        setColour (juce::Label::textColourId, KitPalette::normalColour);

    juce::Label::paint (g);
    highlight.paintOutline (g, getWidth(), getHeight());
}

juce::TextEditor* MyJuceLabel::createEditorComponent()
{
    auto* editor = juce::Label::createEditorComponent();
    if (numericOnly)
        editor->setInputRestrictions (0, "-0123456789.");
    editor->setScrollToShowCursor (false);
    editor->setIndents (2, 0);
    editor->setLookAndFeel (&editorLook);
    return editor;
}
} // namespace olv
