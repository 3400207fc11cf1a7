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
// next number of the generator, so the order says which value gets which. The
// rows drawn first keep the order they have always had (the seeded sequences and
// the stored renders hold it); any other randomised row follows in preset order.
constexpr int kFirstDrawn[] = {
    QuillaneStereo::pPurity,    QuillaneStereo::pSpeed, QuillaneStereo::pFreqScale,
    QuillaneStereo::pFreqShift, QuillaneStereo::pGrain, QuillaneStereo::pThreshold,
};

constexpr bool isFirstDrawn (int i)
{
    for (int d : kFirstDrawn)
        if (d == i)
            return true;
    return false;
}

struct DrawOrder
{
    static constexpr int count = kQuillaneTable.countIn (kRandomised);
    int at[count] {};

    constexpr DrawOrder()
    {
        int n = 0;
        for (int i : kFirstDrawn)
            at[n++] = i;
        for (int i : RowsInPresetOrder<kQuillaneTable, kRandomised>())
            if (! isFirstDrawn (i))
                at[n++] = i;
    }

    constexpr const int* begin() const { return at; }
    constexpr const int* end() const { return at + count; }
};
constexpr DrawOrder kRandomDrawOrder {};

constexpr bool firstDrawnAreRandomised()
{
    for (int i : kFirstDrawn)
        if (! kQuillaneTable.inList (i, kRandomised) || kQuillaneTable.row (i)->presetOffset < 0)
            return false;
    return true;
}
static_assert (firstDrawnAreRandomised(), "the rows drawn first are randomised rows with a preset field");
} // namespace

bool QuillaneStereo::isGlidingValue (int n) const
{
    return IsQuillaneGlidingValue (n);
}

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
