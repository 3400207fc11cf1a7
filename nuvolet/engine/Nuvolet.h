#pragma once

#include "framework/MyEffect.h"
#include "framework/PresetCore.h"
#include "nuvolet/engine/AlgoDBAP.h"
#include "nuvolet/engine/GlideCurve.h"
#include "nuvolet/engine/GrainManager.h"
#include "nuvolet/engine/GrainMixer.h"
#include "nuvolet/engine/IOConfig.h"
#include "nuvolet/engine/NuvoletProgram.h"
#include "nuvolet/engine/PanGainMemo.h"
#include "nuvolet/engine/SourcesManager.h"
#include "nuvolet/engine/SpeakersManager.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace olv
{
struct NuvoletProgramOld;

// The granular spatialiser's processor. It records every source into a long
// ring, plays up to 50 grain voices out of the rings, pans each grain over the
// current speaker layout and mixes the wet sum with the dry input.
//
// Threads. processBlock runs on the audio thread; parameters arrive on the
// message thread, the agitator thread and the audio thread (host automation,
// offline glides). Nothing reached from the audio thread allocates or waits: a
// layout change asked for there is applied by the next timer tick or agitator
// step, since the layout bank takes a lock. The whole-value-set operations
// (program change, and the preset and state operations built on setAllParameter)
// run one at a time (WholeValueSet); inside processBlock they never wait.
class Nuvolet : public MyEffect, private PresetCore<NuvoletPreset>::Hooks
{
public:
    static constexpr int kNumPrograms = kNuvoletNumPrograms;
    static constexpr int kSliceLength = (int) GrainManager::kBufferLength;
    static constexpr int kNumGrainBuffers = GrainManager::kNumGrainSlots;
    static constexpr int kMaxChannels = 32; // engine channels per side
    static constexpr int kGainRowLength = SpatAlgo::kMaxSpeakers;
    static constexpr uint32_t kRingLength = GrainManager::kDefaultRingLength;
    static constexpr int kInputCopyLength = 2048;
    static constexpr int kHoldFadeSamples = 10000;

    // Parameter indices. The numbers are the host's parameter IDs and the keys of
    // stored records: never renumber.
    enum Param
    {
        pPreset = 0,
        pSuperSlider = 1,
        pInterpolationSpeed = 2,
        pLoadSpeed = 3,
        pMix = 4,
        pGain = 5,
        pRandomGain = 6,
        pLeftRight = 7,
        pBackFront = 8,
        pSpread = 9,
        pNumberOfGrains = 10,
        pGrainEnvelope = 11,
        pRandomPosition = 12,
        pDuration = 13,
        pRandomDuration = 14,
        pDelay = 15,
        pRandomDelay = 16,
        pDensity = 17,
        pPitch = 18,
        pRandomPitch = 19,
        pSpeakersLayout = 20,
        pSourcesLayout = 21,
        pHold = 22,
        pPitchMode = 23,
        pRandomPitchMode = 24,
        pAgitation1Ampl = 25,
        pAgitation2Ampl = 26,
        pAgitation3Ampl = 27,
        pAgitation4Ampl = 28,
        pAgitation1Speed = 29,
        pAgitation2Speed = 30,
        pAgitation3Speed = 31,
        pAgitation4Speed = 32,
        pAgitation = 33,
        pMixAgit = 34,
        pGainAgit = 35,
        pRandomGainAgit = 36,
        pSpreadAgit = 37,
        pNumberOfGrainsAgit = 38,
        pGrainEnvelopeAgit = 39,
        pLeftRightAgit = 40,
        pBackFrontAgit = 41,
        pRandomPositionAgit = 42,
        pDurationAgit = 43,
        pRandomDurationAgit = 44,
        pDelayAgit = 45,
        pRandomDelayAgit = 46,
        pDensityAgit = 47,
        pPitchAgit = 48,
        pRandomPitchAgit = 49,
        pMotion = 50,
        pForwardBackward = 51,
        pMotionAgit = 52,
        pForwardAgit = 53,
        kParameterCount
    };
    static constexpr int kNumParameters = kParameterCount;
    static_assert (kNuvoletNumSyncRecords >= kNumParameters, "a sync record per parameter");

    // startGrainThread false leaves the voice count to the grain manager's
    // checkVoices(), which tests call to step it synchronously.
    Nuvolet (int numInputs, int numOutputs, bool startGrainThread = true);
    ~Nuvolet() override;

    const juce::String getName() const override { return "Olv Nuvolet"; }
    void prepareToPlay (double sampleRate, int maximumBlockSize) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using MyEffect::processBlock;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    void timerCallback() override;
    void threadCallback() override;

    int getNumPrograms() override { return kNumPrograms; }
    int getCurrentProgram() override { return currentProgram; }
    void setCurrentProgram (int i) override;
    const juce::String getProgramName (int i) override;
    void changeProgramName (int i, const juce::String& name) override;

    void getStateInformation (juce::MemoryBlock&) override;
    void setStateInformation (const void* data, int size) override;
    void getCurrentProgramStateInformation (juce::MemoryBlock&) override;
    void setCurrentProgramStateInformation (const void* data, int size) override;
    bool takeCurrentProgramState (const void* data, int size) override;
    // The speakers layout that plays where the one asked for was refused.
    float getSavedValue (int i) override;
    bool compareStateInformation (void* data, int size) override;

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
    int getPresetSize() override { return (int) sizeof (NuvoletPreset); }
    int getProgramSize() override { return (int) sizeof (NuvoletProgram); }
    uint32_t getProgramID() override { return stateHeader::nuvoletCode; }
    bool isSuperSlider (int i) override { return i == pSuperSlider; }
    void StopInterpolation() override;
    void interpolTask() override;
    bool checkInOutCompatibility() override { return false; }
    bool getAcceptMultichannelFiles() override { return true; }
    void forceInitInputOutput() override { forceBestLayouts.store (true); }

    // Appended operations, in this order.
    virtual void StopProcess();
    virtual void StartProcess();
    virtual void ResetProcess();
    virtual void RandomizePreset (int k);

    void initVectors();
    // Fills ptrs (kMaxChannels slots) with the buffer's channels at offset by the
    // input or output map. Slots no channel reaches keep what they held.
    void allocateBrisquelSurround (juce::AudioBuffer<float>& buffer, float** ptrs, int offset, const IOMaps& maps,
                                   bool output);
    int getChannelForSpeaker (int speaker);
    // 64 floats, valid until the next call of either; speakers past the layout
    // or the outputs read 0.
    float* getSpeakersGains();
    float* getSpeakersLevels();
    // Has the open editor click its "Edit Layout" button; nothing without an editor.
    void openLayoutEditor();
    // Takes over the layout editor's bank (records and names) and applies the
    // speaker-layout parameter again, so that the edited active layout is heard;
    // an active slot that no longer fits the outputs is refused as ever.
    void takeOverLayoutBank (const SpeakersManager& edited);

    // Fills a preset with factory preset k (0 to 15).
    void InitPreset (NuvoletPreset* p, int k);
    // Applies the values of a whole set, in the order of NuvoletRows::kValueSet.
    void setAllParameter (const float* values) override;
    // The blend between the super slider's presets, and its rebuild.
    void MakeSuperSlider();
    // One glide step towards the recalled preset.
    void DoInterpolation();

    // Stores the un-agitated values of the sound parameters into p.
    void fixProgram (NuvoletProgram* p);
    static void ConvertProgramFrom102To103 (NuvoletProgram* dst, const NuvoletProgramOld* src);

    // Layout changes asked for on the audio thread, applied on this thread now.
    void applyPendingRequests();
    // The speakers-layout value that plays: the layout in use when the one asked
    // for has more speakers than outputs and was refused.
    float playingOutputLayout();

    // Engine objects, for the editor and tests.
    SpeakersManager& getSpeakersManager() { return speakers; }
    GrainManager& getGrainManager() { return grains; }
    SourcesManager& getSourcesManager() { return sources; }
    IOConfig& getIOConfig() { return routing; }
    SpatAlgo& getPanner() { return *panner; }
    const NuvoletProgram& getProgram (int p) const { return programs[juce::jlimit (0, kNumPrograms - 1, p)]; }
    const NuvoletPreset& getLivePreset (int k) const { return presets.getLivePreset (k); }
    bool isReconfiguring() const { return reconfiguring.load (std::memory_order_relaxed); }
    float getRecordLevel() const { return recordLevel; }
    float getSmoothedMix() const { return smoothedMix; }
    float getSmoothedGain() const { return smoothedGain; }
    const float* getRing (int k) const { return rings[juce::jlimit (0, kMaxChannels - 1, k)]; }
    uint32_t getWritePosition() const { return writePosition; }

    // The current text of a parameter into a fixed buffer (no allocation).
    void getTextOfCurrentValue (int i, char* text, int size);
    void getTextOfValue (int i, float v, char* text, int size, bool syncTexts);

protected:
    void applyParameter (int i, float v) override;
    SyncControl* programSyncRecords() override { return playingProgram().sync; }

private:
    NuvoletProgram& playingProgram() { return programs[juce::jlimit (0, kNumPrograms - 1, currentProgram)]; }
    static BusesProperties makeBuses();
    // The parameter table (NuvoletRows.h).
    static ParameterTable parameterRows();
    void processSlice (juce::AudioBuffer<float>& buffer, int offset, int n);
    void processSpat (float* const* out, int numOut, int dryCount, int n);
    // The record level over the next n samples: fills recordLevels for the
    // samples that crossfade (returned, a prefix of the slice) and leaves
    // recordLevel at the level of the rest.
    int stepRecordLevel (int n);
    void applySpeakersLayout (float v);
    void applySourcesLayout (float v);
    void setPannerCount();
    void touchChannelPages();
    void gatherProgramValues (const NuvoletProgram& p, float* values) const;
    float bestLayoutValue (int channels) const;
    void writeStraight (int i, float v);

    static PresetCoreBase::Config presetConfig();
    // The preset core's hooks.
    void copyLiveValuesTo (NuvoletPreset& p) override;
    void gatherPresetValues (const NuvoletPreset& p, float* values) override;
    void initPresetRecord (NuvoletPreset& p, int k) override { InitPreset (&p, k); }
    NuvoletPreset* programPreset (int p, int k) override;
    bool isGlidingValue (int n) const override;
    void randomizeTarget (int k) override { RandomizePreset (k); }

    // State chunks: the full bank or the current program only.
    void writeState (juce::MemoryBlock& dest, bool allPrograms);
    void storePlayingSpeakersLayout (NuvoletProgram& p);
    float playingSpeakersLayout (float asked) const;
    bool readState (const void* data, int size, bool allPrograms);
    // The reader's steps: a record from outside made safe (factory: room for the
    // 16 factory presets, built once when a value needs them), and the chunks
    // after the programs.
    void repairProgram (NuvoletProgram& p, NuvoletPreset* factory, bool& factoryReady);
    int readLayoutsAndMaps (myMemoryBlock& block, uint32_t* inputMap, uint32_t* outputMap);

    SpeakersManager speakers;
    GrainManager grains;
    SourcesManager sources;
    IOConfig routing;
    std::unique_ptr<AlgoDBAP> panner;
    GrainMixer mixer;

    std::unique_ptr<NuvoletProgram[]> programs, comparisonPrograms;
    PresetCore<NuvoletPreset> presets;

    // Live normalised values by index; Load speed is 0 or 1. The agitation
    // generators and the master switch live in the framework's agitation fields.
    std::atomic<float> live[kNumParameters];

    std::atomic<bool> reconfiguring { true };
    int stopCounter = 0;
    std::atomic<bool> forceBestLayouts { true };
    std::atomic<bool> layoutsRestored { false }; // by a state, since the last prepareToPlay
    std::atomic<float> targetGain { 1.0f };
    float smoothedGain = 0.0f;
    float smoothedMix = 0.0f;
    float recordLevel = 1.0f;

    // Audio memory, all allocated at construction.
    static constexpr int kGrainBufferStride = kSliceLength + 16;
    std::unique_ptr<float[]> grainBufferData; // 100 x kGrainBufferStride
    float* grainBuffers[kNumGrainBuffers] {};
    uint8_t grainActive[kNumGrainBuffers] {};
    float* rings[kMaxChannels] {}; // calloc'd, kRingLength each
    int availableRings = 0;
    // calloc'd: only the pages of the channels in use become resident.
    struct FreeFloats
    {
        void operator() (float* p) const;
    };
    using PagedFloats = std::unique_ptr<float[], FreeFloats>;
    static PagedFloats pagedFloats (size_t count);
    PagedFloats inputCopyData; // 32 x 2048
    float* inputCopies[kMaxChannels] {};
    std::unique_ptr<float[]> previousSliceData; // 32 x 1024: ring values a slice overwrote
    float* previousSlices[kMaxChannels] {};
    std::unique_ptr<PanGainMemo> panGains; // every grain slot's speaker gains
    std::unique_ptr<float[]> smoothedRows; // 100 x 64
    PagedFloats accumulators; // 32 x 1024
    float gainCurve[kSliceLength] {};
    float mixCurve[kSliceLength] {};
    float recordLevels[kSliceLength] {};
    GlideCurve gainGlide { 0.001 };
    GlideCurve mixGlide { 0.01 };
    std::unique_ptr<float[]> silentSlice, discardSlice;
    float* activeBuffers[kNumGrainBuffers] {};
    int activeIndexes[kNumGrainBuffers] {};
    sourcePoint activePositions[kNumGrainBuffers] {};
    int activeCount = 0;
    uint32_t writePosition = 0;

    // Meters and gain views, read by the editor without a lock.
    std::atomic<float> peaks[kGainRowLength];
    std::atomic<float> gainView[kGainRowLength];
    float levels[kGainRowLength] {};

    std::atomic<float> pendingSpeakersLayout { -1.0f };
    std::atomic<float> pendingSourcesLayout { -1.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Nuvolet)
};

// The factory for hosts that name their channel counts.
juce::AudioProcessor* createPluginFilter (int numInputs, int numOutputs);
} // namespace olv
