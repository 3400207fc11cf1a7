#include "widgets/ParameterStepping.h"

#include "framework/MyEffect.h"
#include "framework/NumericHelpers.h"
#include "framework/ValueConverters.h"
#include "widgets/AgitationParameters.h"

#include <cstring>

namespace olv
{
namespace ConverterFamilies
{
const ConverterFamily interSpeed { IncInterSpeed, DecInterSpeed, InterSpeedStrToFloat };
const ConverterFamily perCent { IncPerCent, DecPerCent, PerCentStrToFloat };
const ConverterFamily agitationAmpl { IncAgitationAmpl, DecAgitationAmpl, AgitationAmplStrToFloat };
const ConverterFamily agitationSpeed { IncAgitationSpeed, DecAgitationSpeed, AgitationSpeedStrToFloat };

const ConverterFamily* ofAgitation (const AgitationParameters& generators, long index)
{
    if (generators.isDepth (index))
        return &agitationAmpl;
    if (generators.isSpeed (index))
        return &agitationSpeed;
    return nullptr;
}
} // namespace ConverterFamilies

namespace ParameterStepping
{
void step (MyEffect& effect, long index, bool up, const ConverterFamily* family)
{
    if (family == nullptr || index < 0 || index >= effect.getMyNumParameters())
        return;

    const int i = (int) index;
    if (effect.GetSyncMode (i))
    {
        if (up)
            effect.IncSync (i);
        else
            effect.DecSync (i);
        return;
    }

    // The converters may write a whole display text, also one that grows.
    char text[kDisplayTextSize] = {};
    const juce::String current = effect.getIndexedParameterText (i); // kept alive while copied
    std::strncpy (text, current.toRawUTF8(), sizeof (text) - 1);

    const bool large = juce::ModifierKeys::currentModifiers.isCommandDown();
    (up ? family->increment : family->decrement) (text, large);
    float value = 0.0f;
    family->parse (text, &value);
    effect.setParameterNotifyingHost (i, value);
}
} // namespace ParameterStepping
} // namespace olv
