#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

namespace olv
{
// What the kit's drawn buttons share: their set-up from two texts and two
// flags, their font, and the text box laid out as JUCE's own button text.
namespace KitButtonBasics
{
// Toggling and trigger-on-press are only ever switched on here, never off; the
// toggle state goes off silently and offText becomes the button's text.
void applyParams (juce::Button&, const juce::String& offText, bool isToggle, bool triggerOnMouseDown);

// The release of a momentary button: back to normal first, so the base class's
// release clicks no second time and the listeners see isDown() false, then one
// click wherever the pointer is; a disabled button does not click. false when
// the click deleted the button.
bool clickAtRelease (juce::Button&, const std::function<void()>& click);

// Plain shared Arial of min(0.8 × basis, 15) points.
juce::Font font (float basisHeight);

struct TextBox
{
    int indent = 2; // added to the left and right indents
    int textHeight = 0; // > 0: the box is this high, near the top
    bool neverNegative = false; // the box's width and height stay at 0 or above
};

// The box the text is fitted into, in the button's coordinates.
juce::Rectangle<int> textBounds (const juce::Button&, const juce::Font&, TextBox);

// Fitted text, centred, at most two lines, in textBounds.
void drawText (juce::Graphics&, const juce::Button&, const juce::String& text, const juce::Font&, juce::Colour,
               TextBox);
} // namespace KitButtonBasics
} // namespace olv
