#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace olv
{
// Tambrel's sound: two circular delay lines, 2 to 128 taps read from them, a
// feedback path with a level limiter, a random process that moves one tap at a
// time to a new delay and pan without clicks, and the dry/wet mix over one to
// eight outputs.
//
// Threads. process() runs on the audio thread. The setters may run on any
// thread (editor, host automation, agitator, or the audio thread itself between
// blocks) while process() runs: they compute the tap tables and store them in
// relaxed atomics, and process() takes a snapshot of them at the start of every
// piece of at most kMaxPiece samples. reset() and clearLines() must not overlap
// process() (construction, prepareToPlay).
//
// Setter values are engine units; the processor's converters make them from the
// normalised parameters. Non-finite values are ignored, the rest clamped.
class MultiTapEngine
{
public:
    static constexpr int kLineLength = 262144; // 2^18: positions wrap with a mask
    static constexpr int64_t kLineMask = kLineLength - 1;
    static constexpr int kMaxTaps = 128;
    static constexpr int kMaxOutputs = 8;
    static constexpr int kNumSlots = 8; // gains of one AmplSurround
    // Longer blocks are processed in pieces of this size; the fade step and the
    // pan glide apply per piece.
    static constexpr int kMaxPiece = 2048;
    static constexpr int64_t kDefaultRedrawPeriod = 265;

    MultiTapEngine();
    ~MultiTapEngine();
    MultiTapEngine (const MultiTapEngine&) = delete;
    MultiTapEngine& operator= (const MultiTapEngine&) = delete;

    // Back to the initial engine state: silent lines, every delay 0, amplitudes
    // and gates 1, centred current pans, no pan targets, gain and mix at 0 (they
    // glide from there), limiter relaxed, re-draw period 265 samples. The layout
    // parameters (tap count, curves, range, stereo, ...) keep their values.
    void reset();
    // Silence in both lines; taps and pans stay where they are.
    void clearLines();

    // The channel counts the pans are drawn for (1 or 2 inputs, 1 to 8 outputs);
    // a change reaches a tap's pans only when they are next drawn.
    void setChannelCounts (int inputs, int outputs);
    // The combinations process() routes; anything else gives silence.
    static bool isLayoutSupported (int inputs, int outputs);

    // Tap layout. setTapCount takes an even count (odd counts round down) from 2
    // to 128 and recomputes spacing, delays and amplitudes.
    void setTapCount (int taps);
    // Spacing curve: the gap between consecutive taps grows by this factor (0.5 to 2).
    void setDelayDistribution (float factor);
    // Amplitude curve: each tap is this factor (0.5 to 2) of the previous one.
    void setAmplitudeDistribution (float factor);
    // First and last tap as fractions (0 to 1) of the line length.
    void setDelayRange (float first, float last);
    // 0 puts every tap in the centre, 1 spreads them over the whole field; new
    // pan targets for all taps.
    void setStereo (float stereo);
    // Random offset added to a re-drawn tap, 0 up to this many samples; 0 turns
    // the random re-draw off (taps then only return to their base delays).
    void setRandomSpread (float samples);
    // Samples between two random re-draws; restarts the countdown.
    void setRedrawPeriod (int64_t samples);
    void setFeedback (float amount); // 0 to 1
    void setGain (float linear); // wet gain factor, 0 to 16 (+24 dB)
    void setMix (float mix); // 0 dry to 1 wet

    // Processes n samples. inputs[0..numInputs) and outputs[0..numOutputs) may be
    // the same channels (in place). An unsupported layout clears the outputs and
    // leaves the engine untouched. bypassed glides the mix to dry.
    void process (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs, int numSamples,
                  bool bypassed = false);

    // Current number of taps (2 to 128).
    int getNDelay() const;
    // For each tap below the count: its current delay as a fraction of the line,
    // and its amplitude times 0.8. Both arrays hold kMaxTaps entries. Any thread;
    // the snapshot may be torn while the layout changes.
    int getFrequencesDelay (float* positions, float* amplitudes) const;

    int64_t getBaseDelay (int tap) const;
    float getAmplitude (int tap) const;
    float getLimiterGain() const { return limiterGainShown.load (std::memory_order_relaxed); }

    // Samples processed as one chunk: the re-draw process is scheduled per
    // chunk, and the taps are summed over the chunk's samples at once.
    static constexpr int kChunk = 128;
    // The tap sum adds every eighth tap in one lane, then the eight lanes.
    static constexpr int kLanes = 8;

private:
    void computeSpacing (int taps);
    void computeBaseDelays (int taps);
    void computeAmplitudes (int taps);
    void drawPanTargets (int tap, int inputs, int outputs, float stereo);
    void takeSnapshot (int taps, int inputs);
    void joinTaps (int taps);
    int scheduleRedraw (int taps, float fadeStep, int limit);
    void completeFadeOut (int taps);
    inline void countTap (int tap, int taps, int sign);
    void resetFeedbackPath();
    void runawayReset();
    int nearestDelay (int taps) const;
    void processPiece (const float* const* inputs, int numInputs, float* const* outputs, int numOutputs, int offset,
                       int n, bool bypassed);
    void processChunk (const float* in1, const float* in2, bool stereoIn, float* const* outputs, int numOutputs,
                       int offset, int n, int taps, float scale, float feedback);
    bool sumTaps (int taps, bool stereoIn, int numOutputs, int n, float scale);
    void writeLines (const float* in1, const float* in2, bool stereoIn, int n);
    inline bool feedbackStep (float previousL, float previousR, float feedback, float scale, float& fb);
    void restingLimiter (int n);
    void writeOutputs (const float* in1, const float* in2, bool stereoIn, float* const* outputs, int numOutputs,
                       int offset, int n) const;

    // Shared with the setters' threads.
    std::atomic<int> tapPairs { 1 };
    std::atomic<int> panInputs { 1 }, panOutputs { 2 };
    std::atomic<float> delayFactor { 1.0f }, ampFactor { 1.0f };
    std::atomic<float> firstTap { 0.0f }, lastTap { 0.0f };
    std::atomic<float> stereoAmount { 1.0f }, feedbackAmount { 0.0f };
    std::atomic<float> gainTarget { 1.0f }, mixValue { 0.0f };
    std::atomic<float> randomSpread { 0.0f };
    std::atomic<int64_t> redrawPeriod { kDefaultRedrawPeriod };
    std::atomic<bool> countdownReload { false };
    std::atomic<float> position[kMaxTaps];
    std::atomic<float> amplitude[kMaxTaps];
    std::atomic<int64_t> baseDelay[kMaxTaps];
    std::atomic<float> panTarget[2][kNumSlots][kMaxTaps]; // [source][slot][tap]
    std::atomic<uint32_t> panDraws { 0 }; // counts the pan targets drawn
    std::atomic<uint32_t> layoutChanges { 0 }; // counts the changes of delays and amplitudes
    std::atomic<int64_t> currentDelayShown[kMaxTaps]; // for the tap view
    std::atomic<float> limiterGainShown { 1.0f };

    // Audio thread only.
    // Left and right line, kLineLength each, each followed by a copy of its
    // first kChunk samples, so a chunk reads any tap as one contiguous run
    // (TapSum gives the layout).
    std::unique_ptr<float[]> lines;
    bool linesStereo = false;
    std::unique_ptr<float[]> inputCopy; // two pieces: left, then right
    int64_t writePosition = 0;
    int64_t drawnBase[kMaxTaps];
    int64_t currentDelay[kMaxTaps];
    float gate[kMaxTaps];
    // The layout as the piece reads it, loaded for the layout changes and the
    // tap count the snapshot has seen.
    int64_t pieceBase[kMaxTaps];
    float pieceAmplitude[kMaxTaps];
    uint32_t snapshotLayout = 0;
    int snapshotTaps = -1;
    float pieceSpread = 0.0f;
    // Taps below the count whose drawn base is not their base (the layout moved
    // them), and whose current delay is not their drawn base (a random offset).
    int movedTaps = 0, offsetTaps = 0;
    alignas (32) float currentPan[2][kNumSlots][kMaxTaps];
    // The pans are at rest for these draws, taps and inputs: a glide would not move them.
    bool pansResting = false;
    uint32_t restingDraws = 0;
    int restingTaps = 0, restingInputs = 0;
    alignas (32) float tapGain[kMaxTaps]; // amplitude times gate; 0 beyond the tap count
    alignas (32) float tapSignal[2][kMaxTaps];
    bool fadingOut = false, fadingIn = false;
    int tapInTransition = 0;
    // The tap whose gain changes within the current chunk (-1: none), and its gains.
    int chunkFader = -1;
    bool justCompleted = false; // the chunk's first sample completed a fade-out
    alignas (32) float faderGain[kChunk];
    // The chunk's sums per pan slot (gain applied) and the glides.
    alignas (32) float slotSums[kNumSlots][kChunk];
    alignas (32) float gainRamp[kChunk];
    alignas (32) float mixRamp[kChunk];
    float gainRampFill = 0.0f, mixRampFill = 0.0f; // what a resting glide filled its ramp with (reset: none)
    // The tap count of the last piece; taps at and above it join when the count grows.
    int soundingTaps = 0;
    // The drawn base of a tap that has joined and not been drawn yet (base delays are never negative).
    static constexpr int64_t kJoining = -1;
    int64_t countdown = kDefaultRedrawPeriod;
    float previousSumL = 0.0f, previousSumR = 0.0f;
    // The scale of the sums for a tap count.
    int scaleTaps = 0;
    float tapCountScale = 1.0f;
    float limiterGain = 1.0f, headroom = 1.0f, dcEstimate = 0.0f;
    float currentGain = 0.0f, currentMix = 0.0f;
};
} // namespace olv
