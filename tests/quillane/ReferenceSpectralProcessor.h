/*
 * Declares a frame-by-frame spectral processor whose parameters, requests and readouts are meant
 * to cross threads. Each parameter has its own atomic, and triggers are held as atomic flags, so a
 * caller posts a change without a lock. The private steps work on one Channel at a time, alongside
 * arrays that belong to the object. Plain members such as glideStep and runningLevel have no such
 * protection and must stay with one thread at a time.
 */
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>

namespace olv
{
// The spectral engine as it was before its per-bin work was restructured for
// speed, kept unchanged as the reference the engine is compared with: same
// interface and arithmetic, our FFT only. Not used by the product.
class ReferenceSpectralProcessor
{
public:
    // Orders are base-2 logarithms: 8 to 17 stands for frames of 256 to 131072 samples.
    static constexpr long kMinOrder = 8;
    static constexpr long kMaxOrder = 17;
    static constexpr long kMaxFrameSize = 1L << kMaxOrder;
    static constexpr long kMaxBins = kMaxFrameSize / 2;
    static constexpr int kMaxChannels = 2;

    explicit ReferenceSpectralProcessor (int maxChannels);
    // Must be defined where Channel is complete, because unique_ptr<Channel[]> cannot delete an
    // array of an incomplete type.
    ~ReferenceSpectralProcessor();

    bool isReady() const { return ready; }

    ReferenceSpectralProcessor (const ReferenceSpectralProcessor&) = delete;
    ReferenceSpectralProcessor& operator= (const ReferenceSpectralProcessor&) = delete;

    bool setFrameSize (long N);
    // Size and order are two separate relaxed atomics, so a reader on another thread may briefly
    // see a new size with an old order.
    long getFrameSize() const { return frameSize.load (std::memory_order_relaxed); }
    long getFrameOrder() const { return frameOrder.load (std::memory_order_relaxed); }
    // Successive frames overlap by three quarters: the default 16384 gives a hop of 4096.
    long getHopSize() const { return getFrameSize() / 4; }
    long getNumBins() const { return getFrameSize() / 2; }

    void setNumChannels (int n);
    int getNumChannels() const { return numChannels.load (std::memory_order_relaxed); }

    void setSampleRates (double hostRate, double timingRate);

    void reset();

    void processFrame (const float* const* in, float* const* out);

    void setMix (float mix01);
    void setGain (float linearGain);
    void setPurity (float purity01);
    void setGrain (float grain01);
    void setShiftHz (float hz);
    void setScaleRatio (float ratio);
    void setThresholdFactor (float factor);
    void setSpeedSeconds (float seconds);
    void setMode (int modeIndex);
    void setGlideProcessing (bool on);
    void setFreeze (bool on);
    void setBypass (bool on);

    void triggerSnapshot();
    void requestSilence();
    void requestPhaseReset();

    bool readDisplaySpectrum (float* dest, long capacity, long& count);
    float getOnsetFlux() const { return onsetFlux.load (std::memory_order_relaxed); }
    float getOnsetThreshold() const { return onsetThreshold.load (std::memory_order_relaxed); }
    float getGlideProgress (int c) const;
    uint32_t getSnapshotCount() const { return snapshotCounter.load (std::memory_order_relaxed); }

private:
    struct Channel;

    void processChannel (int c, bool restartPhases);
    void instantaneousFrequencies (Channel& ch, int bins, float binHz);
    void takeSnapshot (Channel& ch, int c, int bins);
    void computePurityMask (Channel& ch, int bins);
    void remapBins (Channel& ch, int bins, float binHz);
    void advancePhases (Channel& ch, int bins, float binHz, bool restart);
    void synthesise (Channel& ch, int bins, float m);
    void writeDisplay (int c, int bins);
    void onsetStep();
    void computeWindow();
    // Length of a time in hops of N/4 samples, kept fractional: 0.1 s at 44100 Hz with N = 1024 is
    // 4410 / 256, about 17.2.
    float hopsFor (float seconds, long N) const;

    bool ready = false;
    std::atomic<long> frameSize { 16384 };
    // Has to stay the logarithm of frameSize; the defaults agree, as 2^14 = 16384.
    std::atomic<long> frameOrder { 14 };
    int maxChannels = 1;
    std::atomic<int> numChannels { 1 };

    std::atomic<double> hostRate { 44100.0 };
    std::atomic<double> timingRate { 44100.0 };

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

    // Neither request array has an initialiser, and before C++20 a default-constructed atomic has
    // no defined value, so both need a store before their first load.
    std::atomic<bool> snapshotRequest[kMaxChannels];
    std::atomic<bool> silenceRequest[kMaxChannels];
    std::atomic<bool> speedChanged { false };
    // Starts true, so a phase reset is already pending before the first frame.
    std::atomic<bool> phaseResetPending { true };
    bool glideReinitPending = false;

    float glideStep = 1.0f;
    float runningLevel = 0.0f;

    std::unique_ptr<Channel[]> channels;

    std::unique_ptr<float[]> window;
    std::unique_ptr<float[]> specRe, specIm, specMag, specPhase, instFreq;
    std::unique_ptr<float[]> synthMag, synthFreq, synthPhaseInit, localMean;
    std::unique_ptr<float[]> cosines, sines;
    std::unique_ptr<float[]> prevOnsetMag;

    // Atomicity covers one bin, not the array: a reader running beside the writer can get bins of
    // two different frames.
    std::unique_ptr<std::atomic<float>[]> displaySpectrum; // channel 0, bin k at k
    std::unique_ptr<std::atomic<float>[]> displaySpectrumMean; // both channels, bin k at k
    std::atomic<bool> spectrumReady { false };
    std::atomic<bool> displayIsMean { false };
    std::atomic<float> onsetFlux { 0.0f };
    std::atomic<float> onsetThreshold { 0.0f };
    // Wraps to 0 after 2^32 - 1, so compare counts by their unsigned difference.
    std::atomic<uint32_t> snapshotCounter { 0 };
};
} // namespace olv
