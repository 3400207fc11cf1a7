#pragma once

#include "framework/MyEffect.h"
#include "framework/PresetCore.h"
#include "tambrel/MultiTapEngine.h"
#include "tambrel/TambrelProgram.h"
#include "tambrel/TambrelRows.h"

#include <atomic>
#include <memory>

namespace olv
{
// The multi-tap delay processor: five programs of sixteen presets, the live
// parameter block, preset glides and the super slider, the state chunks, and the
// engine it drives.
//
// Threads. processBlock runs on the audio thread, parameter changes on any
// thread. The whole-value-set operations (program change, preset recall, store
// and reset, the super slider, the glide step, the state readers) run one at a
// time (WholeValueSet); inside processBlock they never wait, and what cannot run
// there is left for the next timer tick or agitator step.
class Tambrel : public MyEffect, public TambrelParameterIndexes, private PresetCore<TambrelPreset>::Hooks
{
public:
    static constexpr int kNumParameters = kTambrelNumParameters;
    static constexpr int kNumPrograms = kTambrelNumPrograms;
    static constexpr int kProgramChunkSize = (int) sizeof (TambrelProgram);
    static constexpr int kBankChunkSize = kNumPrograms * kProgramChunkSize;
    static constexpr int kOldProgramSize = 5848;

    Tambrel();
    ~Tambrel() override;

    const juce::String getName() const override { return "Olv Tambrel"; }
    void prepareToPlay (double sampleRate, int blockSize) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using MyEffect::processBlock;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    int getNumPrograms() override { return kNumPrograms; }
    int getCurrentProgram() override { return currentProgram; }
    void setCurrentProgram (int p) override;
    const juce::String getProgramName (int i) override;
    void changeProgramName (int i, const juce::String& name) override;

    void getStateInformation (juce::MemoryBlock&) override;
    void getCurrentProgramStateInformation (juce::MemoryBlock&) override;
    void setStateInformation (const void* data, int size) override;
    void setCurrentProgramStateInformation (const void* data, int size) override;
    bool takeCurrentProgramState (const void* data, int size) override;

    juce::String getIndexedParameterTextFromValue (int i, float v, int maxLength) override;
    float getIndexedParameterValueFromText (int i, juce::String text) override;
    juce::String getIndexedParameterText (int i) override;
    float getIndexedParameter (int i) override;
    float getIndexedDefaultValue (int i) override;
    void getPresetStates (int* states) override;
    void initPreset() override;
    void SetPreset (long k, long action) override;
    bool isPreset (int i) override { return i == pPreset; }
    void* getPresetPointer (int k) override;
    void* getPresetPointerAP (int k) override;
    int getPresetSize() override { return (int) sizeof (TambrelPreset); }
    int getProgramSize() override { return (int) (sizeof (stateHeader) + sizeof (TambrelProgram)); }
    uint32_t getProgramID() override { return fourCharCode ("OTmS"); }
    bool compareStateInformation (void* data, int size) override;
    bool isSuperSlider (int i) override { return i == pSuperSlider; }
    void StopInterpolation() override;
    float getSyncMsFromValue (int i, float v) override;
    float getSyncValueFromMs (int i, float ms) override;
    void interpolTask() override;

    // The tap view's questions (message thread).
    virtual int getNDelay();
    virtual int getFrequencesDelay (float* positions, float* amplitudes);
    // The target of a glide towards the random presets 14 and 15.
    virtual void RandomizePreset (int k);

    // One glide step (agitator thread, or the audio thread when rendering offline).
    void DoInterpolation();
    // Blends the two slot presets around the SuperSlider position.
    void MakeSuperSlider();
    // Applies the values of a whole set, in the order of kSetOrder (TambrelValueSet.h).
    void setAllParameter (const float* values) override;

    // For tests and the editor: read-only views.
    const TambrelProgram& getProgram (int p) const { return programs[(size_t) juce::jlimit (0, kNumPrograms - 1, p)]; }
    const TambrelPreset& getLivePreset (int k) const { return presets.getLivePreset (k); }
    const MultiTapEngine& getEngine() const { return engine; }

    // The current text of a parameter into a fixed buffer (no allocation).
    void getTextOfCurrentValue (int i, char* text, int size);

    // The parameter table (TambrelRows.h): units, texts, lists and where each
    // value lives in the program and preset records.
    static ParameterTable parameterRows();

protected:
    void applyParameter (int i, float v) override;
    SyncControl* programSyncRecords() override { return playingProgram().sync; }

private:
    TambrelProgram& playingProgram() { return programs[(size_t) juce::jlimit (0, kNumPrograms - 1, currentProgram)]; }
    void InitDSP();
    void loadLiveValuesFromFactory();
    void applyDelayRange();
    // Hands a plain sound value (one that is not First or Range) to the engine.
    void applySoundValue (int i, float v);
    // The sound values, by parameter index, into p's fields.
    void setSoundValuesToProgram (TambrelProgram& p, const float* values);
    void storeSlotsIntoProgram();

    static PresetCoreBase::Config presetConfig();
    // The preset core's hooks.
    void copyLiveValuesTo (TambrelPreset& p) override;
    void gatherPresetValues (const TambrelPreset& p, float* values) override;
    void initPresetRecord (TambrelPreset& p, int k) override;
    TambrelPreset* programPreset (int p, int k) override;
    bool isGlidingValue (int n) const override;
    void randomizeTarget (int k) override { RandomizePreset (k); }
    void keepTouchedValues (float* values) override;
    void writeValueText (int i, float v, char* text, int size);
    float parseValueText (int i, const char* text, float current);
    void writeState (juce::MemoryBlock& block, bool bankOnly);
    // The five programs of a bank state, made live; false when refused or left for later.
    bool readBank (const void* data, int size);
    void finishStateRead (myMemoryBlock& reader);
    int openEditorWidth();
    int openEditorHeight();

    MultiTapEngine engine;
    std::unique_ptr<TambrelProgram[]> programs, workBank;
    PresetCore<TambrelPreset> presets;

    // Live normalised values by parameter index; [pRange] holds Last (First +
    // Range), [pLoadSpeed] the LoadSpeed switch as 0 or 1. Agitation amplitudes, speeds and the
    // master value live in the framework's agitation fields.
    std::atomic<float> live[kNumParameters];

    std::atomic<bool> busy { true };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Tambrel)
};

} // namespace olv
