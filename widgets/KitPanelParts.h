#pragma once

#include "widgets/MyJuceSimpleTextButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace olv
{
// The parts the kit's small grey panels (MIDI learn, OSC settings) are built
// from: captions and value fields in the shared Arial 12, and text buttons.
namespace KitPanelParts
{
inline const juce::Colour panelBackground { 0xFFA5A5A5 };
// Black at about 11 percent: the fields read as slightly darker grey.
inline const juce::Colour fieldBackground { 0x1C000000 };

// Not editable, left-justified, vertically centred; black text on a
// transparent background while edited.
std::unique_ptr<juce::Label> makeCaption (const juce::String& text);
// A caption with the field background and no outline.
std::unique_ptr<juce::Label> makeField (const juce::String& text = {});

// Text black, white while on. A momentary button triggered on the press reports
// the press and the release; its owner acts while isDown().
std::unique_ptr<MyJuceSimpleTextButton> makeButton (const juce::String& offText, const juce::String& onText,
                                                    bool toggles, bool triggeredOnMouseDown);
} // namespace KitPanelParts
} // namespace olv
