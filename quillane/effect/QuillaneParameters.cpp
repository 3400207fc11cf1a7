/*
 * Moves parameter values between their normalised 0 to 1 form, their texts, the program record and
 * the engine. A change enters at applyParameter, which offers it to the agitation framework first
 * and otherwise handles it by row, storing the value and passing the engine its converted form.
 * getIndexedParameter reads the live side back, so a caller sees the value kept, which can differ
 * from the one sent. Texts and program fields are found through kQuillaneTable. Shared values use
 * relaxed atomics: each is read whole, but two of them may be seen in either order.
 */
#include "quillane/effect/QuillaneStereo.h"
#include "framework/RelaxedOrder.h"
#include "quillane/effect/QuillaneParameterTable.h"

#include "framework/AgitationID.h"
#include "framework/ValueConverters.h"
#include "quillane/effect/QuillaneConverters.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace olv
{
namespace
{
bool inTable (int i)
{
    return kQuillaneTable.row (i) != nullptr;
}

// Reads "3" through the Speed row's own unit, so the normalised default follows the converter and
// is not a number to keep in step by hand.
float speedDefault()
{
    char text[kDisplayTextSize] = "3";
    float v = 0.0f;
    kQuillaneTable.readUnitText (QuillaneStereo::pSpeed, text, &v);
    return v;
}

// Program fields are written here and read whole by the state writer.
void storeField (float& field, float v)
{
    // The record is copied as bytes, so its fields are plain floats; the builtin gives one whole
    // write without making the field a std::atomic. Relaxed order publishes this value alone, not
    // the writes before it.
    __atomic_store (&field, &v, __ATOMIC_RELAXED);
}

// Switch i's text for off or on.
void writeSwitchText (int i, bool on, char* text)
{
    // The row is used without a null check, so i must be an index in the table.
    std::snprintf (text, (size_t) kDisplayTextSize, "%s", kQuillaneTable.row (i)->switchTexts.texts[on ? 1 : 0]);
}
} // namespace

//==============================================================================
// The rows' own units and texts

void QuillaneTexts::presetNumber (float v, char* text)
{
    // Presets count from 1 on screen: 0 reads 1, 0.4 reads 7 and 1 reads 16.
    FormatDisplayText (text, "%2.0f", (double) (v * 15.0f + 1.0f));
}

void QuillaneTexts::presetNumberFromText (const char* text, float* v)
{
    // The inverse of presetNumber: "7" gives 6/15 = 0.4. Numbers outside 1 to 16 clip to the ends,
    // and a text without a finite number gives 0, the first preset.
    double n = 0.0;
    *v = ReadLeadingNumber (text, &n) && std::isfinite (n) ? Clip (0.0f, 1.0f, (float) ((n - 1.0) / 15.0)) : 0.0f;
}

void QuillaneTexts::bands (float v, char* text)
{
    // Each popup index doubles the size: 0 reads 128, 1 reads 256, 2 reads 512.
    std::snprintf (text, (size_t) kDisplayTextSize, "%ld",
                   128L << FloatToIndexPopup (v, QuillaneStereo::kNumBandSizes));
}

void QuillaneTexts::scaleContinuous (float v, char* text)
{
    // The last argument picks the musical scale, as in FloatToScaleT, so text and ratio are
    // converted alike.
    FloatToScaleTStr (v, text, false);
}

void QuillaneTexts::scaleMusic (float v, char* text)
{
    FloatToScaleTStr (v, text, true);
}

void QuillaneTexts::incScaleContinuous (char* text, bool large)
{
    IncScaleT (text, large, false);
}

void QuillaneTexts::decScaleContinuous (char* text, bool large)
{
    DecScaleT (text, large, false);
}

void QuillaneTexts::incScaleMusic (char* text, bool large)
{
    IncScaleT (text, large, true);
}

void QuillaneTexts::decScaleMusic (char* text, bool large)
{
    DecScaleT (text, large, true);
}

void QuillaneTexts::superSlider (MyEffect& effect, int, float v, char* text)
{
    effect.getSuperText (v, text);
}

void QuillaneTexts::loadSpeedNow (MyEffect& effect, int i, float, char* text)
{
    // The value passed in is ignored; the text follows the flag in use. The cast is unchecked, so
    // the row must belong to a QuillaneStereo.
    writeSwitchText (i, static_cast<QuillaneStereo&> (effect).loadSpeedOn.load (relaxed), text);
}

void QuillaneTexts::agitationNow (MyEffect& effect, int i, float, char* text)
{
    writeSwitchText (i, static_cast<QuillaneStereo&> (effect).agitationOn.load (relaxed), text);
}

void QuillaneTexts::aboveHalfNow (MyEffect&, int i, float v, char* text)
{
    writeSwitchText (i, v > 0.5f, text);
}

const ParameterUnit* QuillaneTexts::thresholdNow (const MyEffect& effect, int)
{
    // The unit depends on the mode, so a mode change alters the text though the threshold value
    // stays the same.
    return static_cast<const QuillaneStereo&> (effect).modeIndex() == QuillaneStereo::random ? &kQuillaneSEchUnit
                                                                                             : &kQuillaneThresholdUnit;
}

const ParameterUnit* QuillaneTexts::scaleNow (const MyEffect& effect, int)
{
    return static_cast<const QuillaneStereo&> (effect).musicScale.load (relaxed) ? &kQuillaneMusicScaleUnit
                                                                                 : &kQuillaneScaleUnit;
}

//==============================================================================
ParameterTable QuillaneStereo::parameterRows()
{
    return kQuillaneTable;
}

float QuillaneStereo::getIndexedDefaultValue (int i)
{
    // InitProgram also sets Speed from a text of 3 instead of the row's default; change both
    // together, or a reset will differ from a fresh program.
    return i == pSpeed ? speedDefault() : MyEffect::getIndexedDefaultValue (i);
}

float QuillaneStereo::getIndexedParameter (int i)
{
    if (! inTable (i))
        return 0.0f;

    // The framework has to be asked before the array: applyParameter does not write values[i] for
    // a generator's depth or speed.
    if (float v = 0.0f; getAgitationControlValue (i, v))
        return v;

    switch (i)
    {
        case pLoadSpeed:
            return loadSpeedOn.load (relaxed) ? 1.0f : 0.0f;
        // These switches read as exactly 0 or 1 whatever was stored: 0.7 comes back as 1, and 0.5
        // as 0.
        case pQuillane:
        case pSample:
        case pFreeze:
        case pSilence:
            return values[i].load (relaxed) > 0.5f ? 1.0f : 0.0f;
        default:
            return values[i].load (relaxed);
    }
}

//==============================================================================
void QuillaneStereo::applyParameter (int i, float v)
{
    QuillaneProgram& p = *program;

    // A generator's depth or speed, or an assignment: the framework's agitation
    // takes it; the program keeps what it took.
    if (float kept = v; applyAgitationControl (i, v, kept))
    {
        // The framework may keep something other than v, so kept is what is stored; the program
        // then agrees with the agitation in use.
        storeField (*kQuillaneTable.programFloat (p, i), kept);
        if (kQuillaneTable.isAssignment (i))
            values[i].store (kept, relaxed);
        updateEditor();
        return;
    }

    switch (i)
    {
        case pPreset:
        {
            // The choice lives in the live values and has no program field. For SetPreset it is
            // cut to an index: 0.4 gives 6, which presetNumber shows as 7.
            values[i].store (v, relaxed);
            updatePresetStatus.store (true, relaxed);
            // A hair above the exact k/15 so that float rounding never gives k - 1.
            SetPreset (juce::jlimit (0, kQuillaneNumPresets - 1, (int) (v * 15.0f + 1.0e-4f)), 0);
            break;
        }
        case pSuperSlider:
            storeField (p.superSlider, v);
            values[i].store (v, relaxed);
            presets.superSliderMoved();
            break;
        case pInterSpeed:
        {
            // The returned speed is stored, not v, so the program and the live value match what
            // was applied.
            const float s = applyInterpolationSpeed (i, v);
            storeField (p.interSpeed, s);
            values[i].store (s, relaxed);
            break;
        }
        case pLoadSpeed:
        {
            // Exactly 0.5 turns this switch on, while the locks, Freeze and Music Scale need more
            // than 0.5. The program field is a single byte, so storeField does not fit it.
            const bool on = v >= 0.5f;
            __atomic_store_n (&p.loadSpeed, (uint8_t) (on ? 1 : 0), __ATOMIC_RELAXED);
            loadSpeedOn.store (on, relaxed);
            values[i].store (on ? 1.0f : 0.0f, relaxed);
            break;
        }
        case pMode:
        {
            storeField (p.mode, v);
            values[i].store (v, relaxed);
            const int mode = FloatToIndexPopup (v, kNumModes);
            engine->setMode (mode);
            // Choosing random again while already in it resets the time too.
            if (mode == random)
                nextRandomMs.store (0.0, relaxed);
            break;
        }
        case pBands:
            // Nothing is stored in this case itself; the index and the raw value both go to
            // setFrameSizeIndex.
            setFrameSizeIndex (FloatToIndexPopup (v, kNumBandSizes), v);
            break;
        case pSpeed:
        {
            // From here on s replaces v, so the program, the live value and the engine all hold
            // the value the sync search returned.
            const float s = SearchSyncValue (i, v);
            storeField (p.speed, s);
            values[i].store (s, relaxed);
            engine->setSpeedSeconds (FloatToSEchSec (s));
            // The test is on s, so a value the sync search moved below 0.02 also asks for the
            // reset.
            if (s < 0.02f)
                engine->requestPhaseReset();
            resetAgitation (i);
            break;
        }
        case pPurity:
            storeField (p.purity, v);
            values[i].store (v, relaxed);
            engine->setPurity (v);
            resetAgitation (i);
            break;
        case pGrain:
            storeField (p.grain, v);
            values[i].store (v, relaxed);
            engine->setGrain (v);
            resetAgitation (i);
            break;
        case pMix:
            storeField (p.mix, v);
            values[i].store (v, relaxed);
            engine->setMix (v);
            resetAgitation (i);
            break;
        case pGain:
            storeField (p.gain, v);
            values[i].store (v, relaxed);
            resetAgitation (i);
            // The engine takes the converted gain; the program keeps the normalised value.
            engine->setGain (FloatToACGain (v));
            break;
        case pQuillane:
            storeField (p.quillane, v);
            values[i].store (v, relaxed);
            engine->setGlideProcessing (v > 0.5f);
            displayFrozen.store (v > 0.5f, relaxed);
            // Turning Quillane off also releases Freeze, by way of the host so that it learns of
            // the change. The test on Freeze avoids a notification when it is already off.
            if (v < 0.5f && values[pFreeze].load (relaxed) > 0.5f)
                setParameterNotifyingHost (pFreeze, 0.0f);
            break;
        case pSample:
            values[i].store (v, relaxed);
            // Any non-zero value takes a snapshot; the return to 0 only stores the value, so a
            // press and release gives one.
            if (v != 0.0f)
                engine->triggerSnapshot();
            break;
        case pThreshold:
            storeField (p.threshold, v);
            values[i].store (v, relaxed);
            // In random mode only a clear drop resets the time: with 0.8 as the last threshold the
            // limit is 0.6, so 0.59 resets it and 0.61 does not.
            if (modeIndex() == random && v < 0.75f * lastRandomThreshold.load (relaxed))
                nextRandomMs.store (0.0, relaxed);
            engine->setThresholdFactor (FloatToThreshold (v));
            resetAgitation (i);
            break;
        case pFreqShift:
            // While locked, the new value is dropped: program, live value and engine keep the old
            // shift.
            if (! lockShift.load (relaxed))
            {
                storeField (p.freqShift, v);
                values[i].store (v, relaxed);
                engine->setShiftHz (FloatToShift (v));
            }
            resetAgitation (i);
            break;
        case pFreqScale:
            if (! lockScale.load (relaxed))
            {
                storeField (p.freqScale, v);
                values[i].store (v, relaxed);
                // The ratio is fixed with the Music Scale setting of this moment.
                engine->setScaleRatio (FloatToScaleT (v, musicScale.load (relaxed)));
            }
            resetAgitation (i);
            break;
        case pLockShift:
            storeField (p.lockShift, v);
            values[i].store (v, relaxed);
            // Sets the gate that the Freq Shift case tests; the shift already in the engine stays.
            lockShift.store (v > 0.5f, relaxed);
            break;
        case pLockScale:
            storeField (p.lockScale, v);
            values[i].store (v, relaxed);
            lockScale.store (v > 0.5f, relaxed);
            break;
        case pMusicScale:
            // The ratio in use is re-quantised by the next Freq Scale change only.
            storeField (p.musicScale, v);
            values[i].store (v, relaxed);
            musicScale.store (v > 0.5f, relaxed);
            break;
        case pAgitation:
            storeField (p.agitation, v);
            values[i].store (v, relaxed);
            applyAgitationSwitch (v, true);
            break;
        case pFreeze:
            // QuillaneProgram has no field for Freeze, Sample or Silence, so a stored program does
            // not carry them.
            values[i].store (v, relaxed);
            engine->setFreeze (v > 0.5f);
            break;
        case pSilence:
            values[i].store (v, relaxed);
            if (v != 0.0f)
                engine->requestSilence();
            break;
        default:
            break;
    }

    updateEditor();
}

//==============================================================================
// Texts

void QuillaneStereo::formatParameterText (int i, float v, bool current, char* text, int size)
{
    if (text == nullptr || size <= 0)
        return;

    // Writers get a local buffer of the full display size, and the result is cut to the caller's
    // size at the end. The blank is what shows if a writer leaves the buffer alone.
    char t[kDisplayTextSize] = " ";
    // The sync text describes the present state, so it is used for the current value and not for a
    // value merely asked about.
    if (current && kQuillaneTable.inList (i, kSyncText) && GetSyncMode (i))
        SyncToDelaiStr (i, t);
    else if (current)
        kQuillaneTable.writeCurrentText (*this, i, v, t);
    else if (! kQuillaneTable.writeValueText (*this, i, v, t))
        kQuillaneTable.writeCurrentText (*this, i, v, t); // the super slider's text is the slots' for any value

    // The copy below reads t as a string, so its last byte is closed first.
    t[kDisplayTextSize - 1] = 0;
    std::snprintf (text, (size_t) size, "%s", t);
}

juce::String QuillaneStereo::getIndexedParameterText (int i)
{
    char text[kDisplayTextSize];
    formatParameterText (i, getIndexedParameter (i), true, text, kDisplayTextSize);
    return juce::String::fromUTF8 (text);
}

juce::String QuillaneStereo::getIndexedParameterTextFromValue (int i, float v, int maxLength)
{
    char text[kDisplayTextSize];
    // Clip alone is not relied on for NaN or infinity; those are shown as 0.
    formatParameterText (i, std::isfinite (v) ? Clip (0.0f, 1.0f, v) : 0.0f, false, text, kDisplayTextSize);
    if (kQuillaneTable.isAssignment (i) && maxLength > 0)
        FloatToAgitationIDStr (v, text, maxLength);
    return juce::String::fromUTF8 (text);
}

float QuillaneStereo::getIndexedParameterValueFromText (int i, juce::String source)
{
    // The buffer starts zeroed and the copy stops one byte short, so a long text is cut but stays
    // terminated.
    char text[kDisplayTextSize] {};
    std::strncpy (text, source.toRawUTF8(), sizeof (text) - 1);

    // A text without a number leaves the value where it is; a row without a reader gives 0.
    float v = getIndexedParameter (i);
    if (! kQuillaneTable.readUnitText (*this, i, text, &v))
        v = 0.0f;
    return v;
}

float QuillaneStereo::convertKeyBoardValue (int i, int key, int referenceKey)
{
    // Other parameters spread the keys over the whole range, 0 to 0 and 127 to 1, without regard
    // to the reference key.
    if (i != pFreqScale)
        return juce::jlimit (0.0f, 1.0f, (float) key / 127.0f);

    // A key sets the transposition in semitones from the reference key.
    char text[kDisplayTextSize];
    // Going through a text reuses the scale's own reader: key 67 with reference 60 is read as 7
    // semitones. Keys below the reference give negative numbers.
    FormatDisplayText (text, "%f", (double) (key - referenceKey));
    float v = 0.5f;
    ScaleTStrToFloat (text, &v);
    return v;
}
} // namespace olv
