/*
 * Each function ends the other panel's session only if that panel is showing, then opens its own
 * in the bounds it already has.
 */
#include "widgets/MidiOscPanels.h"

#include "widgets/MidiBindComponent.h"
#include "widgets/OSCConfigComponent.h"

namespace olv
{
namespace MidiOscPanels
{
void showMidiLearn (MidiBindComponent& midi, OSCConfigComponent& osc)
{
    if (osc.isVisible())
        osc.cancel();
    osc.setVisible (false);
    midi.openIn (midi.getBounds());
}

void showOscSettings (MidiBindComponent& midi, OSCConfigComponent& osc)
{
    if (midi.isVisible())
        midi.close();
    osc.openIn (osc.getBounds());
}
} // namespace MidiOscPanels
} // namespace olv
