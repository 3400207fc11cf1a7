/*
 * Styles a slider box as a channel count, checks the font, colours and text of its label, and
 * writes images of it in its normal, disabled and editing states. Both tests go through
 * styleAsChannelCount. Each declares its TestEffect before the box, so the effect is there when
 * the box is built and outlives it.
 */
#include "tests/support/Snapshots.h"
#include "tests/support/TestEffect.h"
#include "framework/MyArialFont.h"
#include "widgets/MySliderValueBox.h"

#include <gtest/gtest.h>

namespace olv
{
namespace
{
// The first label among the children, or null if there is none; the cast passes over the buttons.
// A slider replaces its label when the text box style changes, so call this after styling.
juce::Label* textBoxOf (juce::Slider& slider)
{
    for (auto* child : slider.getChildren())
        if (auto* label = dynamic_cast<juce::Label*> (child))
            return label;
    return nullptr;
}

// The channel count box of the layout editor: range 1 to 32, step 1, with
// increment and decrement buttons and the text box on the left.
void styleAsChannelCount (MySliderValueBox& box)
{
    box.setRange (1.0, 32.0, 1.0);
    box.setSliderStyle (juce::Slider::IncDecButtons);
    box.setColour (juce::Slider::textBoxTextColourId, juce::Colour (0xFFFFD69C));
    box.setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::black);
    box.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 80, 20);
    box.setValue (8.0, juce::dontSendNotification);
}
} // namespace

TEST (MySliderValueBox, TheTextBoxUsesTheKitFontAndItsEditingColours)
{
    TestEffect effect;
    MySliderValueBox box ("channels");
    styleAsChannelCount (box);
    auto* text = textBoxOf (box);
    ASSERT_NE (text, nullptr);
    EXPECT_EQ (text->getFont(), MyArialFont::sShared.getArialFont (11.0f, true));
    EXPECT_EQ (text->findColour (juce::Label::backgroundWhenEditingColourId), juce::Colours::lightgrey);
    EXPECT_EQ (text->findColour (juce::Label::textWhenEditingColourId), juce::Colours::black);
    // The step of 1 leaves no decimals, so 8.0 reads "8".
    EXPECT_EQ (text->getText(), "8");
}

TEST (MySliderValueBox, Snapshots)
{
    TestEffect effect;
    for (int scale : { 1, 2 })
    {
        MySliderValueBox box ("channels");
        styleAsChannelCount (box);
        // Replaces the fixed 80 x 20 set by the styling. The size asked for exceeds the whole box
        // at both scales, 80 x 20 in 51 x 12 at scale 1, so the layout has to fit it in.
        box.setTextBoxStyle (juce::Slider::TextBoxLeft, false, 80 * scale, 20 * scale);
        box.setSize (51 * scale, 12 * scale);
        const auto suffix = "_" + juce::String (box.getWidth()) + "x" + juce::String (box.getHeight());
        EXPECT_TRUE (hasInk (box.createComponentSnapshot (box.getLocalBounds())));
        writeSnapshot (box, "widgets", "valuebox_normal" + suffix);
        box.setEnabled (false);
        writeSnapshot (box, "widgets", "valuebox_disabled" + suffix);
        // Enabled again first, so the editing picture doesn't show the disabled look.
        box.setEnabled (true);
        box.showTextBox();
        writeSnapshot (box, "widgets", "valuebox_editing" + suffix);
        // Closes the editor and discards its contents before the box is destroyed.
        box.hideTextBox (true);
    }
}
} // namespace olv
