/*
 * Shows and edits one float that packs an on/off state and a generator number. setValue unpacks it
 * into the toggle state and agitationNumber, and getAgitationID packs them again. A pop-up click
 * opens a menu whose pick changes the generator and sends the owner the new value; other clicks go
 * to the button code.
 */
#include "widgets/MySelectAgitButton.h"

#include "framework/AgitationID.h"
#include "widgets/ActionMessageText.h"
#include "widgets/AgitationSwatch.h"
#include "widgets/KitButtonBasics.h"

namespace olv
{
MySelectAgitButton::MySelectAgitButton (const juce::String& name)
    : juce::Button (name)
{
    setWantsKeyboardFocus (false);
}

void MySelectAgitButton::setNumItems (int n)
{
    if (n >= 1 && n <= 4)
        numItems = n;
}

void MySelectAgitButton::setParams (const juce::String& offText, const juce::String& newOnText, bool isToggle,
                                    bool triggerOnMouseDown)
{
    toggleMode = isToggle;
    onText = newOnText;
    KitButtonBasics::applyParams (*this, offText, isToggle, triggerOnMouseDown);
}

juce::String MySelectAgitButton::getButtonText() const
{
    return getToggleState() ? onText : juce::Button::getButtonText();
}

void MySelectAgitButton::SetControlHighliteInfo (bool on, short colour)
{
    highlight.set (on, colour);
    repaint();
}

bool MySelectAgitButton::GetControlHighliteInfo (short* on, short* colour) const
{
    return highlight.get (on, colour);
}

void MySelectAgitButton::setValue (float value)
{
    setToggleState (StateFromAgitationIDValue (value), juce::dontSendNotification);
    // Generators count from 0 in the value and from 1 here: ID 2 is shown as Agitation 3, and
    // getAgitationID takes the 1 off again.
    agitationNumber = AgitationIDFromAgitationIDValue (value) + 1;
    // setToggleState repaints only when the state changes; a new generator alone needs this.
    repaint();
}

float MySelectAgitButton::getAgitationID() const
{
    return AgitationIDValueFromStateAndID (getToggleState(), agitationNumber - 1);
}

juce::String MySelectAgitButton::changeAgitationMessage (int index, float value)
{
    return "ChangeAgitation " + juce::String (index) + " " + ActionMessageText::fixed ((double) value);
}

void MySelectAgitButton::mouseDown (const juce::MouseEvent& e)
{
    // The pop-up click is the right button here: Control is Command.
    if (e.mods.isPopupMenu() && isEnabled())
        showGeneratorMenu();
    else
        juce::Button::mouseDown (e);
}

void MySelectAgitButton::mouseUp (const juce::MouseEvent& e)
{
    // Outside toggle mode the helper is handed the click to run, and its result decides whether
    // the base sees the release.
    if (! toggleMode && ! KitButtonBasics::clickAtRelease (*this, [&] { internalClickCallback (e.mods); }))
        return;
    juce::Button::mouseUp (e);
}

void MySelectAgitButton::showGeneratorMenu()
{
    AsyncDialogs::MenuRequest request;
    for (int number = 1; number <= numItems; ++number)
    {
        const auto text = "Agitation " + juce::String (number);
        // The current generator is ticked and gets no swatch: JUCE's stock looks draw an icon in
        // place of the tick. With 2 items and generator 3 shown, nothing is ticked.
        if (number == agitationNumber)
            request.menu.addItem (number, text, true, true);
        else
            request.menu.addItem (number, text, true, false, AgitationSwatch::make (number));
    }
    request.itemThatMustBeVisible = 1;
    request.standardItemHeight = 16;
    dialogs.showMenu (std::move (request), [this] (int result) { generatorPicked (result); });
}

void MySelectAgitButton::generatorPicked (int result)
{
    // 0 means the menu closed without a pick, so item IDs have to start at 1.
    if (result <= 0)
        return;
    // Set before getAgitationID reads it; the toggle state is kept, so a pick does not switch
    // agitation on or off.
    agitationNumber = result;
    // No repaint: the owner's refresh through setValue repaints.
    if (parameterIndex >= 0)
        sendActionMessage (changeAgitationMessage (parameterIndex, getAgitationID()));
}

juce::Font MySelectAgitButton::getFont()
{
    return KitButtonBasics::font ((float) getHeight());
}

void MySelectAgitButton::paintButton (juce::Graphics& g, bool, bool shouldDrawButtonAsDown)
{
    if (agitationNumber >= 1 && agitationNumber <= 4)
    {
        backgroundColourOn = AgitationSwatch::colourOf (agitationNumber);
        backgroundColour = backgroundColourOn.darker (0.8f);
    }

    // Disabled wins over lit and brightens the darkened colour: a channel of 180 is about 100
    // after darker and about 168 after brighter.
    const bool lit = toggleMode ? getToggleState() : shouldDrawButtonAsDown;
    g.setColour (! isEnabled() ? backgroundColour.brighter (0.8f) : lit ? backgroundColourOn : backgroundColour);
    g.fillRoundedRectangle (getLocalBounds().toFloat(), cornerSize);

    KitButtonBasics::drawText (g, *this, getButtonText(), getFont(), getToggleState() ? textColourOn : textColourOff,
                               { textIndent, 0, true });

    highlight.paintOutline (g, getWidth(), getHeight());
}
} // namespace olv
