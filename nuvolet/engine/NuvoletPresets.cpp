// Preset recall, store and reset, the glide between presets and the super slider.
//
// All of it runs under the whole-value-set lock: a recall, a glide step, a blend
// and a program change would otherwise overwrite one another's values half-way.
// The audio thread only tries the lock; a recall or blend it cannot run now is
// left in a slot that the next agitator step picks up.

#include "nuvolet/engine/Nuvolet.h"

#include "framework/NumericHelpers.h"
#include "framework/PresetText.h"
#include "framework/RandomGenerator.h"

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;

// Values that glide; the others (layouts, hold, pitch modes, agitation
// assignments) switch from start to target half-way.
bool IsMovingValue (int i)
{
    return (i >= Nuvolet::pMix && i <= Nuvolet::pRandomPitch)
        || (i >= Nuvolet::pAgitation1Ampl && i <= Nuvolet::pAgitation)
        || i == Nuvolet::pMotion || i == Nuvolet::pForwardBackward;
}

// The fields a random target changes.
constexpr int kRandomisedParameters[] = {
    Nuvolet::pRandomGain, Nuvolet::pLeftRight, Nuvolet::pBackFront, Nuvolet::pSpread, Nuvolet::pNumberOfGrains,
    Nuvolet::pGrainEnvelope, Nuvolet::pRandomPosition, Nuvolet::pRandomPitch, Nuvolet::pDuration,
    Nuvolet::pRandomDuration, Nuvolet::pDelay, Nuvolet::pDensity, Nuvolet::pPitch, Nuvolet::pRandomDelay,
    Nuvolet::pMotion, Nuvolet::pForwardBackward,
};

// Tempo-sync records that follow the super slider's dominant preset.
constexpr int kBlendSyncParameters[] = {
    Nuvolet::pAgitation1Speed, Nuvolet::pAgitation2Speed, Nuvolet::pAgitation3Speed, Nuvolet::pAgitation4Speed,
    Nuvolet::pDuration, Nuvolet::pDelay,
};
} // namespace

//==============================================================================
void Nuvolet::copyLiveValuesTo (NuvoletPreset& p)
{
    // getIndexedParameter reads the agitation generators from the framework and
    // everything else from the live values.
    for (int k = 0; k < kNumSetValues; ++k)
        *PresetFloat (p, kSetOrder[k]) = getIndexedParameter (kSetOrder[k]);
    copySyncControlTo (p.sync);
}

void Nuvolet::gatherPresetValues (const NuvoletPreset& p, float* values)
{
    for (int k = 0; k < kNumSetValues; ++k)
        values[k] = *PresetFloat (p, kSetOrder[k]);
}

void Nuvolet::SetPreset (long k, long action)
{
    if (k < 0 || k >= kNuvoletNumPresets || action < 0 || action > 3)
        return;

    WholeValueSetLock::Scoped lock (wholeSet, isAudioThread());
    if (! lock.owns())
    {
        pendingPreset.store ((int) (k * 8 + action), relaxed);
        return;
    }

    const int i = (int) k;
    NuvoletProgram& program = programs[(size_t) juce::jlimit (0, kNumPrograms - 1, currentProgram)];

    switch (action)
    {
        case 0:
        case 3:
        {
            copyLiveValuesTo (interpolationStart);
            interpolationTarget.store (i, relaxed);

            // A stored 14 or 15 is recalled like any other preset.
            if ((i == 14 || i == 15) && livePresets[i].state != 1)
            {
                interpolationTargetPreset = interpolationStart;
                RandomizePreset (i);
            }
            else
            {
                interpolationTargetPreset = livePresets[i];
            }

            if (action == 3)
                livePresets[i].state = 3;
            startPresetGlide (interpolationTargetPreset.sync, pInterpolationSpeed, live[pLoadSpeed].load (relaxed) >= 0.5f,
                              interpolationTargetPreset.interSpeed);
            break;
        }
        case 1:
        {
            NuvoletPreset stored = livePresets[i];
            copyLiveValuesTo (stored);
            stored.interSpeed = live[pInterpolationSpeed].load (relaxed);
            stored.state = 1;
            livePresets[i] = stored;
            program.presets[i] = stored;
            break;
        }
        case 2:
            livePresets[i].state = 2;
            InitPreset (&livePresets[i], i);
            program.presets[i] = livePresets[i];
            break;
        default:
            break;
    }

    updatePresetStatus.store (true, relaxed);
    updateEditor();
}

void Nuvolet::RandomizePreset (int k)
{
    if (k != 14 && k != 15)
        return;

    for (int i : kRandomisedParameters)
    {
        // 15 jumps anywhere; 14 walks at most 0.05 from the current sound.
        const float v = k == 15 ? Rand() : Clip (0.0f, 1.0f, *PresetFloat (interpolationStart, i) + 0.1f * RandC());
        *PresetFloat (interpolationTargetPreset, i) = v;
    }
}

void Nuvolet::StopInterpolation()
{
    interpolationProgress.store (1.0f);

    WholeValueSetLock::Scoped lock (wholeSet, isAudioThread());
    if (! lock.owns())
        return;
    for (int k : { 14, 15 })
        if (livePresets[k].state == 3)
            livePresets[k].state = 0;
}

void Nuvolet::interpolTask()
{
    if (! isAudioThread())
    {
        const int request = pendingPreset.exchange (-1, relaxed);
        if (request >= 0)
            SetPreset (request / 8, request % 8);
        if (pendingSuperSlider.exchange (false, relaxed))
            MakeSuperSlider();
    }

    if (interpolationProgress.load() < 1.0f)
        DoInterpolation();
}

void Nuvolet::DoInterpolation()
{
    WholeValueSetLock::Scoped lock (wholeSet, isAudioThread());
    if (! lock.owns())
        return; // the next step covers the time this one skipped

    const int64_t now = (int64_t) TickCount();
    const int64_t last = interpolationStartTick.load (relaxed);
    if (now <= last + 2)
        return;

    float p = interpolationProgress.load (relaxed);
    if (p < 1.0f)
    {
        p += (float) (now - last) * interpolationSpeed.load (relaxed);
        const int target = interpolationTarget.load (relaxed);

        if (! (p < 1.0f))
        {
            p = 1.0f;
            interpolationProgress.store (1.0f);
            // Put the super slider onto the slot holding the target, without
            // rebuilding a blend from it.
            for (int j = 0; j < kNumSuperSlots; ++j)
                if (superSliderSlots[j].load (relaxed) == target)
                {
                    superSliderRebuild.store (false, relaxed);
                    setIndexedParameter (pSuperSlider, (float) j / 7.0f);
                }
        }
        else
        {
            interpolationProgress.store (p);
        }

        float a[kNumSetValues], b[kNumSetValues], values[kNumSetValues];
        gatherPresetValues (interpolationStart, a);
        gatherPresetValues (interpolationTargetPreset, b);
        for (int k = 0; k < kNumSetValues; ++k)
        {
            if (IsMovingValue (kSetOrder[k]))
                values[k] = b[k] * p + a[k] * (1.0f - p);
            else
                values[k] = p < 0.5f ? a[k] : b[k];
        }

        // What the user changed since the recall stays where the user put it.
        if (anyNonInterpolated.load (relaxed))
            for (int k = 0; k < kNumSetValues; ++k)
                if (isParameterNonInterpolated (kSetOrder[k]))
                    values[k] = getIndexedParameter (kSetOrder[k]);

        setAllParameter (values);

        if (isParameterNonInterpolated (pSuperSlider))
            StopInterpolation();
    }
    interpolationStartTick.store (now, relaxed);

    // Continuous random: the next target as soon as one is reached.
    if (interpolationProgress.load() == 1.0f)
    {
        const int target = interpolationTarget.load (relaxed);
        if ((target == 14 || target == 15) && livePresets[target].state == 3)
            SetPreset (target, 3);
    }
}

void Nuvolet::MakeSuperSlider()
{
    WholeValueSetLock::Scoped lock (wholeSet, isAudioThread());
    if (! lock.owns())
    {
        pendingSuperSlider.store (true, relaxed);
        return;
    }

    const float s = Clip (0.0f, 1.0f, live[pSuperSlider].load (relaxed));
    int64_t slots[kNumSuperSlots];
    for (int k = 0; k < kNumSuperSlots; ++k)
        slots[k] = RepairSuperSlot (superSliderSlots[k].load (relaxed));

    // A scan that finds nothing on its side takes the other side's slot, so
    // upper == lower then; with every slot empty there is nothing to blend.
    int lower = 0, upper = 0;
    if (! FindSuperSlots (s, slots, lower, upper))
        return;

    double t = 1.0;
    if (upper != lower)
    {
        if (s == 1.0f)
            t = 0.0;
        else
            t = juce::jlimit (0.0, 1.0, ((double) superSliderPositions[upper] - (double) s)
                                            / ((double) superSliderPositions[upper] - (double) superSliderPositions[lower]));
    }

    const NuvoletPreset& low = livePresets[slots[lower]];
    const NuvoletPreset& high = livePresets[slots[upper]];
    const NuvoletPreset& dominant = t >= 0.5 ? low : high;

    for (int i : kBlendSyncParameters)
        syncControls.set (i, dominant.sync[i]);

    float lv[kNumSetValues], hv[kNumSetValues], dv[kNumSetValues], values[kNumSetValues];
    gatherPresetValues (low, lv);
    gatherPresetValues (high, hv);
    gatherPresetValues (dominant, dv);
    for (int k = 0; k < kNumSetValues; ++k)
    {
        if (IsMovingValue (kSetOrder[k]))
            values[k] = (float) ((double) lv[k] * t + (double) hv[k] * (1.0 - t));
        else
            values[k] = dv[k];
    }
    setAllParameter (values);
}
