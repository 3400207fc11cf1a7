// Nuvolet's side of the preset core: its value set, which values glide, the
// random targets of presets 14 and 15.

#include "nuvolet/engine/Nuvolet.h"

#include "framework/NumericHelpers.h"
#include "framework/RandomGenerator.h"

namespace olv
{
namespace
{
// Values that glide; the others (layouts, hold, pitch modes, agitation
// assignments) switch from start to target half-way.
bool IsMovingValue (int i)
{
    return (i >= Nuvolet::pMix && i <= Nuvolet::pRandomPitch) ||
        (i >= Nuvolet::pAgitation1Ampl && i <= Nuvolet::pAgitation) || i == Nuvolet::pMotion ||
        i == Nuvolet::pForwardBackward;
}

// The fields a random target changes.
constexpr int kRandomisedParameters[] = {
    Nuvolet::pRandomGain,     Nuvolet::pLeftRight,      Nuvolet::pBackFront,      Nuvolet::pSpread,
    Nuvolet::pNumberOfGrains, Nuvolet::pGrainEnvelope,  Nuvolet::pRandomPosition, Nuvolet::pRandomPitch,
    Nuvolet::pDuration,       Nuvolet::pRandomDuration, Nuvolet::pDelay,          Nuvolet::pDensity,
    Nuvolet::pPitch,          Nuvolet::pRandomDelay,    Nuvolet::pMotion,         Nuvolet::pForwardBackward,
};

// Tempo-sync records that follow the super slider's dominant preset.
constexpr int kBlendSyncParameters[] = {
    Nuvolet::pAgitation1Speed, Nuvolet::pAgitation2Speed, Nuvolet::pAgitation3Speed,
    Nuvolet::pAgitation4Speed, Nuvolet::pDuration,        Nuvolet::pDelay,
};
} // namespace

PresetCoreBase::Config Nuvolet::presetConfig()
{
    return PresetCoreBase::Config (kSetOrder, pLoadSpeed, kBlendSyncParameters);
}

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

NuvoletPreset* Nuvolet::programPreset (int p, int k)
{
    if (p >= kNumPrograms)
        return nullptr;
    return &programs[(size_t) (p < 0 ? juce::jlimit (0, kNumPrograms - 1, currentProgram) : p)].presets[k];
}

bool Nuvolet::isGlidingValue (int n) const
{
    return IsMovingValue (kSetOrder[n]);
}

void Nuvolet::SetPreset (long k, long action)
{
    presets.SetPreset (k, action);
}

void Nuvolet::RandomizePreset (int k)
{
    if (k != 14 && k != 15)
        return;

    for (int i : kRandomisedParameters)
    {
        // 15 jumps anywhere; 14 walks at most 0.05 from the current sound.
        const float v =
            k == 15 ? Rand() : Clip (0.0f, 1.0f, *PresetFloat (presets.interpolationStart, i) + 0.1f * RandC());
        *PresetFloat (presets.interpolationTargetPreset, i) = v;
    }
}

void Nuvolet::StopInterpolation()
{
    presets.StopInterpolation();
}

void Nuvolet::interpolTask()
{
    presets.interpolTask();
}

void Nuvolet::DoInterpolation()
{
    presets.DoInterpolation();
}

void Nuvolet::MakeSuperSlider()
{
    presets.MakeSuperSlider();
}
} // namespace olv
