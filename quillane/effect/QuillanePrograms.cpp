#include "quillane/effect/QuillaneStereo.h"
#include "quillane/effect/QuillaneFactoryPresets.h"

#include "framework/MyPluginHostType.h"
#include "framework/NumericHelpers.h"
#include "framework/PresetText.h"
#include "framework/RandomGenerator.h"
#include "framework/TextHelpers.h"

#include <cstring>

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;
constexpr int kSyncedParameters[] = { 6, 20, 33, 34, 35, 2 };

// The six values a random slot (14, 15) draws or jitters, in drawing order.
constexpr int kRandomised[] = { 7, 6, 15, 14, 8, 13 };
} // namespace

//==============================================================================
// Serialisation of whole-value-set operations

bool QuillaneStereo::mayWaitForValueSetLock() const
{
    return ! isAudioThread();
}

void QuillaneStereo::applyPendingRequests()
{
    // Requests the audio thread could not apply itself: the lock was busy.
    if (const int k = pendingPreset.exchange (-1, relaxed); k >= 0)
        SetPreset (k, 0);
    if (pendingSuperSlider.exchange (false, relaxed))
        MakeSuperSlider();
}

//==============================================================================
void QuillaneStereo::getPresetStates (int* states)
{
    if (states != nullptr)
        for (int k = 0; k < kQuillaneNumPresets; ++k)
            states[k] = livePresets[k].state;
}

void* QuillaneStereo::getPresetPointer (int k)
{
    return k >= 0 && k < kQuillaneNumPresets ? &livePresets[k] : nullptr;
}

void* QuillaneStereo::getPresetPointerAP (int k)
{
    return k >= 0 && k < kQuillaneNumPresets ? &program->presets[k] : nullptr;
}

void QuillaneStereo::initPreset()
{
    const WholeValueSetLock::Scoped lock (wholeSet, false);
    for (int k = 0; k < kQuillaneNumPresets; ++k)
    {
        program->presets[k].state = 2;
        InitPreset (program->presets[k], k);
        livePresets[k] = program->presets[k];
    }
    interpolationProgress.store (1.0f, relaxed);
    interpolationSpeed.store (1.0f, relaxed);
}

void QuillaneStereo::captureCurrentValues (QuillanePreset& preset)
{
    for (int p : kQuillaneGlideOrder)
        if (float* field = presetFieldForParameter (preset, p))
            *field = getOriginalValue (p);
    preset.interSpeed = getIndexedParameter (pInterSpeed);
    copySyncControlTo (preset.sync);
}

void QuillaneStereo::storePreset (int k)
{
    QuillanePreset stored = livePresets[k];
    captureCurrentValues (stored);
    stored.state = 1;
    livePresets[k] = stored;
    program->presets[k] = stored;
}

void QuillaneStereo::SetPreset (long k, long action)
{
    if (k < 0 || k >= kQuillaneNumPresets)
        return;

    WholeValueSetLock::Scoped lock (wholeSet, ! mayWaitForValueSetLock());
    if (! lock.owns())
    {
        // The audio thread never waits: the agitator's next step recalls it.
        if (action == 0)
            pendingPreset.store ((int) k, relaxed);
        return;
    }

    switch (action)
    {
        case 0:
        case 3:
        {
            captureCurrentValues (originPreset);
            interpolationTarget.store ((int) k, relaxed);

            if (k < 14 || livePresets[k].state == 1)
                targetPreset = livePresets[k];
            else
            {
                targetPreset = originPreset;
                RandomizePreset (k);
            }

            if (action == 3)
                livePresets[k].state = 3;
            startPresetGlide (targetPreset.sync, pInterSpeed, loadSpeedOn.load (relaxed), targetPreset.interSpeed);
            break;
        }
        case 1:
            storePreset ((int) k);
            break;
        case 2:
            livePresets[k].state = 0;
            InitPreset (livePresets[k], (int) k);
            program->presets[k] = livePresets[k];
            break;
        case 5:
            livePresets[k].state = 1;
            setIndexedParameter (pPreset, (float) k / 15.0f);
            break;
        default:
            break;
    }
}

void QuillaneStereo::RandomizePreset (long k)
{
    for (int p : kRandomised)
    {
        float* field = presetFieldForParameter (targetPreset, p);
        if (k == 15)
            *field = Rand();
        else if (k == 14)
            *field = Clip (0.0f, 1.0f, getIndexedParameter (p) + (Rand() - 0.5f) * 0.1f);
    }
}

void QuillaneStereo::StopInterpolation()
{
    interpolationProgress.store (1.0f, relaxed);
    for (int k : { 14, 15 })
        if (livePresets[k].state == 3)
            livePresets[k].state = 0;
}

void QuillaneStereo::setAllParameter (const float* v)
{
    const int savedGenerator = currentAgitation.load (relaxed);
    settingAllParameters.store (true, relaxed);
    for (int n = 0; n < kQuillaneNumGlideValues; ++n)
        setIndexedParameter (kQuillaneGlideOrder[n], v[n]);
    currentAgitation.store (savedGenerator, relaxed);

    setAgitationControlsChanged (true);
    updateEditor();
    settingAllParameters.store (false, relaxed);
    initAllParameterChanged (true);
    updateEditor();
}

void QuillaneStereo::DoInterpolation()
{
    WholeValueSetLock::Scoped lock (wholeSet, ! mayWaitForValueSetLock());
    if (! lock.owns())
        return;  // offline: the next block steps it

    const auto t = (int64_t) TickCount();
    const int64_t l = interpolationStartTick.load (relaxed);
    float p = interpolationProgress.load (relaxed);

    if (t > l + 2)
    {
        if (p < 1.0f)
        {
            p += (float) (t - l) * interpolationSpeed.load (relaxed);
            if (! (p < 1.0f))
            {
                p = 1.0f;
                superSliderArmed.store (false, relaxed);
                // The slider shows the slot of the preset reached.
                for (int s = 0; s < kNumSuperSlots; ++s)
                    if (superSliderSlots[s].load (relaxed) == interpolationTarget.load (relaxed))
                        setIndexedParameter (pSuperSlider, (float) s / 7.0f);
            }
            interpolationProgress.store (p, relaxed);

            float v[kQuillaneNumGlideValues];
            for (int n = 0; n < kQuillaneNumGlideValues; ++n)
            {
                const int param = kQuillaneGlideOrder[n];
                const float target = presetValueForParameter (targetPreset, param);
                const float origin = presetValueForParameter (originPreset, param);
                v[n] = n < kQuillaneNumContinuousGlideValues ? target * p + origin * (1.0f - p)
                                                             : (p >= 0.5f ? target : origin);
                if (anyNonInterpolated.load (relaxed) && isParameterNonInterpolated (param))
                    v[n] = getIndexedParameter (param);
            }

            setAllParameter (v);
            if (isParameterNonInterpolated (pSuperSlider))
                StopInterpolation();
        }
        interpolationStartTick.store (t, relaxed);
    }

    if (interpolationProgress.load (relaxed) == 1.0f)
    {
        const int current = interpolationTarget.load (relaxed);
        if (current == 15 && livePresets[15].state == 3)
            SetPreset (15, 3);
        if (interpolationProgress.load (relaxed) == 1.0f && current == 14 && livePresets[14].state == 3)
            SetPreset (14, 3);
    }
}

void QuillaneStereo::MakeSuperSlider()
{
    WholeValueSetLock::Scoped lock (wholeSet, ! mayWaitForValueSetLock());
    if (! lock.owns())
    {
        pendingSuperSlider.store (true, relaxed);
        return;
    }

    int64_t slots[kNumSuperSlots];
    for (int s = 0; s < kNumSuperSlots; ++s)
        slots[s] = superSliderSlots[s].load (relaxed);

    const float a = values[pSuperSlider].load (relaxed);
    int lower = 0, upper = 0;
    if (! FindSuperSlots (a, slots, lower, upper))
        return;  // no slot holds a preset

    const float posLower = superSliderPositions[lower], posUpper = superSliderPositions[upper];
    float w = (a >= 1.0f || upper == lower) ? 0.0f : (posUpper - a) / (posUpper - posLower);
    if (w < 0.01f)
        w = 0.0f;
    w = Clip (0.0f, 1.0f, w);

    const QuillanePreset& lo = livePresets[slots[lower]];
    const QuillanePreset& hi = livePresets[slots[upper]];

    const QuillanePreset& syncFrom = w < 0.5f ? hi : lo;
    for (int p : { 6, 20, 33, 34, 35 })
        syncControls.set (p, syncFrom.sync[p]);

    float v[kQuillaneNumGlideValues];
    for (int n = 0; n < kQuillaneNumGlideValues; ++n)
    {
        const int param = kQuillaneGlideOrder[n];
        const double l = presetValueForParameter (lo, param), h = presetValueForParameter (hi, param);
        v[n] = n < kQuillaneNumContinuousGlideValues ? (float) (l * w + h * (1.0 - w))
                                                     : (float) (w < 0.5f ? h : l);
    }
    setAllParameter (v);
}

void QuillaneStereo::setSuperState (long slot, long preset)
{
    MyEffect::setSuperState (slot, preset);  // anything outside 0 to 15 is an empty slot
}

void QuillaneStereo::applySuperSlots (const int32_t* slots)
{
    for (int s = 0; s < kNumSuperSlots; ++s)
        superSliderSlots[s].store (RepairSuperSlot (slots[s]), relaxed);
}

//==============================================================================
// Program

void QuillaneStereo::setCurrentProgram (int p)
{
    if (p != 0)
        return;  // the only program

    const WholeValueSetLock::Scoped lock (wholeSet, false);
    const int host = getHostType();
    const bool suspendSnap = host >= 1 && host <= 4;
    const bool wasUpdating = syncUpdating.load (relaxed);
    if (suspendSnap)
        syncUpdating.store (true, relaxed);

    StopInterpolation();
    ReadTimeInfo();

    QuillaneProgram& prog = *program;
    prog.sync[36] = SyncControl { 0, 0, 0, 1, 4 };
    prog.name[sizeof (prog.name) - 1] = 0;
    currentProgram = 0;

    for (int k = 0; k < kQuillaneNumPresets; ++k)
        livePresets[k] = prog.presets[k];
    applySuperSlots (prog.superSlots);
    copySyncControlFrom (prog.sync);
    for (int i : kSyncedParameters)
        enableSyncControl (i, nullptr, true);

    applyProgramFields (prog);

    SetAgitation();
    for (int i : { 2, 20, 33, 34, 35 })
        SetSyncMode (i, GetSyncMode (i));

    if (suspendSnap)
        syncUpdating.store (wasUpdating, relaxed);
}

void QuillaneStereo::applyProgramFields (const QuillaneProgram& source)
{
    // setIndexedParameter writes the program as it goes: read from a copy.
    const QuillaneProgram& p = *scratchProgram = source;

    setIndexedParameter (pBands, p.bands);
    setIndexedParameter (pSpeed, p.speed);
    setIndexedParameter (pPurity, p.purity);
    setIndexedParameter (pGrain, p.grain);
    setIndexedParameter (pGain, p.gain);
    setIndexedParameter (pMix, p.mix);
    setIndexedParameter (pThreshold, p.threshold);
    // Unlocked first, so the stored values apply whatever the locks were.
    lockScale.store (false, relaxed);
    lockShift.store (false, relaxed);
    setIndexedParameter (pFreqScale, p.freqScale);
    setIndexedParameter (pFreqShift, p.freqShift);
    setIndexedParameter (pMode, p.mode);
    setIndexedParameter (pInterSpeed, p.interSpeed);
    setIndexedParameter (pLockScale, p.lockScale);
    setIndexedParameter (pLockShift, p.lockShift);
    setIndexedParameter (pMusicScale, p.musicScale);
    setParameterNotifyingHost (pLoadSpeed, p.loadSpeed != 0 ? 1.0f : 0.0f);
    setIndexedParameter (19, p.agitAmpl1);
    for (int g = 0; g < 3; ++g)
        setIndexedParameter (30 + g, p.agitAmpl[g]);
    setIndexedParameter (20, p.agitSpeed1);
    for (int g = 0; g < 3; ++g)
        setIndexedParameter (33 + g, p.agitSpeed[g]);
    setIndexedParameter (pAgitation, p.agitation);
    setIndexedParameter (pQuillane, p.quillane);
    for (int n = 0; n < kQuillaneNumAgitTargets; ++n)
        setIndexedParameter (pFirstAgitTarget + n, p.agitTargets[n]);
    setIndexedParameter (pFreeze, 0.0f);
}

const juce::String QuillaneStereo::getProgramName (int p)
{
    if (p != 0)
        return {};
    char name[sizeof (program->name) + 1] {};
    std::memcpy (name, program->name, sizeof (program->name));
    return juce::String::fromUTF8 (name);
}

void QuillaneStereo::changeProgramName (int p, const juce::String& name)
{
    if (p != 0)
        return;

    CopyUtf8Field (program->name, sizeof (program->name), name.toRawUTF8());
}

//==============================================================================
// Tempo sync, mirrored into the program

void QuillaneStereo::copySyncToProgram (int i)
{
    if (! syncControls.contains (i))
        return;
    StoreSyncSetting (syncControls.get (i), program->sync[i]);
}

bool QuillaneStereo::SetSyncMode (int i, bool on)
{
    if (MyEffect::SetSyncMode (i, on))
        copySyncToProgram (i);
    return true;
}

float QuillaneStereo::SearchSyncValue (int i, float v)
{
    const float snapped = MyEffect::SearchSyncValue (i, v);
    copySyncToProgram (i);
    return snapped;
}
