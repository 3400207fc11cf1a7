/*
 * Runs a short-time Fourier effect in hops of a quarter frame: window and transform the input,
 * turn it into magnitudes and frequencies per bin, optionally glide between stored spectra, move
 * bins, rebuild phases, then inverse transform and overlap-add. Setters post atomics from other
 * threads, and processFrame picks them up at the start of a frame or as it goes. The spectrum and
 * synthesis arrays are scratch space shared by the channels, so one channel must be finished
 * before the next starts. fftInit is not called here: the tables for the frame order must exist
 * before frames are processed.
 */
#include "tests/quillane/ReferenceSpectralProcessor.h"

#include "framework/FlushDenormals.h"
#include "quillane/effect/RealFFT.h"
#include "framework/RandomGenerator.h"
#include "quillane/effect/VectorOps.h"
#include "framework/WideSimd.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <new>

namespace olv
{
namespace
{
constexpr auto relaxed = std::memory_order_relaxed;

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr float kSqrt2 = 1.41421356237309505f;

// Beyond this no audio signal goes; below it neither the transforms nor the
// squared magnitudes overflow, whatever the frame size and gain.
constexpr float kInputLimit = 1.0e20f;

// Below this magnitude a bin's phase is noise: its previous phase is kept.
constexpr float kPhaseFloor = 1.0e-9f;

// Zero-filled by the trailing parentheses. A failed allocation gives a null pointer instead of an
// exception, so callers have to test the result.
std::unique_ptr<float[]> NewFloats (long n)
{
    return std::unique_ptr<float[]> (new (std::nothrow) float[size_t (n)]());
}

bool IsValidFrameSize (long N)
{
    for (long M = ReferenceSpectralProcessor::kMinOrder; M <= ReferenceSpectralProcessor::kMaxOrder; ++M)
        if (N == (1L << M))
            return true;
    return false;
}

// Smallest M with 2^M >= N, which is the exact logarithm for sizes that passed IsValidFrameSize:
// 1024 gives 10.
long OrderOf (long N)
{
    long M = 0;
    while ((1L << M) < N)
        ++M;
    return M;
}

// Replaces NaN, infinite, zero and negative rates, because remapBins and advancePhases divide by a
// bin width derived from the host rate.
double ValidRate (double rate)
{
    return std::isfinite (rate) && rate > 0.0 ? rate : 44100.0;
}

// NaN and infinities leave the former value in place; an infinity is not clamped to the nearer
// limit.
void StoreIfFinite (std::atomic<float>& to, float v, float lo, float hi)
{
    if (std::isfinite (v))
        to.store (std::clamp (v, lo, hi), relaxed);
}
} // namespace

// State that has to survive from one frame to the next. Arrays are sized for the largest frame, so
// changing the frame size allocates nothing.
struct ReferenceSpectralProcessor::Channel
{
    // Time domain, N samples each.
    std::unique_ptr<float[]> history; // the last N input samples
    std::unique_ptr<float[]> outputTail; // overlap-add sum, oldest sample first
    std::unique_ptr<float[]> inFrame; // windowed input, then its packed spectrum
    std::unique_ptr<float[]> outFrame; // packed output spectrum, then its samples

    // Per bin.
    std::unique_ptr<float[]> prevPhase, currentMag, currentFreq, startMag, startFreq;
    // snapPhase holds the input phases at the last snapshot, while synthPhase is the running
    // output phase. onsetMag keeps a copy of the input magnitudes until onsetStep has seen the
    // channels it needs.
    std::unique_ptr<float[]> targetMag, targetFreq, snapPhase, purityMask, synthPhase, onsetMag;

    // Runs from 0 (start spectrum) to 1 (target spectrum); atomic because getGlideProgress may
    // read it while a frame is being processed.
    std::atomic<float> glideProgress { 0.0f };
    // Hops until the next snapshot, fractions included. It is only counted down in mode 0;
    // elsewhere a snapshot comes from something setting it to zero.
    float snapshotCountdown = 0.0f;

    // Stops at the first failure. Arrays obtained by then stay owned by their pointers and are
    // released with the channel.
    bool allocate()
    {
        for (auto* a : { &history, &outputTail, &inFrame, &outFrame })
            if (! (*a = NewFloats (kMaxFrameSize + 4)))
                return false;
        for (auto* a : { &prevPhase, &currentMag, &currentFreq, &startMag, &startFreq, &targetMag, &targetFreq,
                         &snapPhase, &purityMask, &synthPhase, &onsetMag })
            if (! (*a = NewFloats (kMaxBins + 4)))
                return false;
        return true;
    }
};

ReferenceSpectralProcessor::ReferenceSpectralProcessor (int maxChannelCount)
    : maxChannels (std::clamp (maxChannelCount, 1, kMaxChannels))
    , numChannels (maxChannels)
{
    for (auto& r : snapshotRequest)
        r.store (false, relaxed);
    for (auto& r : silenceRequest)
        r.store (false, relaxed);

    channels.reset (new (std::nothrow) Channel[size_t (maxChannels)]);
    bool ok = channels != nullptr;
    for (int c = 0; ok && c < maxChannels; ++c)
        ok = channels[c].allocate();

    if (ok && ! (window = NewFloats (kMaxFrameSize + 4)))
        ok = false;
    for (auto* a : { &specRe, &specIm, &specMag, &specPhase, &instFreq, &synthMag, &synthFreq, &synthPhaseInit,
                     &localMean, &cosines, &sines, &prevOnsetMag })
        if (ok && ! (*a = NewFloats (kMaxBins + 4)))
            ok = false;
    if (ok)
    {
        displaySpectrum.reset (new (std::nothrow) std::atomic<float>[size_t (kMaxBins)]);
        displaySpectrumMean.reset (new (std::nothrow) std::atomic<float>[size_t (kMaxBins)]);
        ok = displaySpectrum && displaySpectrumMean;
    }
    // The atomics come from new without an initialiser, so they get a defined value here before a
    // reader can load them.
    if (ok)
        for (long k = 0; k < kMaxBins; ++k)
        {
            displaySpectrum[k].store (0.0f, relaxed);
            displaySpectrumMean[k].store (0.0f, relaxed);
        }

    // Must be set before the calls below, since reset returns at once while ready is false.
    ready = ok;
    if (ready)
    {
        computeWindow();
        reset();
        glideReinitPending = true;
    }
}

ReferenceSpectralProcessor::~ReferenceSpectralProcessor() = default;

// ------------------------------------------------------------------ configuration

bool ReferenceSpectralProcessor::setFrameSize (long N)
{
    if (! ready || ! IsValidFrameSize (N))
        return false;
    // Asking for the current size keeps running glides and the overlap-add tail, as nothing is
    // cleared.
    if (N == frameSize.load (relaxed))
        return true;

    // Both values go in first because computeWindow and reset read the size back. The window and
    // channel arrays are plain floats, so this must not overlap with processFrame.
    frameSize.store (N, relaxed);
    frameOrder.store (OrderOf (N), relaxed);
    computeWindow();
    reset();
    glideReinitPending = true;
    return true;
}

void ReferenceSpectralProcessor::setNumChannels (int n)
{
    numChannels.store (std::clamp (n, 1, maxChannels), relaxed);
}

// The host rate sets the frequency of each bin, the timing rate only how many hops a glide lasts.
void ReferenceSpectralProcessor::setSampleRates (double host, double timing)
{
    hostRate.store (ValidRate (host), relaxed);
    timingRate.store (ValidRate (timing), relaxed);
}

// Hann window sampled half a sample off the grid, so it is symmetric and does not reach zero. It
// is applied before the forward and after the inverse transform; its squares at four offsets of
// N/4 add up to a constant 1.5.
void ReferenceSpectralProcessor::computeWindow()
{
    const long N = frameSize.load (relaxed);
    for (long i = 0; i < N; ++i)
        window[i] = float (0.5 * (1.0 - std::cos (kTwoPi * (double (i) + 0.5) / double (N))));
}

// Buffers are cleared to full capacity, but frequencies are filled only for the bins in use. A bin
// starts at its own centre: at 44100 Hz and N = 1024, bin 10 gets about 430.7 Hz. A pending
// silence request is kept, and phases are marked to restart with the next frame.
void ReferenceSpectralProcessor::reset()
{
    if (! ready)
        return;
    const long N = frameSize.load (relaxed);
    const long bins = N / 2;
    const double binHz = hostRate.load (relaxed) / double (N);

    auto clear = [] (std::unique_ptr<float[]>& a, long n) { std::fill (a.get(), a.get() + n, 0.0f); };
    auto binFrequencies = [&] (std::unique_ptr<float[]>& a)
    {
        for (long k = 0; k < bins; ++k)
            a[k] = float (double (k) * binHz);
    };

    for (int c = 0; c < maxChannels; ++c)
    {
        Channel& ch = channels[c];
        for (auto* a : { &ch.history, &ch.outputTail, &ch.inFrame, &ch.outFrame })
            clear (*a, kMaxFrameSize + 4);
        for (auto* a : { &ch.prevPhase, &ch.currentMag, &ch.startMag, &ch.targetMag, &ch.snapPhase, &ch.purityMask,
                         &ch.synthPhase, &ch.onsetMag })
            clear (*a, kMaxBins + 4);
        binFrequencies (ch.currentFreq);
        binFrequencies (ch.startFreq);
        binFrequencies (ch.targetFreq);
        ch.glideProgress.store (0.0f, relaxed);
        ch.snapshotCountdown = 0.0f;
        snapshotRequest[c].store (false, relaxed);
    }
    for (auto* a : { &specRe, &specIm, &specMag, &specPhase, &synthMag, &synthPhaseInit, &localMean, &cosines, &sines,
                     &prevOnsetMag })
        clear (*a, kMaxBins + 4);
    binFrequencies (instFreq);
    binFrequencies (synthFreq);

    glideStep = 1.0f;
    runningLevel = 0.0f;
    onsetFlux.store (0.0f, relaxed);
    onsetThreshold.store (0.0f, relaxed);
    speedChanged.store (false, relaxed);
    phaseResetPending.store (true, relaxed);
}

// --------------------------------------------------------------------- parameters

void ReferenceSpectralProcessor::setMix (float v)
{
    StoreIfFinite (mix, v, 0.0f, 1.0f);
}
void ReferenceSpectralProcessor::setGain (float v)
{
    StoreIfFinite (gain, v, 0.0f, 1000.0f);
}
void ReferenceSpectralProcessor::setPurity (float v)
{
    StoreIfFinite (purity, v, 0.0f, 1.0f);
}
void ReferenceSpectralProcessor::setGrain (float v)
{
    StoreIfFinite (grain, v, 0.0f, 1.0f);
}
void ReferenceSpectralProcessor::setShiftHz (float v)
{
    StoreIfFinite (shiftHz, v, -1.0e6f, 1.0e6f);
}
void ReferenceSpectralProcessor::setThresholdFactor (float v)
{
    StoreIfFinite (thresholdFactor, v, 0.0f, 1.0e6f);
}

void ReferenceSpectralProcessor::setScaleRatio (float v)
{
    // Zero, negative and NaN ratios are ignored here; without this test, zero and negatives would
    // be clamped to 0.001.
    if (v > 0.0f)
        StoreIfFinite (scaleRatio, v, 1.0e-3f, 1.0e3f);
}

// Takes effect in the next frame only if it shortens the wait in progress; a longer time counts
// from the following snapshot.
void ReferenceSpectralProcessor::setSpeedSeconds (float seconds)
{
    if (! std::isfinite (seconds))
        return;
    speedSeconds.store (std::clamp (seconds, 0.0f, 1.0e5f), relaxed);
    speedChanged.store (true, relaxed);
}

// Mode 0 takes snapshots on a timer and mode 3 on detected onsets. Modes 1 and 2 behave alike here
// and wait for triggerSnapshot.
void ReferenceSpectralProcessor::setMode (int modeIndex)
{
    mode.store (std::clamp (modeIndex, 0, 3), relaxed);
}

// Switching either way re-seeds the output phases and asks for a fresh snapshot, so a glide does
// not resume from an old target.
void ReferenceSpectralProcessor::setGlideProcessing (bool on)
{
    glideOn.store (on, relaxed);
    requestPhaseReset();
    triggerSnapshot();
}

void ReferenceSpectralProcessor::setFreeze (bool on)
{
    freeze.store (on, relaxed);
}
void ReferenceSpectralProcessor::setBypass (bool on)
{
    bypass.store (on, relaxed);
}

void ReferenceSpectralProcessor::triggerSnapshot()
{
    for (auto& r : snapshotRequest)
        r.store (true, std::memory_order_release);
}

// The silence flags go first: a frame that sees the snapshot request then also sees them, and
// takeSnapshot aims at zero instead of the input. With glide processing off, they stay pending.
void ReferenceSpectralProcessor::requestSilence()
{
    for (auto& r : silenceRequest)
        r.store (true, std::memory_order_release);
    triggerSnapshot();
}

void ReferenceSpectralProcessor::requestPhaseReset()
{
    phaseResetPending.store (true, std::memory_order_release);
}

// ------------------------------------------------------------------------ display

bool ReferenceSpectralProcessor::readDisplaySpectrum (float* dest, long capacity, long& count)
{
    if (! ready)
    {
        count = 0;
        return false;
    }
    const long bins = frameSize.load (relaxed) / 2;
    const std::atomic<float>* from =
        numChannels.load (relaxed) == 1 ? displaySpectrum.get() : displaySpectrumMean.get();
    // Set even when dest is null or too small, so a caller can ask for the size first.
    count = bins;
    // capacity counts floats, not bins, and an odd one cuts the last pair: with 5, elements 0 to 4
    // are written and bin 2 lacks its zero partner.
    if (dest)
        for (long k = 0; k < bins && 2 * k < capacity; ++k)
        {
            dest[2 * k] = from[k].load (relaxed);
            if (2 * k + 1 < capacity)
                dest[2 * k + 1] = 0.0f;
        }
    // Tells whether a spectrum was finished since the last call and clears the flag, so two
    // readers would take the news from each other. The copy above is made either way.
    return spectrumReady.exchange (false, std::memory_order_acq_rel);
}

float ReferenceSpectralProcessor::getGlideProgress (int c) const
{
    if (! ready || c < 0 || c >= maxChannels)
        return 0.0f;
    return channels[c].glideProgress.load (relaxed);
}

// ------------------------------------------------------------------------ a frame

float ReferenceSpectralProcessor::hopsFor (float seconds, long N) const
{
    // The number of hops of N/4 samples in that time.
    const double hops = double (seconds) * 2.0 * timingRate.load (relaxed) / double (N / 2);
    // One second at 44100 Hz with N = 1024 gives 44100 * 2 / 512, about 172.3 hops. The floor of
    // one keeps the glide step 1 / hops at 1 or below, even for zero seconds.
    return float (std::max (1.0, hops));
}

// Takes and returns N / 4 samples per channel. The newest input enters at the end of the frame and
// output leaves from its start, so the output lags by N - H samples, 768 for N = 1024.
void ReferenceSpectralProcessor::processFrame (const float* const* in, float* const* out)
{
    const long N = frameSize.load (relaxed);
    const long H = N / 4;
    const int nc = numChannels.load (relaxed);
    if (! ready)
    {
        for (int c = 0; c < nc; ++c)
            std::fill (out[c], out[c] + H, 0.0f);
        return;
    }

    // The worker thread has no denormal flushing of its own, and decaying glides
    // and silent inputs produce denormals everywhere.
    FlushDenormals noDenormals;
    const long M = frameOrder.load (relaxed);

    for (int c = 0; c < nc; ++c)
    {
        Channel& ch = channels[c];
        // Source and destination overlap, which memcpy would not allow.
        std::memmove (ch.history.get(), ch.history.get() + H, size_t (N - H) * sizeof (float));
        float* newest = ch.history.get() + (N - H);
        for (long i = 0; i < H; ++i)
        {
            const float x = in[c][i];
            // NaN and infinities would stay in the glide arrays for good.
            newest[i] = std::isfinite (x) ? std::clamp (x, -kInputLimit, kInputLimit) : 0.0f;
        }
        // Goes to a separate buffer: history must stay unwindowed, because the same samples meet a
        // different part of the window in the next frames.
        VectorOps::multiply (ch.history.get(), 1, window.get(), 1, ch.inFrame.get(), 1, N);
        rffts (ch.inFrame.get(), M, 1);
    }

    // Requests posted by other threads since the last frame.
    if (speedChanged.exchange (false, std::memory_order_acq_rel))
    {
        // Channel 0 stands for the others, as glideStep is shared. A shorter time keeps the
        // present progress and only steepens the step: 10 hops left means 0.1 per hop.
        const float f = hopsFor (speedSeconds.load (relaxed), N);
        if (f < channels[0].snapshotCountdown)
        {
            for (int c = 0; c < maxChannels; ++c)
                channels[c].snapshotCountdown = f;
            glideStep = 1.0f / f;
        }
    }
    // A zero countdown makes processChannel take a snapshot when gliding. Requests for unused
    // channels are consumed as well and do not linger in the flags.
    for (int c = 0; c < maxChannels; ++c)
        if (snapshotRequest[c].exchange (false, std::memory_order_acq_rel))
            channels[c].snapshotCountdown = 0.0f;
    // Read once per frame so that the channels restart their phases together.
    const bool restartPhases = phaseResetPending.exchange (false, std::memory_order_acq_rel);

    for (int c = 0; c < nc; ++c)
        processChannel (c, restartPhases);

    // Has to follow the channel loop, since it needs the magnitudes of both channels. A snapshot
    // it asks for is therefore taken in the next frame.
    if (mode.load (relaxed) == 3)
        onsetStep();

    for (int c = 0; c < nc; ++c)
    {
        Channel& ch = channels[c];
        riffts (ch.outFrame.get(), M, 1);
        float* tail = ch.outputTail.get();
        const float* frame = ch.outFrame.get();
        const float* w = window.get();
        // The second windowing fades the frame edges, where changed phases no longer match the
        // neighbouring frames.
        for (long i = 0; i < N; ++i)
            tail[i] += frame[i] * w[i];
        // The oldest quarter has now received its four overlapping frames and is complete; the
        // rest moves up and a zeroed quarter is added for the next frame.
        std::copy (tail, tail + H, out[c]);
        std::memmove (tail, tail + H, size_t (N - H) * sizeof (float));
        std::fill (tail + (N - H), tail + N, 0.0f);
    }
}

void ReferenceSpectralProcessor::processChannel (int c, bool restartPhases)
{
    Channel& ch = channels[c];
    const long N = frameSize.load (relaxed);
    const int bins = int (N / 2);
    const double sr = hostRate.load (relaxed);
    const float binHz = float (sr / double (N));
    // Bypass only forces the mix to dry. Analysis, glides and phases keep running, so leaving
    // bypass picks up a current state.
    const float m = bypass.load (relaxed) ? 0.0f : mix.load (relaxed);

    // Unpack: DC and Nyquist are removed.
    float* F = ch.inFrame.get();
    // In the packed layout element 1 is the Nyquist bin, not the imaginary part of bin 0, so both
    // are cleared before the pairs are read.
    F[0] = 0.0f;
    F[1] = 0.0f;
    for (int k = 0; k < bins; ++k)
    {
        specRe[k] = F[2 * k];
        specIm[k] = F[2 * k + 1];
    }

    // Magnitudes in double: the squares of loud bins would overflow a float.
    for (int k = 0; k < bins; ++k)
    {
        const double re = specRe[k], im = specIm[k];
        specMag[k] = float (std::sqrt (re * re + im * im));
    }
    VectorOps::arcTangents (specIm.get(), specRe.get(), specPhase.get(), bins);
    // Copied because the next channel overwrites specMag and onsetStep scales its data in place.
    std::copy (specMag.get(), specMag.get() + bins, ch.onsetMag.get());

    instantaneousFrequencies (ch, bins, binHz);

    if (glideReinitPending)
    {
        glideReinitPending = false;
        for (int k = 1; k < bins; ++k)
        {
            ch.currentMag[k] = specMag[k];
            ch.currentFreq[k] = instFreq[k];
            ch.snapPhase[k] = ch.prevPhase[k];
        }
    }

    // remapBins compares against what is already in a target bin, so leftovers from the previous
    // channel would block new bins.
    std::fill (synthMag.get(), synthMag.get() + bins, 0.0f);
    std::fill (synthFreq.get(), synthFreq.get() + bins, 0.0f);

    if (! glideOn.load (relaxed))
    {
        // The glide state follows the input while gliding is off, so switching it on starts from
        // the spectrum being heard. prevPhase already holds this frame's phase here.
        for (int k = 1; k < bins; ++k)
        {
            ch.currentMag[k] = synthMag[k] = specMag[k];
            ch.currentFreq[k] = synthFreq[k] = instFreq[k];
            synthPhaseInit[k] = ch.prevPhase[k];
        }
    }
    else
    {
        // Freezing stops the timer and the progress, but a requested snapshot is still taken; its
        // progress then stays at 0 and the start spectrum is held.
        const bool frozen = freeze.load (relaxed);
        if (mode.load (relaxed) == 0 && ! frozen)
            ch.snapshotCountdown -= 1.0f;
        if (ch.snapshotCountdown <= 0.0f)
            takeSnapshot (ch, c, bins);

        float p = ch.glideProgress.load (relaxed);
        if (! frozen)
        {
            // Capped at 1, so the target is held once reached, until another snapshot.
            p = std::min (1.0f, p + glideStep);
            ch.glideProgress.store (p, relaxed);
        }
        const float q = 1.0f - p;
        for (int k = 1; k < bins; ++k)
        {
            ch.currentMag[k] = ch.startMag[k] * q + ch.targetMag[k] * p;
            ch.currentFreq[k] = ch.startFreq[k] * q + ch.targetFreq[k] * p;
        }

        computePurityMask (ch, bins);
        remapBins (ch, bins, binHz);
    }

    advancePhases (ch, bins, binHz, restartPhases);
    synthesise (ch, bins, m);
    writeDisplay (c, bins);
}

// Example for bin 1: a phase step of 0.75 pi gives w = 0.75 - 0.5 = 0.25, so the frequency is (1 +
// 2 * 0.25) = 1.5 bin widths. Bins below kPhaseFloor keep their stored phase.
OLV_WIDE_SIMD void ReferenceSpectralProcessor::instantaneousFrequencies (Channel& ch, int bins, float binHz)
{
    // The deviation from the bin's own advance (k quarter turns per hop),
    // brought into (-1, 1] half turns: w is truncated, then moved to the even
    // neighbour. Double keeps the fraction exact for the high bins.
    constexpr double invPi = 1.0 / kPi;
    float* prev = ch.prevPhase.get();
    for (int k = 0; k < bins; ++k)
    {
        const bool live = specMag[k] >= kPhaseFloor;
        const double d = live ? double (specPhase[k]) - double (prev[k]) : 0.0;
        prev[k] = live ? specPhase[k] : prev[k];
        const double w = d * invPi - 0.5 * double (k);
        const double q = std::trunc (w);
        // For w = -3.4, q is -3 and even becomes -4, leaving a deviation of 0.6; for w = 3.4 it is
        // 4, leaving -0.6.
        const double even = q + (q - 2.0 * std::trunc (0.5 * q)); // q, or q + 1 / q - 1 when odd
        instFreq[k] = float ((double (k) + 2.0 * (w - even)) * double (binHz));
    }
}

// Starts a new glide from wherever the last one had got to, so an early snapshot causes no jump in
// the spectrum.
void ReferenceSpectralProcessor::takeSnapshot (Channel& ch, int c, int bins)
{
    snapshotCounter.fetch_add (1, relaxed);

    const float countdown = hopsFor (speedSeconds.load (relaxed), long (bins) * 2);
    ch.snapshotCountdown = countdown;

    const bool silence = silenceRequest[c].exchange (false, std::memory_order_acq_rel);
    // The old snapPhase is read before the last statement replaces it. For silence the target
    // frequencies are zero too, so the bins slide towards 0 Hz while they fade.
    for (int k = 1; k < bins; ++k)
    {
        ch.startMag[k] = ch.currentMag[k];
        ch.startFreq[k] = ch.currentFreq[k];
        synthPhaseInit[k] = ch.snapPhase[k];
        ch.targetMag[k] = silence ? 0.0f : specMag[k];
        ch.targetFreq[k] = silence ? 0.0f : instFreq[k];
        ch.snapPhase[k] = ch.prevPhase[k];
    }

    // The caller adds this step in the same frame, so with a countdown of 1 the target is reached
    // at once.
    glideStep = 1.0f / countdown;
    ch.glideProgress.store (0.0f, relaxed);
}

OLV_WIDE_SIMD void ReferenceSpectralProcessor::computePurityMask (Channel& ch, int bins)
{
    float* mask = ch.purityMask.get();
    const float u = purity.load (relaxed);
    // With purity practically off the mask opens immediately instead of easing towards 1.
    if (u <= 0.0005f)
    {
        std::fill (mask + 1, mask + bins, 1.0f);
        return;
    }

    // Local mean over about 300 Hz at 8 kHz-wide spectra, at least 5 bins either side.
    const int P = std::max (5, int (double (bins) * 300.0 / 8000.0));
    const float* mag = ch.currentMag.get();
    const int last = bins - 1;

    // Running sum of bins max(1, k - P + 1) ... min(k + P, last).
    double sum = 0.0;
    for (int i = 1; i <= std::min (1 + P, last); ++i)
        sum += mag[i];
    for (int k = 1; k < bins; ++k)
    {
        if (k > 1)
        {
            if (k + P <= last)
                sum += mag[k + P];
            if (k - P >= 1)
                sum -= mag[k - P];
        }
        const int lo = std::max (1, k - P);
        const int hi = std::min (k + P, last);
        // From k = P + 1 on, the sum covers exactly hi - lo bins. Adding and subtracting can leave
        // a tiny negative rest, which is cut to zero.
        localMean[k] = hi > lo ? float (std::max (0.0, sum) / double (hi - lo)) : 0.0f;
    }

    // With 1024 bins, full purity gives 0.2 * 32 + 0.1 = 6.5, so a bin must reach 6.5 times its
    // local mean to stay; purity 0.5 gives 1.7.
    const float t = 0.2f * u * u * std::sqrt (float (bins)) + 0.1f;
    // Larger frames come less often, so the step grows with them: 0.064 per frame at 1024 bins.
    // The smoothing time stays near 8000 samples until the cap at 1.
    const float rate = std::min (1.0f, float (bins) / 16000.0f);
    for (int k = 1; k < bins; ++k)
    {
        const float target = mag[k] < localMean[k] * t ? 1.0e-15f : 1.0f;
        mask[k] += (target - mask[k]) * rate;
    }
}

// Moves each bin to its scaled and shifted place. Where several land on one target, a bin replaces
// the stored one if its magnitude is at least the stored value, which already includes jitter and
// mask.
void ReferenceSpectralProcessor::remapBins (Channel& ch, int bins, float binHz)
{
    const float ratio = scaleRatio.load (relaxed);
    const float shift = shiftHz.load (relaxed);
    const float g = grain.load (relaxed);
    // The cube keeps low settings subtle: grain 0.5 gives 0.25, and a draw of 0.9 then scales
    // magnitude and frequency by 1.1.
    const float jitter = 2.0f * g * g * g;
    const float* mag = ch.currentMag.get();
    const float* freq = ch.currentFreq.get();
    const float* mask = ch.purityMask.get();
    const float* phase = ch.snapPhase.get();
    const float shiftBins = shift / binHz;
    for (int k = 1; k < bins; ++k)
    {
        // The added half makes the later truncation round to the nearest bin: bin 3 at ratio 1.25
        // gives 3.75 + 0.5 = 4.25 and lands on 4.
        const float x = float (k) * ratio + shiftBins + 0.5f;
        const float r = Rand(); // one draw per bin, landing or not
        // Written as a negated range test so that a NaN is skipped as well, and the conversion to
        // int stays in range. Values between -1 and 0 land on bin 0, which synthesise clears.
        if (! (x > -1.0f && x < float (bins)))
            continue;
        const int t = int (x);
        if (synthMag[t] <= mag[k])
        {
            const float rho = (r - 0.5f) * jitter + 1.0f;
            synthMag[t] = mag[k] * rho * mask[k];
            synthFreq[t] = (freq[k] * ratio + shift) * rho;
            synthPhaseInit[t] = phase[k];
        }
    }
}

OLV_WIDE_SIMD void ReferenceSpectralProcessor::advancePhases (Channel& ch, int bins, float binHz, bool restart)
{
    float* phase = ch.synthPhase.get();
    // A restart takes the phases chosen for this frame as they are, without advancing them.
    if (restart)
    {
        std::copy (synthPhaseInit.get(), synthPhaseInit.get() + bins, phase);
        return;
    }
    // Advance over one hop of N/4 samples, wrapped every frame in double: the
    // running phases of the high bins would otherwise grow until a float can
    // no longer hold the increments.
    const double perHz = (kPi / 2.0) / double (binHz);
    constexpr double invTwoPi = 1.0 / kTwoPi;
    const float* freq = synthFreq.get();
    for (int k = 0; k < bins; ++k)
    {
        // A bin centred on 5 advances by 5 quarter turns; from phase 0 that is 2.5 pi, and one
        // full turn is removed to leave pi / 2. Results stay within about -pi to pi.
        const double p = double (phase[k]) + double (freq[k]) * perHz;
        phase[k] = float (p - kTwoPi * std::nearbyint (p * invTwoPi));
    }
}

OLV_WIDE_SIMD void ReferenceSpectralProcessor::synthesise (Channel& ch, int bins, float m)
{
    VectorOps::cosines (ch.synthPhase.get(), cosines.get(), bins);
    VectorOps::sines (ch.synthPhase.get(), sines.get(), bins);

    const float wet = gain.load (relaxed) * m * kSqrt2;
    // The dry part reuses the input's own real and imaginary values and so keeps its phases. It
    // passes at 0.5 * 1.414 * 1.5, about 1.06, the 1.5 coming from the overlapping squared
    // windows.
    const float dry = (1.0f - m) * kSqrt2;
    float* out = ch.outFrame.get();
    for (int k = 0; k < bins; ++k)
    {
        const float a = synthMag[k] * wet;
        // The packed inverse transform takes half the spectrum's scale.
        out[2 * k] = 0.5f * (specRe[k] * dry + a * cosines[k]);
        out[2 * k + 1] = 0.5f * (specIm[k] * dry + a * sines[k]);
    }
    // Remapping may have put energy into bin 0, and element 1 would be read as the Nyquist bin, so
    // both are cleared after the loop.
    out[0] = 0.0f;
    out[1] = 0.0f;
}

// Must run before the inverse transform, which overwrites outFrame in place. Channel 0 has to come
// first, because another channel averages its power with the values channel 0 stored.
void ReferenceSpectralProcessor::writeDisplay (int c, int bins)
{
    const float* F = channels[c].outFrame.get();
    auto power = [F] (int k)
    {
        const double re = F[2 * k], im = F[2 * k + 1];
        // The power of a loud bin can exceed the float range; it is capped so that the conversion
        // does not overflow.
        return std::min (re * re + im * im, double (FLT_MAX));
    };
    if (c == 0)
    {
        for (int k = 0; k < bins; ++k)
            displaySpectrum[k].store (float (power (k)), relaxed);
        // With more channels the flag waits for the branch below, so a reader is not told of a
        // mean that is still to be written.
        if (numChannels.load (relaxed) == 1)
            spectrumReady.store (true, std::memory_order_release);
    }
    else
    {
        displaySpectrumMean[0].store (displaySpectrum[0].load (relaxed) * 0.5f, relaxed);
        for (int k = 1; k < bins; ++k)
            displaySpectrumMean[k].store (float (0.5 * (power (k) + double (displaySpectrum[k].load (relaxed)))),
                                          relaxed);
        spectrumReady.store (true, std::memory_order_release);
    }
}

// Detects onsets by spectral flux: the summed rise of the normalised magnitudes since the last
// frame, compared with a multiple of a decaying peak level.
void ReferenceSpectralProcessor::onsetStep()
{
    const long N = frameSize.load (relaxed);
    const int bins = int (N / 2);
    float* mag = channels[0].onsetMag.get();
    // In mono the second channel counts as silent; the normalisation below
    // makes the detector independent of that halving.
    const float* other = numChannels.load (relaxed) > 1 ? channels[1].onsetMag.get() : nullptr;

    float largest = 0.0f;
    for (int k = 0; k < bins; ++k)
    {
        mag[k] = 0.5f * (mag[k] + (other ? other[k] : 0.0f));
        largest = std::max (largest, mag[k]);
    }
    // The small constant avoids a division by zero in silence and keeps very faint noise from
    // being scaled up to full level.
    const float norm = 1.0f / (largest + 1.0e-4f);
    for (int k = 0; k < bins; ++k)
        mag[k] *= norm;

    double sum = 0.0;
    // Only rises count, so decaying notes add nothing. With 1024 bins the range is 102 to 818,
    // leaving out the lowest tenth and the top fifth.
    for (int k = int (0.1 * bins); k < int (0.8 * bins); ++k)
        sum += std::max (0.0f, mag[k] - prevOnsetMag[k]);
    std::copy (mag, mag + bins, prevOnsetMag.get());
    const float flux = float (sum / std::sqrt (double (bins)));

    // Uses the level from before this frame; updated first, an onset would raise its own
    // threshold. In lasting silence flux and threshold are both 0, and the strict comparison does
    // not fire.
    const float threshold = thresholdFactor.load (relaxed) * runningLevel;
    if (flux > threshold)
        for (int c = 0; c < maxChannels; ++c)
            channels[c].snapshotCountdown = 0.0f;

    // Jumps up with a peak but falls slowly: at 1024 bins it closes about 1 percent of the gap per
    // frame.
    if (flux > runningLevel)
        runningLevel = flux;
    else
        runningLevel += (flux - runningLevel) * float (bins) / 10000.0f * 0.1f;

    onsetFlux.store (flux, relaxed);
    onsetThreshold.store (threshold, relaxed);
}
} // namespace olv
