#pragma once

#include "framework/MyEffect.h"
#include "quillane/effect/MyThreadTraitement.h"
#include "framework/MyRingBuffers.h"
#include "framework/PresetCore.h"
#include "quillane/effect/QuillaneParameterTable.h"
#include "quillane/effect/QuillaneProgram.h"
#include "quillane/effect/SpectralProcessor.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace olv
{
// The spectral effect's processor. Audio blocks only move samples through two
// rings; the worker thread (or, offline, the audio thread) runs the spectral
// engine one hop at a time between them. A block plays the output that earlier
// blocks' input produced, at a fixed distance from the input (the reported
// latency), so offline and real-time rendering give the same samples.
class QuillaneStereo : public MyEffect, public QuillaneParameterIndexes, private PresetCore<QuillanePreset>::Hooks
{
public:
    QuillaneStereo();
    ~QuillaneStereo() override;

    static QuillaneStereo* create() { return new QuillaneStereo(); }

    //==========================================================================
    // Frame
    const juce::String getName() const override { return "Olv Quillane"; }
    void prepareToPlay (double sampleRate, int maxBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    using MyEffect::processBlock;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    bool isLatencyChanged() override { return false; }
    void interpolTask() override;
    void timerCallback() override;

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int p) override;
    const juce::String getProgramName (int p) override;
    void changeProgramName (int p, const juce::String& name) override;

    //==========================================================================
    // Parameters
    juce::String getIndexedParameterTextFromValue (int i, float v, int maxLength) override;
    float getIndexedParameterValueFromText (int i, juce::String text) override;
    juce::String getIndexedParameterText (int i) override;
    float getIndexedParameter (int i) override;
    float getIndexedDefaultValue (int i) override;
    bool isSuperSlider (int i) override { return i == pSuperSlider; }
    bool isPreset (int i) override { return i == pPreset; }
    float convertKeyBoardValue (int i, int key, int referenceKey) override;

    // The texts without juce::String, for the audio and agitator threads.
    void formatParameterText (int i, float v, bool current, char* text, int size);

    //==========================================================================
    // Presets, glide and super slider
    void getPresetStates (int* states) override;
    void initPreset() override;
    void SetPreset (long k, long action) override;
    void* getPresetPointer (int k) override;
    void* getPresetPointerAP (int k) override;
    int getPresetSize() override { return (int) sizeof (QuillanePreset); }
    void StopInterpolation() override;
    void setSuperState (long slot, long preset) override;

    virtual void RandomizePreset (long k);
    void DoInterpolation();
    void MakeSuperSlider();
    void setAllParameter (const float* values) override;

    //==========================================================================
    // State
    void getStateInformation (juce::MemoryBlock& dest) override;
    void setStateInformation (const void* data, int size) override;
    void getCurrentProgramStateInformation (juce::MemoryBlock& dest) override;
    void setCurrentProgramStateInformation (const void* data, int size) override;
    bool takeCurrentProgramState (const void* data, int size) override;
    bool compareStateInformation (void* data, int size) override;
    int getProgramSize() override { return (int) (sizeof (stateHeader) + sizeof (QuillaneProgram)); }
    uint32_t getProgramID() override { return stateHeader::quillaneCode; }

    //==========================================================================
    // Processing control
    virtual void StopProcess();
    virtual void StartProcess();
    virtual void ResetProcess();
    virtual void DoTraitement();

    // What the panel reads (message thread).
    bool GetSpectrum (long* count, float** spectrum);
    // Whether GetSpectrum would answer true, without copying the spectrum.
    bool hasNewSpectrum() const;
    float getVuMeter() const;
    float getThreshold() const;
    bool isThresholdRandom() const { return modeIndex() == random; }
    std::atomic<float> loadMeter { 1.0f };
    // Advances at every snapshot; the display follows the difference.
    uint32_t getSnapshotCount() const { return engine->getSnapshotCount(); }
    // The spectrum display's frozen look, set by the Quillane switch.
    bool isDisplayFrozen() const { return displayFrozen.load (std::memory_order_relaxed); }

    long getFrameSize() const { return frameSize.load (std::memory_order_relaxed); }
    // What the host is told to compensate: the delay from an input sample to its
    // output, for any blocks up to the prepared size, offline or in real time.
    int getProcessingLatency() const;
    // What the latency gives the worker beyond the frame to finish a hop, in samples.
    static long workerRoom (long frameSize, int hostBlock);
    bool isProcessStopped() const { return processStopped.load(); }
    // Input samples the worker has not taken yet.
    unsigned getPendingInput() const { return inputRing->AvailForGet(); }
    bool isWorkerBusy() const { return workerBusy.load(); }
    // Waits until the worker has taken every complete hop of the input (or processing
    // is stopped); false on time-out. Any thread but the audio thread.
    bool waitForWorker (int timeoutMs);
    // Tests only: a held worker wakes but takes no hop until it is let go.
    void holdWorkerForTesting (bool held);
    // Tests only: a pass the worker begins stops before its next hop while set.
    void stallWorkerInPassForTesting (bool stalled) { worker.stalledInPassForTesting.store (stalled); }
    int getHostBlockSize() const { return hostBlockSize.load (std::memory_order_relaxed); }
    const QuillaneProgram& getProgram() const { return *program; }
    QuillaneProgram& getProgramForTesting() { return *program; }

    static constexpr unsigned kRingFrames = 262152;

protected:
    void applyParameter (int i, float v) override;
    SyncControl* programSyncRecords() override { return program->sync; }

private:
    // The parameter table (QuillaneParameters.cpp).
    static ParameterTable parameterRows();
    friend class MyThreadTraitement;
    friend struct QuillaneTexts; // the rows' texts of the effect's state

    int modeIndex() const;
    void setFrameSizeIndex (int index, float v);
    void applyProgramFields (const QuillaneProgram& p);
    // Both readers: the state is made live; false when it is refused whole.
    bool readState (const void* data, int size);
    bool readHeader (const uint8_t* chunk, uint32_t length, uint32_t& version) const;
    // The program chunk of a state whose header is ours, or null.
    const uint8_t* findProgramChunk (const void* data, int size, myMemoryBlock& block, uint32_t& version) const;
    void writeState (juce::MemoryBlock& dest);
    void finishLoadMeasurement (long framesDone);
    // One pass over the queued hops; false, nothing done, while another thread's runs.
    bool tryPass();
    void passOffline();
    bool readOutput (float* const* out, unsigned channels, int n);
    void reportLatency();
    bool waitForAudioBlock (int timeoutMs);

    static PresetCoreBase::Config presetConfig();
    // The preset core's hooks.
    void copyLiveValuesTo (QuillanePreset& p) override;
    void gatherPresetValues (const QuillanePreset& p, float* values) override;
    void initPresetRecord (QuillanePreset& p, int k) override;
    QuillanePreset* programPreset (int p, int k) override;
    bool isGlidingValue (int n) const override;
    void randomizeTarget (int k) override { RandomizePreset (k); }

    std::unique_ptr<SpectralProcessor> engine;
    std::unique_ptr<MyRingBuffers> inputRing, outputRing;
    std::unique_ptr<float[]> hopIn[2], hopOut[2];
    std::unique_ptr<float[]> spectrumCopy;
    MyThreadTraitement worker;

    std::unique_ptr<QuillaneProgram> program, scratchProgram;
    PresetCore<QuillanePreset> presets;

    std::atomic<float> values[kQuillaneNumParameters];
    std::atomic<bool> loadSpeedOn { false }, lockShift { false }, lockScale { false }, musicScale { false };
    std::atomic<bool> displayFrozen { false };

    std::atomic<long> frameSize { 16384 };
    std::atomic<int> bandIndex { -1 };

    std::atomic<bool> processStopped { true };
    std::atomic<bool> workerBusy { false };
    std::atomic<bool> audioBusy { false };
    std::atomic<int> stopNesting { 0 };
    std::atomic<int> hostBlockSize { 1024 };
    std::atomic<float> loadTarget { 0.0f };
    std::atomic<double> loadStartMs { 0.0 };
    std::atomic<bool> blockBypass { false };

    // Audio thread (set by ResetProcess while stopped): output samples still to be
    // played silent before the stream starts, and stream samples to drop unplayed
    // (the engine's warm-up, and whatever was not ready in time).
    std::atomic<long> outputLeadIn { 0 };
    std::atomic<long> outputSkip { 0 };

    // Random mode: the next trigger time in high-resolution milliseconds.
    std::atomic<double> nextRandomMs { 0.0 };
    std::atomic<float> lastRandomThreshold { 0.0f };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (QuillaneStereo)
};
} // namespace olv
