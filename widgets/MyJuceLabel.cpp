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

void MyJuceLabel::mouseDown (const juce::MouseEvent& e)
{
    lastDragY = e.position.y;
    if (e.mods.isShiftDown() && syncAble)
    {
        syncMode = ! syncMode;
        // No typing while synced: the value then counts in note values.
        setEditable (false, ! syncMode, false);
        stepCode = syncToggled;
    }
    else
    {
        stepCode = beginGesture;
    }
    sendChangeMessage();
}

void MyJuceLabel::mouseDrag (const juce::MouseEvent& e)
{
    if (stepCode == syncToggled)
        return;
    const float y = e.position.y;
    if (y < lastDragY - stepDistance)
        stepCode = stepUp;
    else if (y > lastDragY + stepDistance)
        stepCode = stepDown;
    else
        return;
    // The rest of a long move counts from here, not toward a second step.
    lastDragY = y;
    sendChangeMessage();
}

void MyJuceLabel::mouseUp (const juce::MouseEvent&)
{
    if (stepCode == syncToggled)
        return;
    stepCode = endGesture;
    sendChangeMessage();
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
