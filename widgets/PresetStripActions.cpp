/*
 * Carries out the action that the preset strip last recorded, reading the strip without changing
 * it; actions not listed in the switch do nothing.
 */
#include "widgets/PresetStripActions.h"

#include "framework/MyEffect.h"
#include "widgets/MyJucePresets.h"

namespace olv
{
namespace PresetStripActions
{
void apply (MyEffect& effect, const MyJucePresets& strip, int presetParameter)
{
    const int cell = strip.lastCell;
    switch (strip.lastAction)
    {
        case MyJucePresets::stopGlide:
            effect.StopInterpolation();
            break;
        case MyJucePresets::store:
        case MyJucePresets::reset:
        case MyJucePresets::recallAndMark:
            // The action itself is passed on, so SetPreset tells the three cases apart.
            effect.SetPreset (cell, strip.lastAction);
            break;
        case MyJucePresets::recall:
            // Preset 15 gives exactly 1.
            effect.beginParameterChangeGesture (presetParameter);
            // Cell 3 gives 3 / 15 = 0.2. The surrounding gesture calls mark the change as one
            // gesture.
            effect.setParameterNotifyingHost (presetParameter, (float) ((double) cell / 15.0));
            effect.endParameterChangeGesture (presetParameter);
            break;
        default:
            break;
    }
}
} // namespace PresetStripActions
} // namespace olv
