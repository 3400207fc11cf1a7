#include "quillane/effect/QuillaneStereo.h"
#include "framework/RelaxedOrder.h"
#include "quillane/effect/QuillaneFactoryPresets.h"
#include "quillane/effect/QuillaneParameterTable.h"

#include "framework/NumericHelpers.h"
#include "framework/PresetText.h"
#include "framework/RowsInList.h"
#include "framework/RandomGenerator.h"
#include "framework/TextHelpers.h"

#include <cstring>
#include <iterator>

namespace olv
{
namespace
{
// Tempo-sync records the super slider takes from its dominant preset.
constexpr RowsInList<kQuillaneTable, kBlendSync> kBlendSyncParameters {};

// The random slots: one draws its target, the other jitters the live values.
constexpr int kRandomDrawSlot = 15;
constexpr int kRandomWalkSlot = 14;

// The values a random slot draws or jitters, in drawing order: each takes the
// next number of the generator, so the order says which value gets which.
constexpr int kRandomDrawOrder[] = {
    QuillaneStereo::pPurity,    QuillaneStereo::pSpeed, QuillaneStereo::pFreqScale,
    QuillaneStereo::pFreqShift, QuillaneStereo::pGrain, QuillaneStereo::pThreshold,
};

constexpr bool drawOrderIsTheRandomisedList()
{
    for (int i : kRandomDrawOrder)
        if (! kQuillaneTable.inList (i, kRandomised))
            return false;
    return (int) std::size (kRandomDrawOrder) == kQuillaneTable.countIn (kRandomised);
}
static_assert (drawOrderIsTheRandomisedList(), "the drawing order holds the randomised rows once each");
} // namespace

PresetCoreBase::Config QuillaneStereo::presetConfig()
{
    PresetCoreBase::Config config (kQuillaneGlideOrder, pLoadSpeed, kBlendSyncParameters.at);
    config.blendFloor = 0.01;
    config.acceptsSelect = true;
    config.resetState = 0;
    return config;
}

//==============================================================================
void QuillaneStereo::getPresetStates (int* states)
{
    // Glides on the agitator thread store presets while an editor reads these.
    const WholeValueSet::Scoped lock (wholeValueSet, WholeValueSet::Request::query());
    if (lock.runs())
        presets.getPresetStates (states);
}

void* QuillaneStereo::getPresetPointer (int k)
{
    return presets.getPresetPointer (k);
}

void* QuillaneStereo::getPresetPointerAP (int k)
{
    return presets.getPresetPointerAP (k);
}

QuillanePreset* QuillaneStereo::programPreset (int p, int k)
{
    return p <= 0 ? &program->presets[k] : nullptr; // the one program
}

void QuillaneStereo::initPresetRecord (QuillanePreset& p, int k)
{
    InitPreset (p, k);
}

void QuillaneStereo::initPreset()
{
    presets.initPresets();
}

void QuillaneStereo::copyLiveValuesTo (QuillanePreset& preset)
{
    // The values as they sound, agitated or not: a glide starts where the sound is.
    for (int i : kQuillaneGlideOrder)
        *kQuillaneTable.presetFloat (preset, i) = getIndexedParameter (i);
    preset.interSpeed = getIndexedParameter (pInterSpeed);
    copySyncControlTo (preset.sync);
}

void QuillaneStereo::gatherPresetValues (const QuillanePreset& p, float* v)
{
    for (int n = 0; n < kQuillaneNumGlideValues; ++n)
        v[n] = *kQuillaneTable.presetFloat (p, kQuillaneGlideOrder[n]);
}

void QuillaneStereo::SetPreset (long k, long action)
{
    presets.SetPreset (k, action);
}

void QuillaneStereo::RandomizePreset (long k)
{
    for (int i : kRandomDrawOrder)
    {
        float* field = kQuillaneTable.presetFloat (presets.interpolationTargetPreset, i);
        if (k == kRandomDrawSlot)
            *field = Rand();
        else if (k == kRandomWalkSlot)
            *field = Clip (0.0f, 1.0f, getIndexedParameter (i) + (Rand() - 0.5f) * 0.1f);
    }
}

void QuillaneStereo::StopInterpolation()
{
    presets.StopInterpolation();
}

void QuillaneStereo::DoInterpolation()
{
    presets.DoInterpolation();
}

void QuillaneStereo::MakeSuperSlider()
{
    presets.MakeSuperSlider();
}

void QuillaneStereo::setSuperState (long slot, long preset)
{
    MyEffect::setSuperState (slot, preset); // anything outside 0 to 15 is an empty slot
}
} // namespace olv
