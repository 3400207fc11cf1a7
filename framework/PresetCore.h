#pragma once

#include "framework/MyEffect.h"
#include "framework/PresetText.h"
#include "framework/WholeValueSet.h"

#include <atomic>
#include <cstdint>

namespace olv
{
// The preset engine every product shares: recall with a timed glide, store,
// reset and select, the glide step, the super-slider blend and the start of a
// program change. The product owns one, configured with its own hooks: how it
// reads a preset into the value set that setAllParameter applies and the live
// values into a preset, which values glide, its random targets and what a user
// touch keeps during a glide.
//
// Threads: every operation here runs under the whole-value-set lock, which
// inside processBlock is only tried: a request that cannot run then is left to
// the next timer tick or agitator step (WholeValueSet). The core replays them.
class PresetCoreBase : private WholeValueSet::Replayer
{
public:
    static constexpr int presetParameter = 0;
    static constexpr int superSliderParameter = 1;
    static constexpr int speedParameter = 2;
    static constexpr int maxValues = 64;

    struct Config
    {
        // setOrder: the parameter index of each value of setAllParameter;
        // blendSync: the tempo-sync records the blend takes from its dominant
        // preset, beside those of the effect's rows in kBlendSync.
        template <size_t numSet, size_t numSync>
        Config (const int (&order)[numSet], int loadSpeed, const int (&blendSync)[numSync])
            : numValues ((int) numSet)
            , setOrder (order)
            , loadSpeedParameter (loadSpeed)
            , blendSyncParameters (blendSync)
            , numBlendSyncParameters ((int) numSync)
        {
            static_assert (numSet <= (size_t) maxValues, "the glide and the blend work on arrays of maxValues");
        }
        // The same where the blend takes the records of the kBlendSync rows alone.
        template <size_t numSet>
        Config (const int (&order)[numSet], int loadSpeed)
            : numValues ((int) numSet)
            , setOrder (order)
            , loadSpeedParameter (loadSpeed)
            , blendSyncParameters (nullptr)
            , numBlendSyncParameters (0)
        {
            static_assert (numSet <= (size_t) maxValues, "the glide and the blend work on arrays of maxValues");
        }

        int numValues;
        const int* setOrder;
        int loadSpeedParameter;
        const int* blendSyncParameters;
        int numBlendSyncParameters;
        // A weight of the lower preset below this counts as 0.
        double blendFloor = 0.0;
        // The blend's position differences taken in float, the quotient in double.
        bool singlePrecisionSpans = false;
        // After a glide to a preset that no slot holds, the next super-slider
        // move blends (else it only re-arms the blend).
        bool rearmsAfterGlide = false;
        // Action 5: a pasted preset becomes a user preset and is recalled.
        bool acceptsSelect = false;
        // The state action 2 leaves in the preset it resets.
        int resetState = 2;
    };

    // What the core asks of the product, whatever its preset record.
    class ValueHooks
    {
    public:
        virtual ~ValueHooks() = default;
        virtual void setAllParameter (const float* values) = 0;
        // True for a value that glides, false for one that switches half-way.
        virtual bool isGlidingValue (int n) const = 0;
        // The random target of preset 14 or 15 from the glide's start.
        virtual void randomizeTarget (int k) = 0;
        // Values the user touched during the glide have taken their live
        // values; a product with values tied to other parameters adjusts here.
        virtual void keepTouchedValues (float* values) { (void) values; }
    };

    PresetCoreBase (MyEffect& effect, ValueHooks& hooks, const Config& config);
    ~PresetCoreBase() override;

    void SetPreset (long k, long action);
    void StopInterpolation();
    void DoInterpolation();
    void MakeSuperSlider();
    // A super-slider move: blends when the blend is armed, then arms it.
    void superSliderMoved();
    // The requests left inside processBlock, then a glide step while one runs.
    void interpolTask();

    // The start every program change shares, undone as it ends: the lock (inside
    // processBlock the change is left for later: runs() is false), tempo
    // snapping suspended in the Live hosts, the glide stopped, the host tempo read.
    class ProgramChange
    {
    public:
        ProgramChange (PresetCoreBase& core, int program);
        ~ProgramChange();
        ProgramChange (const ProgramChange&) = delete;
        ProgramChange& operator= (const ProgramChange&) = delete;

        bool runs() const { return lock.runs(); }

    private:
        MyEffect& effect;
        // Hosts change programs from any thread, their audio thread included;
        // a restore's own program change is no delivery.
        const MyEffect::HostDeliveryScope delivery;
        const WholeValueSet::Scoped lock;
        bool holdsSync = false;
        bool wasUpdating = false;
    };

protected:
    // The record side, in the product's preset type.
    virtual int presetState (int k) const = 0;
    virtual void setPresetState (int k, int state) = 0;
    // Recall: the glide's start from the live values, its target, then the glide started.
    virtual void recall (int k, bool continuous) = 0;
    virtual void storePreset (int k) = 0;
    virtual void resetPreset (int k) = 0;
    virtual void gatherGlideEnds (float* start, float* target) = 0;
    virtual void gatherBlend (int lowerPreset, int upperPreset, bool lowerDominates, float* lower, float* upper) = 0;

    bool loadSpeedOn() const;

    MyEffect& effect;
    ValueHooks& values;
    const Config config;

private:
    void replay (const WholeValueSet::Request& request, const void* data, int size) override;
    bool isKnownAction (long action) const;
    void landSuperSlider (int target);
    double blendWeight (float position, int lower, int upper) const;
    void takeTouchedValues (float* v);
};

template <typename Preset>
class PresetCore : public PresetCoreBase
{
public:
    // What the core asks of the product about its records.
    class Hooks : public ValueHooks
    {
    public:
        // The live values into p, for a recall's start and a store.
        virtual void copyLiveValuesTo (Preset& p) = 0;
        // p's values in setAllParameter's order.
        virtual void gatherPresetValues (const Preset& p, float* values) = 0;
        // Factory preset k into p; the caller has set its state.
        virtual void initPresetRecord (Preset& p, int k) = 0;
        // Preset k of program p (the current program when p is -1); null past the last.
        virtual Preset* programPreset (int p, int k) = 0;
    };

    PresetCore (MyEffect& owner, Hooks& productHooks, const Config& productConfig)
        : PresetCoreBase (owner, productHooks, productConfig)
        , hooks (productHooks)
    {
    }

    // Every preset of every program and every live preset back to its factory
    // values (state 2); no glide running.
    void initPresets()
    {
        const WholeValueSet::Scoped lock (effect.wholeValueSet, WholeValueSet::Request::resetPresets());
        if (! lock.runs())
            return;
        for (int p = 0; hooks.programPreset (p, 0) != nullptr; ++p)
            for (int k = 0; k < kNumPresets; ++k)
            {
                Preset& preset = *hooks.programPreset (p, k);
                preset.state = 2;
                hooks.initPresetRecord (preset, k);
            }
        effect.interpolationProgress.store (1.0f);
        effect.interpolationSpeed.store (1.0f);
        for (int k = 0; k < kNumPresets; ++k)
        {
            livePresets[k].state = 2;
            hooks.initPresetRecord (livePresets[k], k);
        }
    }

    // The current program's presets become the live ones.
    void loadLivePresets()
    {
        for (int k = 0; k < kNumPresets; ++k)
            livePresets[k] = *hooks.programPreset (-1, k);
    }

    void getPresetStates (int* states) const
    {
        if (states != nullptr)
            for (int k = 0; k < kNumPresets; ++k)
                states[k] = livePresets[k].state;
    }

    void* getPresetPointer (int k) { return k >= 0 && k < kNumPresets ? &livePresets[k] : nullptr; }
    void* getPresetPointerAP (int k) { return k >= 0 && k < kNumPresets ? hooks.programPreset (-1, k) : nullptr; }
    const Preset& getLivePreset (int k) const { return livePresets[juce::jlimit (0, kNumPresets - 1, k)]; }

    Preset livePresets[kNumPresets] {};
    // The glide's two ends: the sound it started from and the preset it goes to.
    Preset interpolationStart {}, interpolationTargetPreset {};

private:
    int presetState (int k) const override { return livePresets[k].state; }
    void setPresetState (int k, int state) override { livePresets[k].state = state; }

    void recall (int k, bool continuous) override
    {
        hooks.copyLiveValuesTo (interpolationStart);
        effect.interpolationTarget.store (k, std::memory_order_relaxed);

        // A stored 14 or 15 is recalled like any other preset.
        if ((k == 14 || k == 15) && livePresets[k].state != 1)
        {
            interpolationTargetPreset = interpolationStart;
            values.randomizeTarget (k);
        }
        else
        {
            interpolationTargetPreset = livePresets[k];
        }

        if (continuous)
            livePresets[k].state = 3;
        effect.startPresetGlide (interpolationTargetPreset.sync, speedParameter, loadSpeedOn(),
                                 interpolationTargetPreset.interSpeed);
    }

    void storePreset (int k) override
    {
        Preset stored = livePresets[k];
        hooks.copyLiveValuesTo (stored);
        stored.interSpeed = effect.getIndexedParameter (speedParameter);
        stored.state = 1;
        livePresets[k] = stored;
        *hooks.programPreset (-1, k) = stored;
    }

    void resetPreset (int k) override
    {
        livePresets[k].state = config.resetState;
        hooks.initPresetRecord (livePresets[k], k);
        *hooks.programPreset (-1, k) = livePresets[k];
    }

    void gatherGlideEnds (float* start, float* target) override
    {
        hooks.gatherPresetValues (interpolationStart, start);
        hooks.gatherPresetValues (interpolationTargetPreset, target);
    }

    void gatherBlend (int lowerPreset, int upperPreset, bool lowerDominates, float* lower, float* upper) override
    {
        const Preset& dominant = livePresets[lowerDominates ? lowerPreset : upperPreset];
        auto takeDominant = [&] (int i) { effect.syncControls.set (i, dominant.sync[i]); };
        for (int n = 0; n < config.numBlendSyncParameters; ++n)
            takeDominant (config.blendSyncParameters[n]);
        effect.getParameterTable().forEachIn (kBlendSync, takeDominant);
        hooks.gatherPresetValues (livePresets[lowerPreset], lower);
        hooks.gatherPresetValues (livePresets[upperPreset], upper);
    }

    Hooks& hooks;
};
} // namespace olv
