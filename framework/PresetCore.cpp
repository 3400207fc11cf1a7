/*
 * Recalls, glides between and blends presets, and writes the results to the effect as whole arrays
 * of values. Each operation first opens a scope on the effect's wholeValueSet with a request
 * describing it, and gives up if the scope does not run; replay maps such a request back to the
 * call that makes it. Interpolation progress is the shared state of a glide: below 1 a glide is
 * under way, and 1 means it has landed or was stopped. The superSliderRebuild flag decides whether
 * a slider move blends or is skipped once.
 */
#include "framework/PresetCore.h"
#include "framework/RelaxedOrder.h"

#include "framework/MyPluginHostType.h"
#include "framework/NumericHelpers.h"

namespace olv
{
namespace
{
} // namespace

PresetCoreBase::PresetCoreBase (MyEffect& owner, ValueHooks& hooks, const Config& productConfig)
    : effect (owner)
    , values (hooks)
    , config (productConfig)
{
    effect.wholeValueSet.setReplayer (this);
}

PresetCoreBase::~PresetCoreBase()
{
    // Unregisters before the object goes, as wholeValueSet would otherwise keep a pointer to a
    // destroyed replayer.
    effect.wholeValueSet.setReplayer (nullptr);
}

void PresetCoreBase::replay (const WholeValueSet::Request& request, const void* data, int size)
{
    using Kind = WholeValueSet::Kind;
    switch (request.kind)
    {
        case Kind::preset:
            SetPreset (request.a, request.b);
            break;
        case Kind::superSlider:
            MakeSuperSlider();
            break;
        case Kind::stopGlide:
            effect.StopInterpolation();
            break;
        case Kind::parameter:
            effect.setIndexedParameter (request.a, request.value());
            break;
        case Kind::program:
            effect.setCurrentProgram (request.a);
            break;
        case Kind::resetPresets:
            effect.initPreset();
            break;
        case Kind::state:
            effect.setStateInformation (data, size);
            break;
        case Kind::programState:
            effect.setCurrentProgramStateInformation (data, size);
            break;
        // A glide step needs no replay, because the next one measures the elapsed time from the
        // last tick that was stored.
        case Kind::glideStep:
        case Kind::query:
            break;
    }
}

bool PresetCoreBase::isKnownAction (long action) const
{
    return (action >= 0 && action <= 3) || (action == 5 && config.acceptsSelect);
}

bool PresetCoreBase::loadSpeedOn() const
{
    return effect.getIndexedParameter (config.loadSpeedParameter) >= 0.5f;
}

//==============================================================================
void PresetCoreBase::SetPreset (long k, long action)
{
    // Bad indexes and unknown actions are turned away before the scope opens, so they never become
    // requests. Action 4 is always refused, and 5 is accepted only where the config allows it.
    if (k < 0 || k >= kNumPresets || ! isKnownAction (action))
        return;

    const WholeValueSet::Scoped lock (effect.wholeValueSet, WholeValueSet::Request::preset (k, action));
    if (! lock.runs())
        return;

    const int i = (int) k;
    switch (action)
    {
        case 0:
        case 3:
            recall (i, action == 3);
            break;
        case 1:
            storePreset (i);
            break;
        case 2:
            resetPreset (i);
            break;
        case 5:
            setPresetState (i, 1);
            // The slot number is normalised over 15 steps: preset 3 becomes 3 / 15 = 0.2.
            effect.setIndexedParameter (presetParameter, (float) i / 15.0f);
            break;
        default:
            break;
    }

    effect.updatePresetStatus.store (true, relaxed);
    effect.updateEditor();
}

void PresetCoreBase::StopInterpolation()
{
    // Stored ahead of the scope, so the progress reads as finished even when the scope does not
    // run.
    effect.interpolationProgress.store (1.0f);

    const WholeValueSet::Scoped lock (effect.wholeValueSet, WholeValueSet::Request::stopGlide());
    if (! lock.runs())
        return;
    // State 3 on presets 14 and 15 is what makes DoInterpolation start another random target, so
    // it is cleared to keep the glide from starting again.
    for (int k : { 14, 15 })
        if (presetState (k) == 3)
            setPresetState (k, 0);
}

void PresetCoreBase::interpolTask()
{
    // Waiting requests go first, since one of them may start or stop the glide tested next.
    effect.wholeValueSet.applyPending();
    if (effect.interpolationProgress.load() < 1.0f)
        DoInterpolation();
}

//==============================================================================
// The glide step

void PresetCoreBase::landSuperSlider (int target)
{
    // The slider lands on the slot of the preset reached without blending; each
    // landing arms the blend again, so of several such slots the last one rules.
    effect.superSliderRebuild.store (false, relaxed);
    bool landed = false;
    for (int j = 0; j < kNumSuperSlots; ++j)
        if (effect.superSliderSlots[j].load (relaxed) == target)
        {
            effect.setIndexedParameter (superSliderParameter, (float) j / 7.0f);
            landed = true;
        }
    // With no slot holding the target the slider was not moved, so nothing has armed the blend
    // again; where configured, that is done here.
    if (! landed && config.rearmsAfterGlide)
        effect.superSliderRebuild.store (true, relaxed);
}

void PresetCoreBase::takeTouchedValues (float* v)
{
    // What the user changed since the recall stays where the user put it.
    if (! effect.anyNonInterpolated.load (relaxed))
        return;
    // setOrder maps a position in the value array to a parameter index; v is in that order, not in
    // index order.
    for (int n = 0; n < config.numValues; ++n)
        if (effect.isParameterNonInterpolated (config.setOrder[n]))
            v[n] = effect.getIndexedParameter (config.setOrder[n]);
    values.keepTouchedValues (v);
}

void PresetCoreBase::DoInterpolation()
{
    const WholeValueSet::Scoped lock (effect.wholeValueSet, WholeValueSet::Request::glideStep());
    if (! lock.runs())
        return; // the next step covers the time this one skipped

    const int64_t now = (int64_t) effect.TickCount();
    const int64_t last = effect.interpolationStartTick.load (relaxed);
    // A step at most 2 ticks after the last is left out and the stored tick stays, so no time is
    // lost: with last = 100, a call at 102 does nothing and one at 103 advances by 3 ticks.
    if (now > last + 2)
    {
        float p = effect.interpolationProgress.load (relaxed);
        if (p < 1.0f)
        {
            p += (float) (now - last) * effect.interpolationSpeed.load (relaxed);
            // Written as a negation so that a NaN progress also ends the glide.
            if (! (p < 1.0f))
            {
                // Stored before the landing, so the landing is no user touch.
                p = 1.0f;
                effect.interpolationProgress.store (1.0f);
                landSuperSlider (effect.interpolationTarget.load (relaxed));
            }
            else
            {
                effect.interpolationProgress.store (p);
            }

            // The arrays have a fixed size, so config.numValues must not exceed maxValues.
            float a[maxValues], b[maxValues], v[maxValues];
            gatherGlideEnds (a, b);
            for (int n = 0; n < config.numValues; ++n)
            {
                // With a = 0.2, b = 0.6 and p = 0.25 the value is 0.15 + 0.15 = 0.3. A value that
                // does not glide keeps a until p reaches 0.5, then takes b.
                if (values.isGlidingValue (n))
                    v[n] = (float) ((double) b[n] * (double) p + (double) a[n] * (1.0 - (double) p));
                else
                    v[n] = p < 0.5f ? a[n] : b[n];
            }
            // Must follow the blend and precede setAllParameter, or the glide would overwrite what
            // the user has just set.
            takeTouchedValues (v);
            values.setAllParameter (v);

            if (effect.isParameterNonInterpolated (superSliderParameter))
                effect.StopInterpolation();
        }
        effect.interpolationStartTick.store (now, relaxed);
    }

    // Continuous random: the next target as soon as one is reached.
    if (effect.interpolationProgress.load() == 1.0f)
    {
        const int target = effect.interpolationTarget.load (relaxed);
        // The progress is read again for each preset because SetPreset may already have begun a
        // new glide. SetPreset opens its own scope while this one is still held, so this relies on
        // nested scopes running on the same thread.
        for (int k : { 15, 14 })
            if (target == k && presetState (k) == 3 && effect.interpolationProgress.load() == 1.0f)
                SetPreset (k, 3);
    }
}

//==============================================================================
// The super slider

double PresetCoreBase::blendWeight (float s, int lower, int upper) const
{
    // Returns the share of the lower slot. At the top of the slider the upper preset counts alone,
    // and equal slots would otherwise divide zero by zero.
    if (s == 1.0f || upper == lower)
        return 0.0;

    const float* positions = effect.superSliderPositions;
    // Between positions 0.2 and 0.6, a slider at 0.3 gives 0.3 / 0.4 = 0.75 for the lower slot.
    // The two branches differ in whether the subtraction is done in float or in double, which can
    // change the last digits.
    double w = config.singlePrecisionSpans
        ? (double) (positions[upper] - s) / (double) (positions[upper] - positions[lower])
        : ((double) positions[upper] - (double) s) / ((double) positions[upper] - (double) positions[lower]);
    w = juce::jlimit (0.0, 1.0, w);
    // A lower share under the configured floor is dropped, leaving the upper preset alone.
    return w < config.blendFloor ? 0.0 : w;
}

void PresetCoreBase::MakeSuperSlider()
{
    const WholeValueSet::Scoped lock (effect.wholeValueSet, WholeValueSet::Request::superSlider());
    if (! lock.runs())
        return;

    const float s = Clip (0.0f, 1.0f, effect.getIndexedParameter (superSliderParameter));
    int64_t slots[kNumSuperSlots];
    for (int k = 0; k < kNumSuperSlots; ++k)
        slots[k] = RepairSuperSlot (effect.superSliderSlots[k].load (relaxed));

    // A scan that finds nothing on its side takes the other side's slot, so
    // upper == lower then; with every slot empty there is nothing to blend.
    int lower = 0, upper = 0;
    if (! FindSuperSlots (s, slots, lower, upper))
        return;

    // w weighs the lower slot's preset; the nearer preset dominates.
    const double w = blendWeight (s, lower, upper);
    // An exact tie goes to the lower slot, and values that do not glide are taken whole from the
    // dominant side.
    const bool lowerDominates = w >= 0.5;

    float lv[maxValues], uv[maxValues], v[maxValues];
    gatherBlend ((int) slots[lower], (int) slots[upper], lowerDominates, lv, uv);
    for (int n = 0; n < config.numValues; ++n)
    {
        if (values.isGlidingValue (n))
            v[n] = (float) ((double) lv[n] * w + (double) uv[n] * (1.0 - w));
        else
            v[n] = lowerDominates ? lv[n] : uv[n];
    }
    values.setAllParameter (v);
}

void PresetCoreBase::superSliderMoved()
{
    // A cleared flag suppresses just one rebuild: landSuperSlider clears it so that placing the
    // slider does not blend over the preset just reached, and it is set again here for the next
    // move.
    if (effect.superSliderRebuild.load (relaxed))
        MakeSuperSlider();
    effect.superSliderRebuild.store (true, relaxed);
}

//==============================================================================
PresetCoreBase::ProgramChange::ProgramChange (PresetCoreBase& core, int program)
    : effect (core.effect)
    , delivery (core.effect, ! core.effect.wholeValueSet.isHeldByThisThread())
    , lock (core.effect.wholeValueSet, WholeValueSet::Request::program (program))
{
    if (! lock.runs())
        return;

    holdsSync = MyPluginHostType::isLiveFamily (MyEffect::getHostType());
    // Saved before it is overwritten, so the destructor can put back what was there.
    wasUpdating = effect.syncUpdating.load (relaxed);
    if (holdsSync)
        effect.syncUpdating.store (true, relaxed);
    // A glide left running would go on writing its blended values over the new program's.
    effect.StopInterpolation();
    // The host's play head is valid only inside a block; elsewhere the tempo
    // the last block read stands.
    if (effect.isAudioThread())
        effect.ReadTimeInfo();
}

// Restores the earlier flag instead of clearing it, so a change nested in another leaves the outer
// one's setting in place. Members are destroyed after this body, so the lock is still held here.
PresetCoreBase::ProgramChange::~ProgramChange()
{
    if (holdsSync)
        effect.syncUpdating.store (wasUpdating, relaxed);
}
} // namespace olv
