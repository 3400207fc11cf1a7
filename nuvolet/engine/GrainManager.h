#pragma once

#include "nuvolet/engine/Grain.h"
#include "nuvolet/engine/sourcePoint.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <vector>

namespace olv
{
// Up to 50 grain voices played out of the processor's input rings. Each voice
// owns two grains that take turns: when one enters its release the other is
// drawn anew, so a voice sounds as an endless chain of overlapping grains.
//
// Threads:
// - "grainManagerThread" (run) wakes every 50 ms and starts or stops whole
//   voices until the running count equals numGrains. It touches a voice's
//   grains only while the voice is idle; it draws grain 0 completely and only
//   then clears `idle` (release store, acquire load on the audio thread). On a
//   running voice it only sets the grains' stop flags.
// - The audio thread (processBlock, processSample) alone steps, renders and
//   chains grains, clears stop flags and sets `idle` again (release store, so
//   the manager sees the grains' final state).
// - Parameter threads call the setters (relaxed atomics); a stale value only
//   affects the next grain drawn.
// - Other threads (the space view) read grain positions through
//   getGrainPoint / copyGrainPoints, a snapshot refreshed once per slice.
class GrainManager : public juce::Thread
{
public:
    static constexpr int kNumVoices = 50;
    static constexpr int kNumGrainSlots = 2 * kNumVoices;
    static constexpr int kMaxInputs = 32;
    // Length of every grain output buffer: processBlock must come at least
    // this often.
    static constexpr uint32_t kBufferLength = 1024;
    static constexpr uint32_t kDefaultRingLength = 1764000; // 40 s at 44.1 kHz
    static constexpr double kMaxSeconds = 10.0; // longest duration and delay
    static constexpr float kMaxSampleRate = 1.0e6f;
    static constexpr int kCheckIntervalMs = 50;

    // startManagerThread false leaves the voice count to checkVoices(), which
    // tests call to step the manager synchronously.
    explicit GrainManager (bool startManagerThread = true);
    ~GrainManager() override;

    GrainManager (const GrainManager&) = delete;
    GrainManager& operator= (const GrainManager&) = delete;

    // Setters take effect at the next check or the next grain drawn. Non-finite
    // values are ignored; the rest are clamped to their range (0 to 1 for the
    // normalised amounts).
    void setNumGrains (unsigned n);
    void setProportionalFade (float p);
    void setRandomPosition (float r);
    void setDuration (double seconds);
    void setDelay (float seconds);
    void setSampleRate (float rate);
    void setDelayRandom (float amount);
    void setDurationRandom (float amount);
    void setDensity (float probability);
    void setPitch (float v); // 0.5 is the recorded speed, +-0.5 is +-1 octave
    void setPitchRandom (float amount);
    void setRandomPitchMode (float v); // above 0.5: whole semitones
    void setGainRandom (float amount);
    void setBackward (float probability);
    void setMotion (float amount);
    void setRingLength (uint32_t samples);
    // Number of rings grains draw from: the active source count, 1 to 32.
    void setNumInputs (unsigned n);

    // 100 buffer pointers of at least kBufferLength floats: buffer 2v for grain
    // 0 of voice v, 2v + 1 for grain 1. Not owned. Set before audio runs.
    void setOutputBuffers (float** buffers);
    // count rings of ringLength floats (at most 32). Not owned. Set before audio runs.
    void setInputBuffers (float** rings, int count = kMaxInputs);
    // 100 flag bytes, set for every grain that sounded in the current slice. Not owned.
    // Only the buffers of flagged grains are written in full (their silent
    // samples as zeros); what the others hold is left as it was.
    void setActiveFlags (uint8_t* flags);

    // Audio thread: once before each slice of at most kBufferLength samples.
    void processBlock (unsigned numSamples, float x, float y);
    // Audio thread: one sample of every voice; writePosition is the ring index
    // of the input sample just recorded. The per-sample form of renderBlock, the
    // reference its results are checked against.
    void processSample (unsigned writePosition);
    // Audio thread: the next n samples of the slice (from the current position
    // in the grain buffers on), the same sound as n calls of processSample but
    // worked out grain by grain over the whole stretch; the buffers of grains
    // that stay silent are not written. firstWritePosition is
    // the ring index recorded for the first of them; the rings already hold all
    // n input samples. previous[k] (n floats, or null when ring k was not
    // written) holds what ring k held at those n indices before: a grain that
    // reads past the sample being rendered must still find the older values
    // there, as it would sample by sample. previous itself may be null.
    void renderBlock (unsigned firstWritePosition, unsigned n, const float* const* previous);

    // Draws every random value of g (grain k of the manager), publishes its
    // start position and starts it at the current grain clock. Keeps a stop
    // request that g already carries.
    void initGrain (Grain* g, int k);

    // The steps of the manager's check (manager thread, or a test with the
    // thread not started).
    void addGrain();
    void delGrain();
    void checkVoices();

    unsigned getNumActiveGrains() const;
    unsigned getNumGrain() const { return numActive.load (std::memory_order_relaxed); }
    unsigned getInputIndex (int k) const;
    // Snapshot of every running voice's grains, two entries per voice; any thread.
    unsigned getParam (float* xs, float* ys, float* amps) const;
    // Snapshot of grain k's published state as of the last processBlock; any thread.
    sourcePoint getGrainPoint (int k) const;
    void copyGrainPoints (sourcePoint* dest) const; // kNumGrainSlots entries

    // Inspection for tests and the audio thread.
    const Grain& getGrain (int k) const { return voices[k / 2].grains[k % 2]; }
    double getDuration() const { return duration.load (std::memory_order_relaxed); }
    float getSampleRate() const { return sampleRate.load (std::memory_order_relaxed); }
    float getDensity() const { return density.load (std::memory_order_relaxed); }
    float getMotion() const { return motion.load (std::memory_order_relaxed); }
    bool isVoiceIdle (int v) const { return voices[v].idle.load (std::memory_order_acquire); }
    uint64_t getSampleCounter() const { return sampleCounter.load (std::memory_order_relaxed); }

    void run() override;

    // The published state of every grain, written by the audio thread only and
    // read there by the processor after each slice.
    std::vector<sourcePoint> grainPoints;

private:
    // Parameters, normalised unless said otherwise; written by the setters on
    // any thread, read when a grain is drawn.
    std::atomic<float> proportionalFade { 1.0f }; // attack and release each last half of this share
    std::atomic<float> randomPosition { 0.2f };
    std::atomic<double> duration { 0.1 }; // seconds
    std::atomic<float> sampleRate { 44100.0f };
    std::atomic<float> delay { 2.0f }; // seconds
    std::atomic<float> delayRandom { 0.0f };
    std::atomic<float> durationRandom { 0.0f };
    std::atomic<float> density { 1.0f };
    std::atomic<float> pitch { 0.0f }; // 0.5 is the recorded speed, +-0.5 is +-1 octave
    std::atomic<float> pitchRandom { 0.0f };
    std::atomic<float> randomPitchMode { 0.0f };
    std::atomic<float> gainRandom { 0.0f };
    std::atomic<float> backward { 0.0f };
    std::atomic<float> motion { 0.0f };

    struct Voice
    {
        std::atomic<bool> idle { true };
        Grain grains[2];
    };

    struct SharedPoint
    {
        std::atomic<float> x { 0.0f };
        std::atomic<float> y { 0.0f };
        std::atomic<float> amplitude { 0.0f };
        std::atomic<float> mute { 0.0f };
        std::atomic<float> shape { 0.0f };
    };

    void drawGrain (Grain& g, int k, bool publish);
    bool isRunning (const Voice& v) const;
    float renderGrain (const Grain& g, unsigned writePosition, uint32_t length) const;

    // renderBlock's steps (GrainBlockRender.cpp). Sample t of a block has the grain
    // clock value clock + t + 1 and the ring index first + t (mod length).
    struct Block
    {
        uint64_t clock;
        uint32_t first;
        uint32_t n;
        uint32_t length;
        uint32_t offset; // in the grain buffers
        const float* const* previous;
    };
    uint32_t nextSuccessorSample (const Grain& g, uint32_t from, const Block& b) const;
    uint32_t advanceVoice (int v, uint32_t from, const Block& b);
    void runGrain (Grain& g, int k, uint32_t from, uint32_t to, const Block& b);
    void stepVoiceSample (int v, uint32_t t, const Block& b);
    // Samples [t0, t1) of g into out, which holds its envelope there, except in
    // [steadyBegin, steadyEnd): a sustain whose 1s are not written.
    void renderRange (const Grain& g, float* out, uint32_t t0, uint32_t t1, double phaseAtT0, const Block& b,
                      uint32_t steadyBegin, uint32_t steadyEnd) const;
    void publishVoice (int v);
    // Grain k's buffer holds this slice's samples up to `begin` (zeros in what
    // it skipped); samples from there to `end` are its sound or zeros.
    void coverUpTo (int k, uint32_t begin);
    void wrote (int k, uint32_t begin, uint32_t end)
    {
        coverUpTo (k, begin);
        written[k] = end;
    }

    Voice voices[kNumVoices];
    std::atomic<uint64_t> sampleCounter { 0 }; // grain clock, never reset
    std::atomic<uint32_t> numActive { 0 };
    std::atomic<uint32_t> numGrains { 0 };
    std::atomic<float> centreX { 0.5f };
    std::atomic<float> centreY { 0.5f };
    std::atomic<uint32_t> ringLength { kDefaultRingLength };
    std::atomic<uint32_t> numInputs { 2 };
    uint32_t sampleIndex = 0;

    float* outputs[kNumGrainSlots];
    // Per grain buffer, how far this slice's samples are in it: a grain that
    // does not sound leaves its buffer alone, and a sounding one gets zeros only
    // where it was silent.
    uint32_t written[kNumGrainSlots] = {};
    float* inputs[kMaxInputs] = {};
    uint8_t* activeFlags;

    // proportionalFade at each grain's draw; written with the grain's values.
    float drawnShape[kNumGrainSlots] = {};
    std::atomic<uint32_t> inputIndex[kNumGrainSlots] = {};
    SharedPoint shared[kNumGrainSlots];

    // Stand-ins until the processor hands over its buffers.
    float spareOutput[kBufferLength] = {};
    uint8_t spareFlags[kNumGrainSlots] = {};
};
} // namespace olv
