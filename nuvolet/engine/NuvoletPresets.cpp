// Nuvolet's side of the preset core: its value set, which values glide, the
// random targets of presets 14 and 15.

#include "nuvolet/engine/Nuvolet.h"

#include "framework/NumericHelpers.h"
#include "framework/RandomGenerator.h"
#include "framework/RowsInList.h"
#include "nuvolet/engine/NuvoletRows.h"

namespace olv
{
namespace
{
using NuvoletRows::kTable;

// The two presets whose target is drawn at random.
constexpr int kWalkingRandomPreset = 14;
constexpr int kJumpingRandomPreset = 15;

// The blend's tempo-sync records, each set on its own: index order.
constexpr RowsInList<NuvoletRows::kTable, kBlendSync> kBlendSyncParameters {};

// The fields a random target changes, in the order of the preset record: each
// takes the next draw of the seeded generator, so this order gives a seed the
// same targets as ever.
constexpr auto kRandomisedParameters = RowsInPresetOrder<NuvoletRows::kTable, kRandomised>();
static_assert (kRandomisedParameters.at[7] == Nuvolet::pRandomPitch &&
                   kRandomisedParameters.at[13] == Nuvolet::pRandomDelay,
               "the preset record's order");
} // namespace

PresetCoreBase::Config Nuvolet::presetConfig()
{
    return PresetCoreBase::Config (NuvoletRows::kValueSet.at, pLoadSpeed, kBlendSyncParameters.at);
}

//==============================================================================
void Nuvolet::copyLiveValuesTo (NuvoletPreset& p)
{
    // getIndexedParameter reads the agitation generators from the framework and
    // everything else from the live values.
    for (int i : NuvoletRows::kValueSet)
        *PresetFloat (p, i) = getIndexedParameter (i);
    copySyncControlTo (p.sync);
}

void Nuvolet::gatherPresetValues (const NuvoletPreset& p, float* values)
{
    for (int k = 0; k < NuvoletRows::kValueSet.count; ++k)
        values[k] = *PresetFloat (p, NuvoletRows::kValueSet.at[k]);
}

NuvoletPreset* Nuvolet::programPreset (int p, int k)
{
    if (p >= kNumPrograms)
        return nullptr;
    return &programs[(size_t) (p < 0 ? juce::jlimit (0, kNumPrograms - 1, currentProgram) : p)].presets[k];
}

bool Nuvolet::isGlidingValue (int n) const
{
    return kTable.inList (NuvoletRows::kValueSet.at[n], kGlides);
}

void Nuvolet::SetPreset (long k, long action)
{
    presets.SetPreset (k, action);
}

void Nuvolet::RandomizePreset (int k)
{
    if (k != kWalkingRandomPreset && k != kJumpingRandomPreset)
        return;

    for (int i : kRandomisedParameters.at)
    {
        // 15 jumps anywhere; 14 walks at most 0.05 from the current sound.
        const float v = k == kJumpingRandomPreset
            ? Rand()
            : Clip (0.0f, 1.0f, *PresetFloat (presets.interpolationStart, i) + 0.1f * RandC());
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
