// Tambrel's parameters: the texts of the table's own units, the defaults, the
// texts and readings, and what setting each parameter does (the table itself is
// TambrelRows.h).

#include "tambrel/Tambrel.h"
#include "framework/RelaxedOrder.h"

#include "framework/NumericHelpers.h"
#include "framework/OlvParameter.h"
#include "framework/ValueConverters.h"
#include "tambrel/TambrelConverters.h"
#include "tambrel/TambrelFactoryPresets.h"
#include "tambrel/TambrelRows.h"
#include "tambrel/TambrelValueSet.h"

#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

namespace olv
{
namespace TambrelRows
{
// Mix, Feedback and Stereo as a bare number; the current value adds the unit.
void PercentNumberStr (float v, char* text)
{
    FormatDisplayText (text, "%3.0f", (double) v * 100.0);
}

void PercentWithUnit (MyEffect&, int, float v, char* text)
{
    FormatDisplayText (text, "%3.0f %%", (double) v * 100.0);
}

// A value's gain text shows the silent end as "-INF"; the current value "-96 dB".
void GainValueStr (float v, char* text)
{
    if (v == 0.0f)
        std::snprintf (text, (size_t) kDisplayTextSize, "%s", "-INF");
    else
        FloatToGainStr (v, text);
}

void GainWithUnit (MyEffect&, int, float v, char* text)
{
    FloatToGainStr (v, text);
}

// Presets 1 to 16.
void PresetNumberStr (float v, char* text)
{
    FormatDisplayText (text, "%2.0f", (double) v * 15.0 + 1.0);
}

void PresetStrToFloat (const char* text, float* v)
{
    double d = 0.0;
    if (ReadFiniteNumber (text, &d))
        *v = (float) ((d - 1.0) / 15.0);
}

// The current agitation switch says whether agitation runs, in lower case.
void AgitationState (MyEffect& effect, int, float, char* text)
{
    std::snprintf (text, (size_t) kDisplayTextSize, "%s", effect.agitationOn.load (relaxed) ? "on" : "off");
}

} // namespace TambrelRows

namespace
{
using TambrelRows::kDelay;
using TambrelRows::kTable;

// The synced delay texts count in ms already, the other synced texts in s.
bool InMs (int i)
{
    return kTable.inList (i, kTempoSynced) && kTable.unitOf (i)->toText == kDelay.toText;
}

bool IsValid (int i)
{
    return kTable.row (i) != nullptr;
}

void CopyText (char* text, int size, const char* source)
{
    if (text != nullptr && size > 0)
        std::snprintf (text, (size_t) size, "%s", source);
}
} // namespace

//==============================================================================
ParameterTable Tambrel::parameterRows()
{
    return kTable;
}

float Tambrel::getIndexedDefaultValue (int i)
{
    // Computed from factory row 0 at every question: the delay texts are in ms,
    // so they depend on the sample rate of the moment.
    float factory[kNumParameters];
    FactoryValues (0, factory);
    const float first = factory[pFirst];
    const float range = factory[pRange] - factory[pFirst];

    switch (i)
    {
        case pRange:
            return range;
        case pCenter:
            return (first + range) / 2.0f;
        case pWidth:
            return range - first;
        default:
            if (kTable.inList (i, TambrelRows::kSoundValue))
                return factory[i];
            return MyEffect::getIndexedDefaultValue (i);
    }
}

//==============================================================================
// Texts

// The text of any value v, sync aside: the "text of a value" column.
void Tambrel::writeValueText (int i, float v, char* text, int size)
{
    char t[kDisplayTextSize] = " ";
    // The super slider's text names the presets it blends: the effect's state.
    if (i == pSuperSlider)
        getSuperText (v, t);
    else
        kTable.writeValueText (i, v, t);
    CopyText (text, size, t);
}

void Tambrel::getTextOfCurrentValue (int i, char* text, int size)
{
    char t[kDisplayTextSize] = " ";
    if (const ParameterRow* row = kTable.row (i); row != nullptr && row->in (kSyncText) && GetSyncMode (i))
        SyncToDelaiStr (i, t);
    else if (row != nullptr && row->currentText != nullptr)
        kTable.writeCurrentText (*this, i, getIndexedParameter (i), t);
    else
        writeValueText (i, getIndexedParameter (i), t, kDisplayTextSize);
    CopyText (text, size, t);
}

juce::String Tambrel::getIndexedParameterText (int i)
{
    char text[kDisplayTextSize];
    getTextOfCurrentValue (i, text, kDisplayTextSize);
    return juce::String::fromUTF8 (text);
}

juce::String Tambrel::getIndexedParameterTextFromValue (int i, float v, int maxLength)
{
    char text[kDisplayTextSize];
    if (kTable.inList (i, kSyncValueText) && GetSyncMode (i))
        SyncToDelaiStr (i, text);
    else
        writeValueText (i, v, text, kDisplayTextSize);
    auto result = juce::String::fromUTF8 (text);
    return maxLength >= 0 ? result.substring (0, maxLength) : result;
}

// The value of a text; current when the text holds no number.
float Tambrel::parseValueText (int i, const char* text, float current)
{
    if (! IsValid (i) || text == nullptr)
        return current;

    float v = current;
    if (! kTable.readUnitText (i, text, &v))
        return 0.0f; // switches and assignments are not typed
    return Clip (0.0f, 1.0f, v);
}

float Tambrel::getIndexedParameterValueFromText (int i, juce::String text)
{
    return parseValueText (i, text.toRawUTF8(), getIndexedParameter (i));
}

float Tambrel::getSyncMsFromValue (int i, float v)
{
    return InMs (i) ? v : v * 1000.0f;
}

float Tambrel::getSyncValueFromMs (int i, float ms)
{
    return InMs (i) ? ms : ms / 1000.0f;
}

//==============================================================================
float Tambrel::getIndexedParameter (int i)
{
    if (! IsValid (i))
        return 0.0f;
    if (float v = 0.0f; getAgitationControlValue (i, v))
        return v;
    if (i == pRange)
        return live[pRange].load (relaxed) - live[pFirst].load (relaxed);
    return live[i].load (relaxed);
}

void Tambrel::applyDelayRange()
{
    engine.setDelayRange (live[pFirst].load (relaxed), live[pRange].load (relaxed));
}

void Tambrel::applySoundValue (int i, float v)
{
    switch (i)
    {
        case pMix:
            engine.setMix (v);
            break;
        case pGain:
            engine.setGain (FloatToGain (v));
            break;
        case pNr:
            engine.setTapCount (FloatToLoop (v));
            // The distributions are spread over the new count.
            setIndexedParameter (pDelDistribution, live[pDelDistribution].load (relaxed));
            setIndexedParameter (pAmpDistribution, live[pAmpDistribution].load (relaxed));
            break;
        case pAmpDistribution:
            engine.setAmplitudeDistribution (FloatToDist (v));
            break;
        case pDelDistribution:
            engine.setDelayDistribution (FloatToDist (v));
            break;
        case pRandom:
            engine.setRandomSpread (FloatToRandom (v));
            break;
        case pVariationRate:
            engine.setRedrawPeriod (FloatToRate (v));
            break;
        case pFeedback:
            engine.setFeedback (v);
            break;
        case pStereo:
            engine.setStereo (v);
            break;
        default:
            break;
    }
}

void Tambrel::applyParameter (int i, float v)
{
    TambrelProgram& program = playingProgram();
    // The program's float of i, null for the Preset and LoadSpeed switches.
    float* const field = kTable.programFloat (program, i);

    auto setFirstLast = [&] (float first, float last)
    {
        live[pFirst].store (first, relaxed);
        live[pRange].store (last, relaxed);
        live[pCenter].store ((first + last) / 2.0f, relaxed);
        live[pWidth].store (last - first, relaxed);
        program.first = first;
        program.last = last;
        program.center = (first + last) / 2.0f;
        program.width = last - first;
    };

    // A plain sound value: live, in the program, agitated around, in the engine.
    auto setSoundValue = [&] (float x)
    {
        live[i].store (x, relaxed);
        *field = x;
        resetAgitation (i);
        applySoundValue (i, x);
    };

    switch (i)
    {
        case pPreset:
            live[pPreset].store (v, relaxed);
            updatePresetStatus.store (true, relaxed);
            presetReadingShown.store (true, relaxed);
            SetPreset ((long) (v * 15.0f), 0);
            break;
        case pSuperSlider:
            live[pSuperSlider].store (v, relaxed);
            *field = v;
            presets.superSliderMoved();
            break;
        case pInterSpeed:
        {
            const float snapped = applyInterpolationSpeed (i, v);
            live[pInterSpeed].store (snapped, relaxed);
            *field = snapped;
            break;
        }
        case pFirst:
        {
            const float range = live[pRange].load (relaxed) - live[pFirst].load (relaxed);
            live[pFirst].store (v, relaxed);
            program.first = v;
            resetAgitation (pFirst);
            const float first = SearchSyncValue (pFirst, v);
            setFirstLast (first, std::min (first + range, 1.0f));
            applyDelayRange();
            break;
        }
        case pRange:
        {
            const float first = live[pFirst].load (relaxed);
            live[pRange].store (std::min (first + v, 1.0f), relaxed);
            resetAgitation (pRange);
            const float range = live[pRange].load (relaxed) - first;
            setFirstLast (first, std::min (first + SearchSyncValue (pRange, range), 1.0f));
            applyDelayRange();
            break;
        }
        case pCenter:
        case pWidth:
        {
            live[i].store (v, relaxed);
            *field = v;
            const double centre = live[pCenter].load (relaxed);
            const double width = live[pWidth].load (relaxed);
            const float first = Clip (0.0f, 1.0f, (float) (centre - width / 2.0));
            const float last = Clip (0.0f, 1.0f, (float) (centre + width / 2.0));
            // The new ends first: the agitation of First and Range re-centres on them.
            live[pFirst].store (first, relaxed);
            live[pRange].store (last, relaxed);
            resetAgitation (pFirst);
            resetAgitation (pRange);
            const float snappedFirst = SearchSyncValue (pFirst, first);
            const float snappedLast = std::min (snappedFirst + SearchSyncValue (pRange, last - first), 1.0f);
            live[pFirst].store (snappedFirst, relaxed);
            live[pRange].store (snappedLast, relaxed);
            program.first = snappedFirst;
            program.last = snappedLast;
            applyDelayRange();
            break;
        }
        case pRandom:
            // A spread below a thousandth is none.
            setSoundValue (v < 0.001f ? 0.0f : v);
            break;
        case pLoadSpeed:
            live[pLoadSpeed].store (v >= 0.5f ? 1.0f : 0.0f, relaxed);
            program.loadSpeed = v >= 0.5f ? 1 : 0;
            break;
        case pAgitation:
            *field = v;
            applyAgitationSwitch (v, true);
            break;
        default:
            // A generator's depth or speed, or an assignment: the framework's
            // agitation takes it; the program keeps what it took.
            if (float kept = v; applyAgitationControl (i, v, kept))
            {
                *field = kept;
                if (kTable.isAssignment (i))
                    live[i].store (kept, relaxed);
            }
            else if (field != nullptr)
            {
                setSoundValue (kTable.inList (i, kTempoSynced) ? SearchSyncValue (i, v) : v);
            }
            break;
    }

    updateEditor();
}
} // namespace olv
