/*
 * Behaviour and text layout shared by buttons, as free functions that keep no state. applyParams
 * sets a button up and clickAtRelease runs its action while watching for its deletion. For
 * painting, font gives the size and drawText places the text in the box that textBounds computes.
 */
#include "widgets/KitButtonBasics.h"

#include "framework/MyArialFont.h"

namespace olv
{
void KitButtonBasics::applyParams (juce::Button& button, const juce::String& offText, bool isToggle,
                                   bool triggerOnMouseDown)
{
    // Both flags are only switched on here; a false argument leaves what the button already had.
    if (isToggle)
        button.setClickingTogglesState (true);
    if (triggerOnMouseDown)
        button.setTriggeredOnMouseDown (true);
    button.setToggleState (false, juce::dontSendNotification);
    button.setButtonText (offText);
}

bool KitButtonBasics::clickAtRelease (juce::Button& button, const std::function<void()>& click)
{
    // True means the button still exists, not that the click ran.
    if (! button.isEnabled())
        return true;
    // Set before the click, because the callback may delete the button. On false the caller must
    // not touch it again.
    button.setState (juce::Button::buttonNormal);
    juce::Component::SafePointer<juce::Button> alive (&button);
    click();
    return alive != nullptr;
}

juce::Font KitButtonBasics::font (float basisHeight)
{
    return MyArialFont::sShared.getArialFont (juce::jmin (0.8f * basisHeight, 15.0f), false, false);
}

juce::Rectangle<int> KitButtonBasics::textBounds (const juce::Button& button, const juce::Font& font, TextBox box)
{
    const int width = button.getWidth();
    const int height = button.getHeight();
    const int yIndent = juce::jmin (4, button.proportionOfHeight (0.3f));
    const int cornerSize = juce::jmin (width, height) / 2;
    const int fontHeight = juce::roundToInt (font.getHeight() * 0.6f);
    // A 100 × 20 button with a font 15 high and no extra indent has cornerSize 10 and fontHeight
    // 9, so each side gets min (9, 5) = 5 and the text 90. A connected side gets 10 / 4 = 2.
    const int leftIndent = juce::jmin (fontHeight, box.indent + cornerSize / (button.isConnectedOnLeft() ? 4 : 2));
    const int rightIndent = juce::jmin (fontHeight, box.indent + cornerSize / (button.isConnectedOnRight() ? 4 : 2));

    int y = yIndent;
    int w = width - leftIndent - rightIndent;
    int h = height - 2 * yIndent;
    if (box.textHeight > 0)
    {
        h = box.textHeight;
        y = juce::jmin (4, (int) (0.2 * box.textHeight));
    }
    // On a small button the indents can exceed the size.
    if (box.neverNegative)
    {
        w = juce::jmax (0, w);
        h = juce::jmax (0, h);
    }
    return { leftIndent, y, w, h };
}

void KitButtonBasics::drawText (juce::Graphics& g, const juce::Button& button, const juce::String& text,
                                const juce::Font& font, juce::Colour colour, TextBox box)
{
    g.setFont (font);
    g.setColour (colour);
    g.drawFittedText (text, textBounds (button, font, box), juce::Justification::centred, 2);
}
} // namespace olv
