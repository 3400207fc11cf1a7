#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace olv
{
class TransformBackend;

// Quillane's spectral engine: a phase vocoder over frames of N = 2^M samples
// (256 ... 131072) with a hop of N/4. Each call of processFrame takes one hop
// of input per channel and returns one hop of output: the engine keeps the
// last N input samples and the overlap-add tail itself, so the caller moves
// plain hops through its rings (no read or write overlap on them).
//
// Delay: an output hop carries the input of 3N/4 samples earlier. The first
// 3N/4 output samples after a reset stem from frames that reach back before the
// first input (taken as zeros).
//
// Gain of the dry path (Mix 0, or bypass): 1.5 * sqrt(2) * 0.5, about 1.061:
// the window is applied before the forward and after the inverse transform.
// The DC and Nyquist bins are always removed.
//
// Threads:
// - processFrame runs on one thread at a time (the worker, or the audio thread
//   when rendering offline).
// - The parameter setters and triggers may run on any thread while frames are
//   processed; they write relaxed atomics or post requests that the next frame
//   takes up.
// - setFrameSize, setNumChannels, setSampleRates and reset need processing
//   stopped (no processFrame running).
// - The display accessors run on the message thread; their values may mix two
//   frames, which only affects one drawn picture.
//
// All memory is allocated by the constructor, for the largest frame; nothing
// allocates, locks or does I/O afterwards. The FFT tables of every order used
// must exist (fftInit) before a frame of that order is processed; the caller
// owns them.
class SpectralProcessor
{
public:
    static constexpr long kMinOrder = 8;
    static constexpr long kMaxOrder = 17;
    static constexpr long kMaxFrameSize = 1L << kMaxOrder;
    static constexpr long kMaxBins = kMaxFrameSize / 2;
    static constexpr int kMaxChannels = 2;

    // maxChannels is 1 or 2 (limited to that). Starts at N = 16384, 44100 Hz,
    // neutral settings (glide processing off, Mix 1, Gain 1, Speed 3 s,
    // periodic mode), reset. When memory runs out, isReady() is false, every
    // frame comes out silent and setFrameSize refuses.
    explicit SpectralProcessor (int maxChannels);
    ~SpectralProcessor();

    bool isReady() const { return ready; }

    SpectralProcessor (const SpectralProcessor&) = delete;
    SpectralProcessor& operator= (const SpectralProcessor&) = delete;

    // ---------------------------------------------------------- configuration
    // Processing stopped. N must be 256 * 2^k (k = 0 ... 9); anything else
    // returns false and keeps the present size. A new size recomputes the
    // window, resets (see reset) and re-initialises the glide from the next
    // frame's analysis. The same size again only returns true.
    bool setFrameSize (long N);
    long getFrameSize() const { return frameSize.load (std::memory_order_relaxed); }
    long getFrameOrder() const { return frameOrder.load (std::memory_order_relaxed); }
    long getHopSize() const { return getFrameSize() / 4; }
    long getNumBins() const { return getFrameSize() / 2; }

    // Processing stopped. Runs the transforms through another implementation
    // instead of our FFT (null, the default: ours). The caller owns the backend
    // and prepares every order it will use; a frame of an order it cannot
    // transform uses ours.
    void setTransformBackend (TransformBackend* other) { backend = other; }

    // Processing stopped. 1 or 2, limited to the constructor's count. Mono
    // processes channel 0 only; stereo both, and the display shows their mean.
    void setNumChannels (int n);
    int getNumChannels() const { return numChannels.load (std::memory_order_relaxed); }

    // Processing stopped. hostRate sets the bin frequencies (sr / N); timingRate
    // is the rate the snapshot timing counts in (the converters' rate).
    // Non-finite or non-positive rates are taken as 44100. Takes effect at the
    // next reset (setFrameSize, reset) for the arrays that start at the bin
    // frequencies, and at the next frame for everything else.
    void setSampleRates (double hostRate, double timingRate);

    // Processing stopped. Clears the history, the overlap-add tail and every
    // per-bin array (the frequency arrays start at the bin frequencies), the
    // glide progress, both snapshot countdowns (a snapshot at the next frame),
    // the onset detector's level and flux, and restarts the synthesis phases
    // from the next frame's analysis. Pending silence requests stay.
    void reset();

    // One hop (getHopSize() samples) per channel in, one hop per channel out.
    // in[c] and out[c] for c < getNumChannels(); out[c] may be in[c].
    // Non-finite input samples count as 0 and the rest are limited to
    // +-1e20, so nothing overflows and no NaN settles in the glide. Flushes
    // denormals for its own duration.
    void processFrame (const float* const* in, float* const* out);

    // ------------------------------------------------- parameters (any thread)
    // Share of the processed spectrum, 0 ... 1 (the rest is the dry spectrum).
    void setMix (float mix01);
    // Linear gain of the processed spectrum (1 = 0 dB).
    void setGain (float linearGain);
    // Purity 0 ... 1: above 0.0005, bins below a multiple of their local mean
    // magnitude fade out.
    void setPurity (float purity01);
    // Grain 0 ... 1: per-bin random magnitude and frequency factors, uniform in
    // [1 - g^3, 1 + g^3).
    void setGrain (float grain01);
    // Frequency shift in Hz, added after the scale.
    void setShiftHz (float hz);
    // Frequency scale as a ratio (2^(semitones / 12)).
    void setScaleRatio (float ratio);
    // Onset threshold factor 0.5 ... 2.0: an onset is a flux above factor
    // times the running level.
    void setThresholdFactor (float factor);
    // Snapshot period and glide time in seconds. When the period in hops is
    // shorter than what the running countdown has left, the countdown and the
    // glide step shorten to it (at the next frame).
    void setSpeedSeconds (float seconds);
    // 0 periodic (the countdown runs), 1 one shot, 2 random (snapshots only
    // when triggered), 3 auto (triggered by the onset detector). Limited to 0 ... 3.
    void setMode (int modeIndex);
    // The glide processing. Off gives plain phase-vocoder resynthesis. Every
    // call also takes a snapshot and restarts the synthesis phases at the
    // next frame, as switching does.
    void setGlideProcessing (bool on);
    // Holds the glide where it is and stops the periodic countdown.
    void setFreeze (bool on);
    // The host's bypass: only the dry spectrum passes. Set per audio block.
    void setBypass (bool on);

    // ----------------------------------------------------- triggers (any thread)
    // A snapshot on both channels at the next frame (Sample, the random timer).
    void triggerSnapshot();
    // The next snapshot on both channels is silence (zero magnitude and
    // frequency), and it is taken at the next frame.
    void requestSilence();
    // The synthesis phases restart at the next frame from the phases stored
    // with the bins (Speed below 0.02).
    void requestPhaseReset();

    // ------------------------------------------------ display (message thread)
    // Copies the display spectrum, the power of bin k at dest[2k] (odd
    // elements 0), bins 0 ... N/2 - 1: channel 0's when mono, else the mean of
    // both channels. Copies min(N, capacity) floats and sets count to N/2.
    // Returns whether a new spectrum was ready since the last call, and clears
    // that flag.
    bool readDisplaySpectrum (float* dest, long capacity, long& count);
    // Whether a new spectrum is ready, without taking it: a tick with nothing
    // new copies nothing.
    bool hasNewDisplaySpectrum() const { return spectrumReady.load (std::memory_order_acquire); }
    // Spectral flux of the last frame in auto mode, and the threshold it was
    // compared with.
    float getOnsetFlux() const { return onsetFlux.load (std::memory_order_relaxed); }
    float getOnsetThreshold() const { return onsetThreshold.load (std::memory_order_relaxed); }
    // Position 0 ... 1 in the current glide of channel c.
    float getGlideProgress (int c) const;
    // Advances by one at every snapshot of every channel (twice per snapshot in
    // stereo); the editor follows the difference since its last look.
    uint32_t getSnapshotCount() const { return snapshotCounter.load (std::memory_order_relaxed); }

private:
    struct Channel;
    struct BinSteps;
    struct Synthesis;
    // What a channel's synthesis writes to the display: nothing, channel 0's
    // powers (mono), or the mean of both channels' powers (stereo, channel 1).
    enum class Display
    {
        none,
        channel,
        mean
    };

    void processChannel (int c, bool restartPhases, bool onsets);
    void analyse (Channel& ch, int bins, float binHz, bool onsets, const BinSteps& steps);
    void instantaneousFrequencies (Channel& ch, int k0, int k1, float binHz, const float* phase, const float* mag,
                                   float* freq);
    void plainResynthesis (Channel& ch, int bins);
    bool startSnapshot (Channel& ch, int c, int bins);
    void computePurityMask (Channel& ch, int bins);
    void remapAndSynthesise (Channel& ch, int bins, float binHz, const Synthesis& synthesis);
    void synthesise (Channel& ch, int from, int to, const Synthesis& synthesis);
    void writeDisplay (Display display, int k0, int k1);
    void onsetStep();
    void computeWindow();
    float hopsFor (float seconds, long N) const;

    bool ready = false;
    // Written only while processing is stopped; atomic for the display readers.
    // A valid size even when the allocation failed, so callers never see a hop of 0.
    std::atomic<long> frameSize { 16384 };
    std::atomic<long> frameOrder { 14 };
    int maxChannels = 1;
    std::atomic<int> numChannels { 1 };

    std::atomic<double> hostRate { 44100.0 };
    std::atomic<double> timingRate { 44100.0 };

    // Parameters in engine units.
    std::atomic<float> mix { 1.0f };
    std::atomic<float> gain { 1.0f };
    std::atomic<float> purity { 0.0f };
    std::atomic<float> grain { 0.0f };
    std::atomic<float> shiftHz { 0.0f };
    std::atomic<float> scaleRatio { 1.0f };
    std::atomic<float> thresholdFactor { 1.0f };
    std::atomic<float> speedSeconds { 3.0f };
    std::atomic<int> mode { 0 };
    std::atomic<bool> glideOn { false };
    std::atomic<bool> freeze { false };
    std::atomic<bool> bypass { false };

    // Requests posted by the setters, taken up by the next frame.
    std::atomic<bool> snapshotRequest[kMaxChannels];
    std::atomic<bool> silenceRequest[kMaxChannels];
    std::atomic<bool> speedChanged { false };
    std::atomic<bool> phaseResetPending { true };
    bool glideReinitPending = false;

    // Worker-side state.
    float glideStep = 1.0f;
    float runningLevel = 0.0f;

    TransformBackend* backend = nullptr;

    std::unique_ptr<Channel[]> channels;

    std::unique_ptr<float[]> window;
    // A row of magnitudes with zeros either side, for the purity's local means.
    struct MagRowDelete
    {
        void operator() (float* bins) const;
    };
    using MagRow = std::unique_ptr<float[], MagRowDelete>;
    static MagRow NewMagRow();

    MagRow specMag;
    std::unique_ptr<float[]> instFreq;
    std::unique_ptr<float[]> synthMag, synthFreq, synthPhaseInit;
    std::unique_ptr<float[]> prevOnsetMag;

    // Read by the message thread.
    std::unique_ptr<std::atomic<float>[]> displaySpectrum; // mono: channel 0, bin k at k
    std::unique_ptr<std::atomic<float>[]> displaySpectrumMean; // both channels, bin k at k
    std::atomic<bool> spectrumReady { false };
    std::atomic<bool> displayIsMean { false };
    std::atomic<float> onsetFlux { 0.0f };
    std::atomic<float> onsetThreshold { 0.0f };
    std::atomic<uint32_t> snapshotCounter { 0 };
};
} // namespace olv
