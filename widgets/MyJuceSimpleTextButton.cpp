/*
 * Draws a flat text button and adjusts how juce::Button handles clicks. For a momentary button
 * mouseUp goes through KitButtonBasics first, while internalClickCallback holds the event's
 * modifier keys so that clicked can record them. The mode set in setParams decides both the
 * release path and what the background shows.
 */
#include "widgets/MyJuceSimpleTextButton.h"

#include "widgets/KitButtonBasics.h"

namespace olv
{
MyJuceSimpleTextButton::MyJuceSimpleTextButton (const juce::String& name)
    : juce::Button (name)
{
    setWantsKeyboardFocus (false);
}

void MyJuceSimpleTextButton::setParams (const juce::String& offText, const juce::String& newOnText, bool isToggle,
                                        bool triggerOnMouseDown)
{
    toggleMode = isToggle;
    onText = newOnText;
    KitButtonBasics::applyParams (*this, offText, isToggle, triggerOnMouseDown);
}

juce::String MyJuceSimpleTextButton::getButtonText() const
{
    // Hides the base method rather than overriding it: a call through a juce::Button reference
    // gets the plain text in either state.
    return getToggleState() ? onText : juce::Button::getButtonText();
}

void MyJuceSimpleTextButton::SetControlHighliteInfo (bool on, short colour)
{
    highlight.set (on, colour);
    repaint();
}

bool MyJuceSimpleTextButton::GetControlHighliteInfo (short* on, short* colour) const
{
    return highlight.get (on, colour);
}

void MyJuceSimpleTextButton::internalClickCallback (const juce::ModifierKeys& modifiers)
{
    // The previous keys are put back afterwards, so a click triggered from inside a listener does
    // not disturb the outer one. A listener may also delete the button, hence the check before the
    // member is written.
    const auto outer = eventModifiers;
    eventModifiers = modifiers;
    juce::Component::SafePointer<MyJuceSimpleTextButton> alive (this);
    juce::Button::internalClickCallback (modifiers);
    if (alive != nullptr)
        eventModifiers = outer;
}

void MyJuceSimpleTextButton::clicked (const juce::ModifierKeys& modifiers)
{
    // Recorded before the listeners run. A click that bypasses internalClickCallback, such as
    // setToggleState with a notification, has no kept keys and uses those passed in.
    lastClickModifiers = eventModifiers.value_or (modifiers);
    juce::Button::clicked (modifiers);
}

void MyJuceSimpleTextButton::mouseUp (const juce::MouseEvent& e)
{
    if (! toggleMode && ! KitButtonBasics::clickAtRelease (*this, [&] { internalClickCallback (e.mods); }))
        return;
    juce::Button::mouseUp (e);
}

juce::Font MyJuceSimpleTextButton::getFont()
{
    return KitButtonBasics::font (textHeight > 0 ? (float) (textHeight - 1) : (float) getHeight());
}

void MyJuceSimpleTextButton::paintButton (juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    const bool lit = toggleMode ? getToggleState() : shouldDrawButtonAsDown;
    g.setColour (! isEnabled() ? juce::Colours::grey : lit ? backgroundColourOn : backgroundColour);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), cornerSize);

    // The text colour follows the toggle state in both modes, so pressing a momentary button
    // changes its background but not its text colour.
    const auto textColour = ! isEnabled() ? juce::Colours::lightgrey.darker (0.25f)
        : getToggleState()                ? textColourOn
                                          : textColourOff;
    KitButtonBasics::drawText (g, *this, getButtonText(), getFont(), textColour, { textIndent, textHeight, false });

    highlight.paintOutline (g, getWidth(), getHeight());
}
} // namespace olv
