/*
 * Routes a click on one of the shared foot buttons to the effect or to the MIDI and OSC panels,
 * and tells the caller whether the button was one of them.
 */
#include "widgets/PanelFootButtons.h"

#include "framework/MyEffect.h"
#include "widgets/MidiOscPanels.h"
#include "widgets/MyJuceSimpleTextButton.h"

namespace olv
{
bool PanelFootButtons::handle (juce::Button* b, MyEffect& effect) const
{
    // Unset members are null too, so without this test a null button would match one of them.
    if (b == nullptr)
        return false;
    if (b == save || b == load)
    {
        if (b->isDown())
        {
            if (b == save)
                effect.save();
            else
                effect.load();
        }
        // The release is claimed as well, though it does nothing.
        return true;
    }
    if (b == midi)
    {
        if (b->isDown())
        {
            if (midi->getLastClickModifiers().isPopupMenu())
                MidiOscPanels::showOscSettings (*midiPanel, *oscPanel);
            else
                MidiOscPanels::showMidiLearn (*midiPanel, *oscPanel);
        }
        return true;
    }
    if (b == undo || b == redo)
    {
        if (b->isEnabled())
        {
            if (b == undo)
                effect.undo();
            else
                effect.redo();
        }
        return true;
    }
    return false;
}
} // namespace olv
