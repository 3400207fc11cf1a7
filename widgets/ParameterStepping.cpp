/*
 * Moves a parameter one step by editing its display text and parsing the result, so the step
 * follows the shown unit and not the raw value. Both public forms check the index, pick the
 * converters and end in stepText.
 */
#include "widgets/ParameterStepping.h"

#include "framework/MyEffect.h"
#include "framework/NumericHelpers.h"
#include "framework/ValueConverters.h"

#include <cstring>

namespace olv
{
namespace ParameterStepping
{
namespace
{
void stepText (MyEffect& effect, int i, bool up, TextStep increment, TextStep decrement, TextToValue parse)
{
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
    // Copies at most one byte less than the buffer; the zeroed last byte keeps the text terminated
    // when a longer one is cut.
    std::strncpy (text, current.toRawUTF8(), sizeof (text) - 1);

    const bool large = juce::ModifierKeys::currentModifiers.isCommandDown();
    (up ? increment : decrement) (text, large);
    float value = 0.0f;
    parse (text, &value);
    effect.setParameterNotifyingHost (i, value);
}
} // namespace

bool stepsByRow (const MyEffect& effect, long index)
{
    // The range is tested before the index is narrowed to int and looked up in the table.
    const ParameterUnit* unit = index >= 0 && index < effect.getParameterTable().size()
        ? effect.getParameterTable().unitNow (effect, (int) index)
        : nullptr;
    return unit != nullptr && unit->increment != nullptr && unit->decrement != nullptr && unit->fromText != nullptr;
}

void step (MyEffect& effect, long index, bool up)
{
    if (! stepsByRow (effect, index))
        return;
    // stepsByRow has just shown this pointer and its three converters to be non-null.
    const ParameterUnit& unit = *effect.getParameterTable().unitNow (effect, (int) index);
    stepText (effect, (int) index, up, unit.increment, unit.decrement, unit.fromText);
}

void step (MyEffect& effect, long index, bool up, const ConverterFamily* family)
{
    // Only the family pointer is tested: its three functions must be set for a parameter that is
    // not synced.
    if (family == nullptr || index < 0 || index >= effect.getMyNumParameters())
        return;
    stepText (effect, (int) index, up, family->increment, family->decrement, family->parse);
}
} // namespace ParameterStepping
} // namespace olv
