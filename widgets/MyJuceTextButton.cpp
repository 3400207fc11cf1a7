/*
 * Paints an image button in three layers: the base's picture, then a text, then the highlight
 * outline. The toggle state picks the text and its colour, so a button that is on shows no text
 * until onText is set. Highlight colours go in by table index and are read back by searching the
 * table.
 */
#include "widgets/MyJuceTextButton.h"

#include "widgets/KitButtonBasics.h"

namespace olv
{
namespace
{
const juce::Colour textButtonHighlights[] = { juce::Colours::red, juce::Colours::blue, juce::Colours::green,
                                              juce::Colours::yellow };
}

MyJuceTextButton::MyJuceTextButton (const juce::String& name)
    : juce::ImageButton (name)
{
    setWantsKeyboardFocus (false);
}

void MyJuceTextButton::setParams (const juce::String& offText, const juce::String& newOnText, bool isToggle,
                                  bool triggerOnMouseDown)
{
    toggleMode = isToggle;
    onText = newOnText;
    KitButtonBasics::applyParams (*this, offText, isToggle, triggerOnMouseDown);
}

juce::String MyJuceTextButton::getButtonText() const
{
    return getToggleState() ? onText : juce::Button::getButtonText();
}

void MyJuceTextButton::SetControlHighliteInfo (bool on, short colour)
{
    // The cast turns negative numbers into large ones, so one test bounds both ends: -1 becomes
    // 65535 and, like 4, leaves the old highlight in place.
    if (! on)
        highlight.setColour (juce::Colours::transparentBlack);
    else if ((unsigned short) colour <= 3)
        highlight.setColour (textButtonHighlights[(unsigned short) colour]);
    repaint();
}

bool MyJuceTextButton::GetControlHighliteInfo (short* on, short* colour) const
{
    if (! highlight.isOn())
    {
        *on = 0;
        *colour = 4;
        return true;
    }
    // Green comes back as on 1, colour 2; a colour outside the table returns false with both
    // outputs untouched.
    for (short i = 0; i < 4; ++i)
        if (highlight.getColour() == textButtonHighlights[i])
        {
            *on = 1;
            *colour = i;
            return true;
        }
    return false;
}

void MyJuceTextButton::mouseUp (const juce::MouseEvent& e)
{
    juce::ImageButton::mouseUp (e);
}

juce::Font MyJuceTextButton::getFont()
{
    return KitButtonBasics::font ((float) getHeight());
}

juce::Image MyJuceTextButton::getCurrentImage() const
{
    if (! toggleMode)
        return {};
    return getToggleState() ? getDownImage() : getNormalImage();
}

void MyJuceTextButton::paintButton (juce::Graphics& g, bool, bool)
{
    // The toggle state stands in for the down flag and hover is dropped, so the overlay does not
    // follow the pointer.
    juce::ImageButton::paintButton (g, false, getToggleState());
    KitButtonBasics::drawText (g, *this, getButtonText(), getFont(), getToggleState() ? textColourOn : textColourOff,
                               {});
    highlight.paintOutline (g, getWidth(), getHeight());
}
} // namespace olv
