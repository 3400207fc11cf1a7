#include "quillane/effect/QuillaneStereo.h"
#include "framework/RelaxedOrder.h"
#include "quillane/effect/QuillaneFactoryPresets.h"

#include "framework/NumericHelpers.h"
#include "framework/PresetText.h"
#include "framework/RandomGenerator.h"
#include "framework/TextHelpers.h"

#include <cstring>

namespace olv
{
namespace
{
// Tempo-sync records the super slider takes from its dominant preset.
constexpr int kBlendSyncParameters[] = { 6, 20, 33, 34, 35 };

// The six values a random slot (14, 15) draws or jitters, in drawing order.
constexpr int kRandomised[] = { 7, 6, 15, 14, 8, 13 };
} // namespace

PresetCoreBase::Config QuillaneStereo::presetConfig()
{
    PresetCoreBase::Config config (kQuillaneGlideOrder, pLoadSpeed, kBlendSyncParameters);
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
    for (int p : kQuillaneGlideOrder)
        if (float* field = presetFieldForParameter (preset, p))
            *field = getIndexedParameter (p);
    preset.interSpeed = getIndexedParameter (pInterSpeed);
    copySyncControlTo (preset.sync);
}

void QuillaneStereo::gatherPresetValues (const QuillanePreset& p, float* v)
{
    for (int n = 0; n < kQuillaneNumGlideValues; ++n)
        v[n] = presetValueForParameter (p, kQuillaneGlideOrder[n]);
}

void QuillaneStereo::SetPreset (long k, long action)
{
    presets.SetPreset (k, action);
}

void QuillaneStereo::RandomizePreset (long k)
{
    for (int p : kRandomised)
    {
        float* field = presetFieldForParameter (presets.interpolationTargetPreset, p);
        if (k == 15)
            *field = Rand();
        else if (k == 14)
            *field = Clip (0.0f, 1.0f, getIndexedParameter (p) + (Rand() - 0.5f) * 0.1f);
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
