// Nuvolet's parameters: texts, parsing, and what setting each parameter does to
// the engine. The table itself is in NuvoletRows.h.

#include "nuvolet/engine/Nuvolet.h"
#include "framework/RelaxedOrder.h"

#include "framework/TextHelpers.h"
#include "framework/ValueConverters.h"
#include "nuvolet/engine/NuvoletConverters.h"
#include "nuvolet/engine/NuvoletRows.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace olv
{
using namespace NuvoletUnits;

namespace
{

using NuvoletRows::kTable;

// The preset parameter's normalised 0 to 1 stands for presets 0 to 15.
constexpr int kLastPreset = kNuvoletNumPresets - 1;

// An index is valid exactly when the table has a row for it. The text functions, the getter and
// the text parser test this before they use an index on the table or on live.
bool IsValid (int i)
{
    return kTable.row (i) != nullptr;
}

// Cuts at size - 1 bytes and terminates the result; a null buffer or a size of zero or less is
// left untouched.
void CopyText (char* text, int size, const char* source)
{
    if (text != nullptr && size > 0)
        std::snprintf (text, (size_t) size, "%s", source);
}

// Text buffers hold the longest layout name, 79 bytes of UTF-8, and its terminator.
constexpr int kTextSize = 80;
// The table's and the framework's text writers below get only a pointer, no size, so every buffer
// handed to them must be at least kDisplayTextSize long.
static_assert (kTextSize >= kDisplayTextSize, "the framework's texts fit as well");

// Layout names in texts: at most 79 bytes of UTF-8, cut at a character boundary.
void CopyName (char* text, int size, const juce::String& name)
{
    if (text != nullptr && size > 0)
        CopyUtf8Field (text, (size_t) std::min (size, kTextSize), name.toRawUTF8());
}
} // namespace

//==============================================================================
// The rows' current texts.

void NuvoletRows::SyncedText (MyEffect& effect, int i, float v, char* text)
{
    // With tempo sync on, the text comes from the parameter's sync setting and v is ignored;
    // otherwise v is written with its unit.
    if (effect.GetSyncMode (i))
        effect.SyncToDelaiStr (i, text);
    else
        effect.getParameterTable().writeUnitText (i, v, text);
}

void NuvoletRows::AgitationText (MyEffect& effect, int, float, char* text)
{
    // Reads the switch's actual state rather than the value passed in. The buffer must hold
    // kDisplayTextSize bytes.
    std::snprintf (text, (size_t) kDisplayTextSize, "%s", effect.agitationOn.load (relaxed) ? "on" : "off");
}

//==============================================================================
ParameterTable Nuvolet::parameterRows()
{
    return kTable;
}

float Nuvolet::getIndexedDefaultValue (int i)
{
    // The two layouts have no fixed default: it follows the current channel count, outputs for the
    // speakers and inputs for the sources, so it can differ between two calls.
    if (i == pSpeakersLayout)
        return bestLayoutValue (numOutputs.load (relaxed));
    if (i == pSourcesLayout)
        return bestLayoutValue (numInputs.load (relaxed));
    return MyEffect::getIndexedDefaultValue (i);
}

//==============================================================================
// Texts

void Nuvolet::getTextOfValue (int i, float v, char* text, int size, bool syncTexts)
{
    // A single space is what remains for an invalid index or a parameter without a text.
    char t[kTextSize] = " ";
    // With syncTexts set, rows in kSyncText show their current text, which may be a sync setting
    // instead of v. Other rows try the table's writer first, and the switch handles only those it
    // declines.
    if (syncTexts && kTable.inList (i, kSyncText))
        kTable.writeCurrentText (*this, i, v, t);
    else if (IsValid (i) && ! kTable.writeValueText (i, v, t))
        switch (i)
        {
            case pPreset:
                // Shown from 1: value 0 gives 1 and value 1 gives 15 + 1 = 16.
                FormatDisplayText (t, "%2.0f", (double) v * kLastPreset + 1.0);
                break;
            case pSuperSlider:
                getSuperText (v, t);
                break;
            case pSpeakersLayout:
            case pSourcesLayout:
                CopyName (t, kTextSize,
                          speakers.getSpeakersSetName (FloatToIndexPopup (v, SpeakersManager::kNumSlots)));
                break;
            default:
                break;
        }
    CopyText (text, size, t);
}

void Nuvolet::getTextOfCurrentValue (int i, char* text, int size)
{
    // Layout names come from what the managers hold now, not from the parameter's value:
    // applyParameter stores the value at once, while the layout itself may still be waiting.
    char t[kTextSize] = " ";
    switch (i)
    {
        case pSpeakersLayout:
            CopyName (t, kTextSize, speakers.getSpeakersSetName (speakers.getCurrentIndex()));
            break;
        case pSourcesLayout:
            CopyName (t, kTextSize, sources.getCurrentSourcesSetName());
            break;
        default:
            // The table's current text has just been tried here, so the fallback asks for the
            // plain value text with syncTexts false.
            if (IsValid (i) && ! kTable.writeCurrentText (*this, i, getIndexedParameter (i), t))
                getTextOfValue (i, getIndexedParameter (i), t, kTextSize, false);
            break;
    }
    CopyText (text, size, t);
}

juce::String Nuvolet::getIndexedParameterText (int i)
{
    char text[kTextSize];
    getTextOfCurrentValue (i, text, kTextSize);
    return juce::String::fromUTF8 (text);
}

juce::String Nuvolet::getIndexedParameterTextFromValue (int i, float v, int)
{
    char text[kTextSize];
    // NaN and both infinities become 0 before the clip, so positive infinity ends at 0, not at 1.
    if (! std::isfinite (v))
        v = 0.0f;
    v = Clip (0.0f, 1.0f, v);
    // While such a row is tempo-synced, its sync setting is shown whatever value was asked about.
    if (kTable.inList (i, kSyncValueText) && GetSyncMode (i))
        SyncToDelaiStr (i, text);
    else
        getTextOfValue (i, v, text, kTextSize, false);
    return juce::String::fromUTF8 (text);
}

float Nuvolet::getIndexedParameterValueFromText (int i, juce::String text)
{
    // The current value is the answer whenever the text can't be used, so a caller that sets the
    // result changes nothing.
    const float current = getIndexedParameter (i);
    if (! IsValid (i))
        return current;

    char t[kDisplayTextSize];
    CopyText (t, kDisplayTextSize, text.toRawUTF8());
    float v = current;
    switch (i)
    {
        case pPreset:
            // Inverse of the shown number: "4" gives 3 / 15 = 0.2. Text without a number reads as
            // 0, which gives a negative value that the final clip turns into the first preset;
            // "20" is clipped to the last.
            v = (text.getFloatValue() - 1.0f) / (float) kLastPreset;
            break;
        case pSuperSlider:
            v = text.getFloatValue();
            break;
        default:
            // Switches, layouts and assignments are not typed.
            if (! kTable.readUnitText (i, t, &v))
                return current;
            break;
    }
    return std::isfinite (v) ? Clip (0.0f, 1.0f, v) : current;
}

//==============================================================================
float Nuvolet::getIndexedParameter (int i)
{
    if (! IsValid (i))
        return 0.0f;
    // Asked before live, because applyParameter keeps the generators' depths and speeds in the
    // program and not in live.
    if (float v = 0.0f; getAgitationControlValue (i, v))
        return v;
    return live[i].load (relaxed);
}

// Live value and current program, nothing else.
void Nuvolet::writeStraight (int i, float v)
{
    live[i].store (v, relaxed);
    // Null for a parameter without a float in the program record; then only the live value
    // changes.
    if (float* field = ProgramFloat (playingProgram(), i))
        *field = v;
}

void Nuvolet::applyParameter (int i, float v)
{
    // Edits go to the playing program's record as well as to live. Each case leaves by break, not
    // return, so that the editor update at the end is reached.
    NuvoletProgram& program = playingProgram();

    switch (i)
    {
        case pPreset:
            live[pPreset].store (v, relaxed);
            presetReadingShown.store (true, relaxed);
            // Truncated, not rounded: 0.5 gives 7.5 and so preset index 7, and index 15 needs the
            // full 1.0. The minimum holds anything above 1 at 15.
            SetPreset (std::min ((long) (v * (float) kLastPreset), (long) kLastPreset), 0);
            break;
        case pSuperSlider:
            writeStraight (pSuperSlider, v);
            presets.superSliderMoved();
            break;
        case pInterpolationSpeed:
            // What is stored is the value applyInterpolationSpeed returns, which need not be v.
            writeStraight (pInterpolationSpeed, applyInterpolationSpeed (i, v));
            break;
        case pLoadSpeed:
            // A two-way switch, with 0.5 counting as on. It bypasses writeStraight because the
            // program holds it as a byte, not a float.
            live[pLoadSpeed].store (v < 0.5f ? 0.0f : 1.0f, relaxed);
            program.loadSpeed = v < 0.5f ? 0 : 1;
            break;
        case pSpeakersLayout:
            // Stored before the layout is applied or postponed, so the getter reports the new
            // value even while the layout waits.
            writeStraight (pSpeakersLayout, v);
            // The layout bank takes a lock: from a thread that may not wait, later.
            // Applied now, the value replaces one still waiting, which is older: a
            // state restored right after construction would otherwise give way to
            // the default layout the constructor asked for.
            if (! mayWait())
                pendingSpeakersLayout.store (v, relaxed);
            else
            {
                // -1 lies outside the 0 to 1 range and so marks that no layout is waiting.
                pendingSpeakersLayout.store (-1.0f, relaxed);
                applySpeakersLayout (v);
            }
            break;
        case pSourcesLayout:
            writeStraight (pSourcesLayout, v);
            // Same handover as for the speakers, with a pending value of its own.
            if (! mayWait())
                pendingSourcesLayout.store (v, relaxed);
            else
            {
                pendingSourcesLayout.store (-1.0f, relaxed);
                applySourcesLayout (v);
            }
            break;
        case pHold:
        case pPitchMode:
        case pRandomPitchMode:
            writeStraight (i, v);
            // The mode must be stored by now, since the Pitch branch reads it from live.
            // Quantising overwrites the live pitch, so switching the mode off keeps the stepped
            // value.
            if (i == pPitchMode)
                setIndexedParameter (pPitch, live[pPitch].load (relaxed)); // quantised or not
            if (i == pRandomPitchMode)
                grains.setRandomPitchMode (v);
            break;
        case pAgitation:
            program.agitation = v;
            applyAgitationSwitch (v, ! agitating.load (relaxed));
            break;
        default:
            // A generator's depth or speed, or an assignment: the framework's
            // agitation takes it; the program keeps what it took.
            if (float kept = v; applyAgitationControl (i, v, kept))
            {
                *kTable.programFloat (program, i) = kept;
                // Assignments are mirrored in live; a generator's depth or speed goes to the
                // program alone.
                if (kTable.isAssignment (i))
                    live[i].store (kept, relaxed);
            }
            else
            {
                // The sound parameters (the rows an assignment agitates),
                // each re-centring its agitation.
                if (kTable.inList (i, kTempoSynced))
                    v = SearchSyncValue (i, v);
                // Steps down to a multiple of 1/24: 0.51 * 24 = 12.24, floored to 12, gives 0.5. 0
                // and 1 stay as they are.
                if (i == pPitch && live[pPitchMode].load (relaxed) > 0.5f)
                    v = std::floor (v * 24.0f) / 24.0f;
                // Sync search and pitch steps come before this line, so that live, the program and
                // the engine all get the same adjusted value.
                writeStraight (i, v);
                // The agitation is re-centred only while it is on and agitating is clear.
                if (agitationOn.load (relaxed) && ! agitating.load (relaxed))
                    resetAgitation (i);
                switch (i)
                {
                    case pGain:
                    {
                        float gain = 1.0f;
                        FloatToGain24 (v, &gain);
                        // Gain bypasses grains: the converted value is published in an atomic of
                        // its own.
                        targetGain.store (gain, relaxed);
                        break;
                    }
                    case pRandomGain:
                        grains.setGainRandom (v);
                        break;
                    case pNumberOfGrains:
                        // Grain count, duration and delay are converted from the 0 to 1 value
                        // first; the other setters of grains take it as it is.
                        grains.setNumGrains ((unsigned) FloatToGrain (v));
                        break;
                    case pGrainEnvelope:
                        grains.setProportionalFade (v);
                        break;
                    case pRandomPosition:
                        grains.setRandomPosition (v);
                        break;
                    case pDuration:
                        grains.setDuration (FloatToDuration (v));
                        break;
                    case pRandomDuration:
                        grains.setDurationRandom (v);
                        break;
                    case pDelay:
                        grains.setDelay ((float) FloatToDelay (v));
                        break;
                    case pRandomDelay:
                        grains.setDelayRandom (v);
                        break;
                    case pDensity:
                        grains.setDensity (v);
                        break;
                    case pPitch:
                        grains.setPitch (v);
                        break;
                    case pRandomPitch:
                        grains.setPitchRandom (v);
                        break;
                    case pMotion:
                        grains.setMotion (v);
                        break;
                    case pForwardBackward:
                        grains.setBackward (v);
                        break;
                    default:
                        break; // Mix, Left/Right, Back/Front and Spread are read by the audio path itself
                }
            }
            break;
    }

    updateEditor();
}
} // namespace olv
