// Tambrel's side of the preset core: its value set, which values glide, the
// random targets of presets 14 and 15, what touching Center or Width keeps.

#include "tambrel/Tambrel.h"
#include "framework/RelaxedOrder.h"

#include "framework/NumericHelpers.h"
#include "framework/PresetText.h"
#include "framework/RandomGenerator.h"
#include "framework/RowsInList.h"
#include "tambrel/TambrelFactoryPresets.h"
#include "tambrel/TambrelValueSet.h"

#include <cmath>
#include <cstring>

namespace olv
{
namespace
{
constexpr auto kRandomisedParameters = RowsInPresetOrder<TambrelRows::kTable, kRandomised>();
} // namespace

//==============================================================================
PresetCoreBase::Config Tambrel::presetConfig()
{
    // The blend's sync records: the rows in kBlendSync.
    PresetCoreBase::Config config (kSetOrder.at, pLoadSpeed);
    config.blendFloor = 0.01;
    config.singlePrecisionSpans = true;
    config.rearmsAfterGlide = true;
    config.acceptsSelect = true;
    return config;
}

void Tambrel::getPresetStates (int* states)
{
    // Glides on the agitator thread store presets while an editor reads these.
    const WholeValueSet::Scoped lock (wholeValueSet, WholeValueSet::Request::query());
    if (lock.runs())
        presets.getPresetStates (states);
}

void* Tambrel::getPresetPointer (int k)
{
    return presets.getPresetPointer (k);
}

void* Tambrel::getPresetPointerAP (int k)
{
    return presets.getPresetPointerAP (k);
}

TambrelPreset* Tambrel::programPreset (int p, int k)
{
    if (p >= kNumPrograms)
        return nullptr;
    return &programs[(size_t) (p < 0 ? juce::jlimit (0, kNumPrograms - 1, currentProgram) : p)].presets[k];
}

void Tambrel::initPresetRecord (TambrelPreset& p, int k)
{
    InitPreset (&p, k);
}

void Tambrel::initPreset()
{
    presets.initPresets();
}

// The current live values in the preset layout.
void Tambrel::copyLiveValuesTo (TambrelPreset& p)
{
    const ParameterTable& table = getParameterTable();
    for (int k = 0; k < kNumSetValues; ++k)
    {
        const int i = kSetOrder[k];
        float v = 0.0f;
        if (! getAgitationControlValue (i, v))
            v = live[i].load (relaxed);
        *table.presetFloat (p, i) = v;
    }
    copySyncControlTo (p.sync);
}

// The values of a preset, in setAllParameter's order.
void Tambrel::gatherPresetValues (const TambrelPreset& p, float* v)
{
    const ParameterTable& table = getParameterTable();
    for (int k = 0; k < kNumSetValues; ++k)
        v[k] = *table.presetFloat (p, kSetOrder[k]);
}

// The sound and agitation values glide, the agitation assignments switch.
bool Tambrel::isGlidingValue (int n) const
{
    return n >= 0 && n < kNumSetValues && ! TambrelRows::kTable.isAssignment (kSetOrder[n]);
}

// Center and Width move First and Last: touching either keeps both.
void Tambrel::keepTouchedValues (float* v)
{
    auto touched = [this] (int i) { return isParameterNonInterpolated (i); };
    if (touched (pFirst) || touched (pCenter) || touched (pWidth))
        v[kSlotFirst] = live[pFirst].load (relaxed);
    if (touched (pRange) || touched (pCenter) || touched (pWidth))
        v[kSlotLast] = live[pRange].load (relaxed);
}

void Tambrel::SetPreset (long k, long action)
{
    presets.SetPreset (k, action);
}

void Tambrel::RandomizePreset (int k)
{
    // First and Last are drawn as a centre and a width, then the randomised
    // values one by one in preset order: the draws come in the order they always did.
    TambrelPreset& t = presets.interpolationTargetPreset;
    const TambrelPreset& o = presets.interpolationStart;
    const ParameterTable& table = TambrelRows::kTable;
    auto value = [&table] (TambrelPreset& p, int i) -> float& { return *table.presetFloat (p, i); };
    auto start = [&table, &o] (int i) { return *table.presetFloat (o, i); };
    if (k == 15)
    {
        const float c = Rand();
        const float w = Rand();
        value (t, pFirst) = Clip (0.0f, 1.0f, (float) ((double) c - (double) w / 2.0));
        value (t, pRange) = Clip (0.0f, 1.0f, (float) ((double) c + (double) w / 2.0));
        for (const int i : kRandomisedParameters)
            value (t, i) = Rand();
    }
    else if (k == 14)
    {
        const float c = Clip (0.0f, 1.0f, (start (pFirst) + start (pRange)) / 2.0f + 0.1f * RandC());
        const float w = Clip (0.0f, 1.0f, start (pRange) - start (pFirst) + 0.1f * RandC());
        value (t, pFirst) = Clip (0.0f, 1.0f, (float) ((double) c - (double) w / 2.0));
        value (t, pRange) = Clip (0.0f, 1.0f, (float) ((double) c + (double) w / 2.0));
        for (const int i : kRandomisedParameters)
            value (t, i) = Clip (0.0f, 1.0f, start (i) + 0.1f * RandC());
    }
}

void Tambrel::StopInterpolation()
{
    presets.StopInterpolation();
}

void Tambrel::DoInterpolation()
{
    presets.DoInterpolation();
}

void Tambrel::MakeSuperSlider()
{
    presets.MakeSuperSlider();
}

void Tambrel::interpolTask()
{
    presets.interpolTask();
}
} // namespace olv
