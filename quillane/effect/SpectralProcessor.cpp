#include "quillane/effect/SpectralProcessor.h"
#include "framework/RelaxedOrder.h"

#include "framework/FlushDenormals.h"
#include "quillane/effect/TransformBackend.h"
#include "quillane/effect/RealFFT.h"
#include "quillane/effect/SpectralRemap.h"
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

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr float kSqrt2 = 1.41421356237309505f;

// Beyond this no audio signal goes; below it neither the transforms nor the
// squared magnitudes overflow, whatever the frame size and gain.
constexpr float kInputLimit = 1.0e20f;

// Bins per step of the loops that run their stages a chunk at a time, so that
// a chunk's arrays stay in the first-level cache from one stage to the next.
constexpr int kChunk = 512;

// Below this magnitude a bin's phase is noise: its previous phase is kept.
constexpr float kPhaseFloor = 1.0e-9f;

std::unique_ptr<float[]> NewFloats (long n)
{
    return std::unique_ptr<float[]> (new (std::nothrow) float[size_t (n)]());
}

// Zeros either side of a magnitude row: the purity's local means slide over the
// row and read up to P + 8 bins beyond its ends (P at most kMaxBins * 300 / 8000).
constexpr long kMagMargin = SpectralProcessor::kMaxBins / 16;
static_assert (kMagMargin >= SpectralProcessor::kMaxBins * 300 / 8000 + 8);

bool IsValidFrameSize (long N)
{
    for (long M = SpectralProcessor::kMinOrder; M <= SpectralProcessor::kMaxOrder; ++M)
        if (N == (1L << M))
            return true;
    return false;
}

long OrderOf (long N)
{
    long M = 0;
    while ((1L << M) < N)
        ++M;
    return M;
}

double ValidRate (double rate)
{
    return std::isfinite (rate) && rate > 0.0 ? rate : 44100.0;
}

void StoreIfFinite (std::atomic<float>& to, float v, float lo, float hi)
{
    if (std::isfinite (v))
        to.store (std::clamp (v, lo, hi), relaxed);
}

// ------------------------------------------------------------ per-bin loops
// Each over restrict arrays, so that it vectorises without alias checks.

// NaN and infinities would stay in the glide arrays for good.
void LimitInput (const float* __restrict in, long n, float* __restrict out)
{
    for (long i = 0; i < n; ++i)
    {
        const float x = in[i];
        out[i] = std::isfinite (x) ? std::clamp (x, -kInputLimit, kInputLimit) : 0.0f;
    }
}

void OverlapAdd (const float* __restrict frame, const float* __restrict w, long n, float* __restrict tail)
{
    for (long i = 0; i < n; ++i)
        tail[i] += frame[i] * w[i];
}

// The tail's slot that completes with this frame, straight to the output.
void OverlapAddOut (const float* __restrict frame, const float* __restrict w, long n, const float* __restrict tail,
                    float* __restrict out)
{
    for (long i = 0; i < n; ++i)
        out[i] = tail[i] + frame[i] * w[i];
}

// The slot that went out last frame starts again; its sum begins at zero
// (0 + x, not x, so that a -0 product sums as before).
void OverlapStart (const float* __restrict frame, const float* __restrict w, long n, float* __restrict tail)
{
    for (long i = 0; i < n; ++i)
        tail[i] = 0.0f + frame[i] * w[i];
}

// The onset detector's copy of the magnitudes only when it runs. re and im
// hold bins k0 ... k1 - 1 from their element 0.
template <bool withOnsets>
void UnpackMagnitudes (const float* __restrict F, int k0, int k1, float* __restrict re, float* __restrict im,
                       float* __restrict mag, float* __restrict onset)
{
    for (int k = k0; k < k1; ++k)
    {
        const float r = F[2 * k], i = F[2 * k + 1];
        re[k - k0] = r;
        im[k - k0] = i;
        // In double: the squares of loud bins would overflow a float.
        const double dr = r, di = i;
        const float a = float (std::sqrt (dr * dr + di * di));
        mag[k] = a;
        if (withOnsets)
            onset[k] = a;
    }
}

// The deviation from the bin's own advance (k quarter turns per hop), brought
// into (-1, 1] half turns: w is truncated, then moved to the even neighbour.
// Double keeps the fraction exact for the high bins. phase holds bins
// k0 ... k1 - 1 from its element 0.
void InstantaneousFrequencies (int k0, int k1, float binHz, const float* __restrict mag, const float* __restrict phase,
                               float* __restrict prev, float* __restrict freq)
{
    constexpr double invPi = 1.0 / kPi;
    for (int k = k0; k < k1; ++k)
    {
        const bool live = mag[k] >= kPhaseFloor;
        const float before = prev[k];
        const float now = phase[k - k0];
        const double d = live ? double (now) - double (before) : 0.0;
        prev[k] = live ? now : before;
        const double w = d * invPi - 0.5 * double (k);
        const double q = std::trunc (w);
        const double even = q + (q - 2.0 * std::trunc (0.5 * q)); // q, or q + 1 / q - 1 when odd
        freq[k] = float ((double (k) + 2.0 * (w - even)) * double (binHz));
    }
}

// a[k] = x[k], b[k] = y[k], c[k] = z[k] for k0 <= k < k1.
void CopyBins (int k0, int k1, const float* __restrict x, const float* __restrict y, const float* __restrict z,
               float* __restrict a, float* __restrict b, float* __restrict c)
{
    for (int k = k0; k < k1; ++k)
    {
        a[k] = x[k];
        b[k] = y[k];
        c[k] = z[k];
    }
}

void GlideOnly (int k0, int k1, float p, float* __restrict currentMag, float* __restrict currentFreq,
                const float* __restrict startMag, const float* __restrict startFreq, const float* __restrict targetMag,
                const float* __restrict targetFreq)
{
    const float q = 1.0f - p;
    for (int k = k0; k < k1; ++k)
    {
        currentMag[k] = startMag[k] * q + targetMag[k] * p;
        currentFreq[k] = startFreq[k] * q + targetFreq[k] * p;
    }
}

// This frame's phases become the next snapshot's.
void KeepSnapshotPhases (int k0, int k1, const float* __restrict prev, float* __restrict snapPhase)
{
    for (int k = k0; k < k1; ++k)
        snapPhase[k] = prev[k];
}

// The mask of bins k = k0 ... k0 + n - 1 from the running sums of their local
// means: it heads for 1 where a bin is at least t times its local mean, else
// for nearly 0.
void UpdatePurityMask (int k0, int n, int P, int last, float t, float rate, const double* __restrict sums,
                       const float* __restrict mag, float* __restrict mask)
{
    float mean[64];
    n = std::min (n, 64);
    for (int i = 0; i < n; ++i)
    {
        const int k = k0 + i;
        const int lo = std::max (1, k - P);
        const int hi = std::min (k + P, last);
        // Divided in every case (by 1 at worst) and chosen after: a division
        // under a condition does not vectorise.
        const float m = float (std::max (0.0, sums[i]) / double (std::max (1, hi - lo)));
        mean[i] = hi > lo ? m : 0.0f;
    }
    for (int i = 0; i < n; ++i)
    {
        const int k = k0 + i;
        const float target = mag[k] < mean[i] * t ? 1.0e-15f : 1.0f;
        mask[k] += (target - mask[k]) * rate;
    }
}

// Advance over one hop of N/4 samples, wrapped every frame in double: the
// running phases of the high bins would otherwise grow until a float can no
// longer hold the increments.
void AdvancePhases (int k0, int k1, double perHz, const float* __restrict freq, float* __restrict phase)
{
    constexpr double invTwoPi = 1.0 / kTwoPi;
    for (int k = k0; k < k1; ++k)
    {
        const double p = double (phase[k]) + double (freq[k]) * perHz;
        phase[k] = float (p - kTwoPi * std::nearbyint (p * invTwoPi));
    }
}

// cosine and sine hold bins k0 ... k1 - 1 from their element 0; F is the
// packed input spectrum (the dry part).
void OutputSpectrum (int k0, int k1, float wet, float dry, const float* __restrict mag, const float* __restrict F,
                     const float* __restrict cosine, const float* __restrict sine, float* __restrict out)
{
    for (int k = k0; k < k1; ++k)
    {
        const float a = mag[k] * wet;
        // The packed inverse transform takes half the spectrum's scale.
        out[2 * k] = 0.5f * (F[2 * k] * dry + a * cosine[k - k0]);
        out[2 * k + 1] = 0.5f * (F[2 * k + 1] * dry + a * sine[k - k0]);
    }
}

// The new hop (in) into its slot of the history ring, then the frame in time
// order through the window.
OLV_WIDE_SIMD_EXACT void WindowFrame (const float* in, long H, int slot, float* history, const float* window,
                                      float* frame)
{
    LimitInput (in, H, history + slot * H);
    const int oldest = (slot + 1) % 4;
    for (long j = 0; j < 4; ++j)
    {
        const float* __restrict from = history + ((oldest + j) % 4) * H;
        const float* __restrict w = window + j * H;
        float* __restrict to = frame + j * H;
        for (long i = 0; i < H; ++i)
            to[i] = from[i] * w[i];
    }
}

// The inverse transform's frame into the tail ring; the slot that completes
// goes out.
OLV_WIDE_SIMD_EXACT void OverlapFrame (const float* frame, const float* window, long H, int first, float* tail,
                                       float* out)
{
    OverlapAddOut (frame, window, H, tail + first * H, out);
    for (long j = 1; j < 3; ++j)
        OverlapAdd (frame + j * H, window + j * H, H, tail + ((first + j) % 4) * H);
    OverlapStart (frame + 3 * H, window + 3 * H, H, tail + ((first + 3) % 4) * H);
}

double BinPower (const float* F, int k)
{
    const double re = F[2 * k], im = F[2 * k + 1];
    return std::min (re * re + im * im, double (FLT_MAX));
}

void Powers (int k0, int k1, const float* __restrict F, float* __restrict powers)
{
    for (int k = k0; k < k1; ++k)
        powers[k - k0] = float (BinPower (F, k));
}
} // namespace

void SpectralProcessor::MagRowDelete::operator() (float* bins) const
{
    delete[](bins - kMagMargin);
}

// kMaxBins + 4 bins between the margins. Nothing writes past a frame's bins, so
// the row reads zeros from there on as well.
SpectralProcessor::MagRow SpectralProcessor::NewMagRow()
{
    float* storage = new (std::nothrow) float[size_t (kMaxBins + 4 + 2 * kMagMargin)]();
    return MagRow (storage != nullptr ? storage + kMagMargin : nullptr);
}

struct SpectralProcessor::Channel
{
    // Time domain, N samples each. history and outputTail are rings of four
    // hops, so that a frame moves no samples along: in time order they start
    // at hop slot oldestHop.
    std::unique_ptr<float[]> history; // the last N input samples
    std::unique_ptr<float[]> outputTail; // overlap-add sum
    int oldestHop = 0;
    std::unique_ptr<float[]> inFrame; // windowed input, then its packed spectrum
    std::unique_ptr<float[]> outFrame; // packed output spectrum, then its samples

    // Per bin. The magnitude rows trade places with each other and with
    // specMag, so they all have the zeros of MagRow.
    MagRow currentMag, startMag, targetMag;
    std::unique_ptr<float[]> prevPhase, currentFreq, startFreq, targetFreq, snapPhase, purityMask, synthPhase, onsetMag;

    std::atomic<float> glideProgress { 0.0f };
    float snapshotCountdown = 0.0f;

    bool allocate()
    {
        for (auto* a : { &history, &outputTail, &inFrame, &outFrame })
            if (! (*a = NewFloats (kMaxFrameSize + 4)))
                return false;
        for (auto* a :
             { &prevPhase, &currentFreq, &startFreq, &targetFreq, &snapPhase, &purityMask, &synthPhase, &onsetMag })
            if (! (*a = NewFloats (kMaxBins + 4)))
                return false;
        for (auto* a : { &currentMag, &startMag, &targetMag })
            if (! (*a = NewMagRow()))
                return false;
        return true;
    }
};

// What the synthesis of a channel's frame takes, the same for all its bins.
struct SpectralProcessor::Synthesis
{
    float wet = 0.0f, dry = 0.0f;
    double perHz = 0.0; // phase advance per hop and Hz
    bool restartPhases = false;
    Display display = Display::none;
};

// What a frame does to each bin after its analysis, settled before it.
struct SpectralProcessor::BinSteps
{
    // Where the analysis writes its magnitudes and frequencies.
    float* analysisMag = nullptr;
    float* analysisFreq = nullptr;
    // The first frame after a new size: the glide starts from the analysis.
    bool reinit = false;
    float* reinitMag = nullptr;
    float* reinitFreq = nullptr;
    float* reinitPhase = nullptr;
    bool glide = false;
    bool snapshot = false;
    bool silence = false;
    float p = 0.0f; // glide progress
};

SpectralProcessor::SpectralProcessor (int maxChannelCount)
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
    for (auto* a : { &instFreq, &synthMag, &synthFreq, &synthPhaseInit, &prevOnsetMag })
        if (ok && ! (*a = NewFloats (kMaxBins + 4)))
            ok = false;
    if (ok && ! (specMag = NewMagRow()))
        ok = false;
    if (ok)
    {
        displaySpectrum.reset (new (std::nothrow) std::atomic<float>[size_t (kMaxBins)]);
        displaySpectrumMean.reset (new (std::nothrow) std::atomic<float>[size_t (kMaxBins)]);
        ok = displaySpectrum && displaySpectrumMean;
    }
    if (ok)
        for (long k = 0; k < kMaxBins; ++k)
        {
            displaySpectrum[k].store (0.0f, relaxed);
            displaySpectrumMean[k].store (0.0f, relaxed);
        }

    ready = ok;
    if (ready)
    {
        computeWindow();
        reset();
        glideReinitPending = true;
    }
}

SpectralProcessor::~SpectralProcessor() = default;

// ------------------------------------------------------------------ configuration

bool SpectralProcessor::setFrameSize (long N)
{
    if (! ready || ! IsValidFrameSize (N))
        return false;
    if (N == frameSize.load (relaxed))
        return true;

    frameSize.store (N, relaxed);
    frameOrder.store (OrderOf (N), relaxed);
    computeWindow();
    reset();
    glideReinitPending = true;
    return true;
}

void SpectralProcessor::setNumChannels (int n)
{
    numChannels.store (std::clamp (n, 1, maxChannels), relaxed);
}

void SpectralProcessor::setSampleRates (double host, double timing)
{
    hostRate.store (ValidRate (host), relaxed);
    timingRate.store (ValidRate (timing), relaxed);
}

void SpectralProcessor::computeWindow()
{
    const long N = frameSize.load (relaxed);
    for (long i = 0; i < N; ++i)
        window[i] = float (0.5 * (1.0 - std::cos (kTwoPi * (double (i) + 0.5) / double (N))));
}

void SpectralProcessor::reset()
{
    if (! ready)
        return;
    const long N = frameSize.load (relaxed);
    const long bins = N / 2;
    const double binHz = hostRate.load (relaxed) / double (N);

    auto clear = [] (auto& a, long n) { std::fill (a.get(), a.get() + n, 0.0f); };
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
        for (auto* a : { &ch.prevPhase, &ch.snapPhase, &ch.purityMask, &ch.synthPhase, &ch.onsetMag })
            clear (*a, kMaxBins + 4);
        for (auto* a : { &ch.currentMag, &ch.startMag, &ch.targetMag })
            clear (*a, kMaxBins + 4);
        binFrequencies (ch.currentFreq);
        binFrequencies (ch.startFreq);
        binFrequencies (ch.targetFreq);
        ch.oldestHop = 0;
        ch.glideProgress.store (0.0f, relaxed);
        ch.snapshotCountdown = 0.0f;
        snapshotRequest[c].store (false, relaxed);
    }
    for (auto* a : { &synthMag, &synthPhaseInit, &prevOnsetMag })
        clear (*a, kMaxBins + 4);
    clear (specMag, kMaxBins + 4);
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

void SpectralProcessor::setMix (float v)
{
    StoreIfFinite (mix, v, 0.0f, 1.0f);
}
void SpectralProcessor::setGain (float v)
{
    StoreIfFinite (gain, v, 0.0f, 1000.0f);
}
void SpectralProcessor::setPurity (float v)
{
    StoreIfFinite (purity, v, 0.0f, 1.0f);
}
void SpectralProcessor::setGrain (float v)
{
    StoreIfFinite (grain, v, 0.0f, 1.0f);
}
void SpectralProcessor::setShiftHz (float v)
{
    StoreIfFinite (shiftHz, v, -1.0e6f, 1.0e6f);
}
void SpectralProcessor::setThresholdFactor (float v)
{
    StoreIfFinite (thresholdFactor, v, 0.0f, 1.0e6f);
}

void SpectralProcessor::setScaleRatio (float v)
{
    if (v > 0.0f)
        StoreIfFinite (scaleRatio, v, 1.0e-3f, 1.0e3f);
}

void SpectralProcessor::setSpeedSeconds (float seconds)
{
    if (! std::isfinite (seconds))
        return;
    speedSeconds.store (std::clamp (seconds, 0.0f, 1.0e5f), relaxed);
    speedChanged.store (true, relaxed);
}

void SpectralProcessor::setMode (int modeIndex)
{
    mode.store (std::clamp (modeIndex, 0, 3), relaxed);
}

void SpectralProcessor::setGlideProcessing (bool on)
{
    glideOn.store (on, relaxed);
    requestPhaseReset();
    triggerSnapshot();
}

void SpectralProcessor::setFreeze (bool on)
{
    freeze.store (on, relaxed);
}
void SpectralProcessor::setBypass (bool on)
{
    bypass.store (on, relaxed);
}

void SpectralProcessor::triggerSnapshot()
{
    for (auto& r : snapshotRequest)
        r.store (true, std::memory_order_release);
}

void SpectralProcessor::requestSilence()
{
    for (auto& r : silenceRequest)
        r.store (true, std::memory_order_release);
    triggerSnapshot();
}

void SpectralProcessor::requestPhaseReset()
{
    phaseResetPending.store (true, std::memory_order_release);
}

// ------------------------------------------------------------------------ display

bool SpectralProcessor::readDisplaySpectrum (float* dest, long capacity, long& count)
{
    if (! ready)
    {
        count = 0;
        return false;
    }
    const long bins = frameSize.load (relaxed) / 2;
    const std::atomic<float>* from =
        numChannels.load (relaxed) == 1 ? displaySpectrum.get() : displaySpectrumMean.get();
    count = bins;
    if (dest)
        for (long k = 0; k < bins && 2 * k < capacity; ++k)
        {
            dest[2 * k] = from[k].load (relaxed);
            if (2 * k + 1 < capacity)
                dest[2 * k + 1] = 0.0f;
        }
    return spectrumReady.exchange (false, std::memory_order_acq_rel);
}

float SpectralProcessor::getGlideProgress (int c) const
{
    if (! ready || c < 0 || c >= maxChannels)
        return 0.0f;
    return channels[c].glideProgress.load (relaxed);
}

// ------------------------------------------------------------------------ a frame

float SpectralProcessor::hopsFor (float seconds, long N) const
{
    // The number of hops of N/4 samples in that time.
    const double hops = double (seconds) * 2.0 * timingRate.load (relaxed) / double (N / 2);
    return float (std::max (1.0, hops));
}

void SpectralProcessor::processFrame (const float* const* in, float* const* out)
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
    const bool onsets = mode.load (relaxed) == 3;

    // Requests posted by other threads since the last frame.
    if (speedChanged.exchange (false, std::memory_order_acq_rel))
    {
        const float f = hopsFor (speedSeconds.load (relaxed), N);
        if (f < channels[0].snapshotCountdown)
        {
            for (int c = 0; c < maxChannels; ++c)
                channels[c].snapshotCountdown = f;
            glideStep = 1.0f / f;
        }
    }
    for (int c = 0; c < maxChannels; ++c)
        if (snapshotRequest[c].exchange (false, std::memory_order_acq_rel))
            channels[c].snapshotCountdown = 0.0f;
    const bool restartPhases = phaseResetPending.exchange (false, std::memory_order_acq_rel);

    // Each channel's spectrum goes to its bins while the transform's last
    // passes are still in the cache. The inverse transforms wait for the last
    // channel, whose synthesis writes the display from channel 0's output
    // spectrum too; the last channel's goes first, while it is in the cache.
    for (int c = 0; c < nc; ++c)
    {
        Channel& ch = channels[c];
        // The new hop takes the slot of the oldest, which leaves the frame.
        WindowFrame (in[c], H, ch.oldestHop, ch.history.get(), window.get(), ch.inFrame.get());
        ch.oldestHop = (ch.oldestHop + 1) % 4;
        if (backend == nullptr || ! backend->forward (ch.inFrame.get(), M, 1))
            rffts (ch.inFrame.get(), M, 1);
        processChannel (c, restartPhases, onsets);
    }

    if (onsets)
        onsetStep();

    for (int c = nc - 1; c >= 0; --c)
    {
        Channel& ch = channels[c];
        if (backend == nullptr || ! backend->inverse (ch.outFrame.get(), M, 1))
            riffts (ch.outFrame.get(), M, 1);
        // In time order the tail starts at the slot the new input hop went
        // into (both rings turn once per frame); that slot is complete and
        // goes out. The last slot is the one that went out a frame ago.
        OverlapFrame (ch.outFrame.get(), window.get(), H, (ch.oldestHop + 3) % 4, ch.outputTail.get(), out[c]);
    }
}

void SpectralProcessor::processChannel (int c, bool restartPhases, bool onsets)
{
    Channel& ch = channels[c];
    const long N = frameSize.load (relaxed);
    const int bins = int (N / 2);
    const double sr = hostRate.load (relaxed);
    const float binHz = float (sr / double (N));
    const float m = bypass.load (relaxed) ? 0.0f : mix.load (relaxed);

    // The glide's state for this frame is settled before the analysis (it
    // does not depend on it), so that the analysis and the per-bin steps that
    // follow it run in one pass over the bins.
    BinSteps steps;
    steps.reinit = glideReinitPending;
    glideReinitPending = false;
    steps.reinitMag = ch.currentMag.get();
    steps.reinitFreq = ch.currentFreq.get();
    steps.reinitPhase = ch.snapPhase.get();
    steps.glide = glideOn.load (relaxed);
    if (steps.glide)
    {
        const bool frozen = freeze.load (relaxed);
        if (mode.load (relaxed) == 0 && ! frozen)
            ch.snapshotCountdown -= 1.0f;
        steps.snapshot = ch.snapshotCountdown <= 0.0f;
        steps.silence = steps.snapshot && startSnapshot (ch, c, bins);

        float p = ch.glideProgress.load (relaxed);
        if (! frozen)
        {
            p = std::min (1.0f, p + glideStep);
            ch.glideProgress.store (p, relaxed);
        }
        steps.p = p;
        if (steps.snapshot)
        {
            // The glide starts where the bins are now and heads for this
            // frame's analysis (or for silence). The arrays trade places
            // instead of being copied: the analysis arrays are rewritten whole
            // by the next channel's or frame's analysis before they are read
            // again, and no array's bin 0 is read by the glide. The analysis
            // writes to the arrays it had before (steps.reinit* likewise).
            std::swap (ch.startMag, ch.currentMag);
            std::swap (ch.startFreq, ch.currentFreq);
            // The synthesis restarts from the last snapshot's phases (bin 0
            // is never heard), and this frame's become the next snapshot's.
            std::swap (ch.snapPhase, synthPhaseInit);
            if (! steps.silence)
            {
                steps.analysisMag = specMag.get();
                steps.analysisFreq = instFreq.get();
                std::swap (ch.targetMag, specMag);
                std::swap (ch.targetFreq, instFreq);
            }
        }
    }
    if (steps.analysisMag == nullptr)
    {
        steps.analysisMag = specMag.get();
        steps.analysisFreq = instFreq.get();
    }

    analyse (ch, bins, binHz, onsets, steps);

    // Bin 0 is never synthesised; without the glide every other bin is
    // written below, with it the remap writes every bin.
    synthMag[0] = 0.0f;
    synthFreq[0] = 0.0f;

    // The display shows channel 0 in mono and the mean of both in stereo:
    // it is written with the synthesis of the last channel.
    const int nc = numChannels.load (relaxed);
    Synthesis synthesis;
    synthesis.wet = gain.load (relaxed) * m * kSqrt2;
    synthesis.dry = (1.0f - m) * kSqrt2;
    synthesis.perHz = (kPi / 2.0) / double (binHz);
    synthesis.restartPhases = restartPhases;
    synthesis.display = nc == 1 ? Display::channel : c == 1 ? Display::mean : Display::none;

    if (! steps.glide)
    {
        plainResynthesis (ch, bins);
        synthesise (ch, 0, bins, synthesis);
    }
    else
    {
        computePurityMask (ch, bins);
        remapAndSynthesise (ch, bins, binHz, synthesis);
    }
    if (synthesis.display != Display::none)
        spectrumReady.store (true, std::memory_order_release);
}

// Unpacks the spectrum (DC and Nyquist removed) into magnitudes, phases and
// instantaneous frequencies, and takes each chunk of bins on through the steps
// that follow (the first glide, the snapshot, the glide) while it is in the
// cache.
//
// Which loops may fuse multiply-adds in the wide build is kept as it was when
// the engine's sound was fixed: the phase vocoder carries a frequency's last
// bit into the phases of every later hop. The rest is built wide without them.
OLV_WIDE_SIMD_EXACT void SpectralProcessor::analyse (Channel& ch, int bins, float binHz, bool onsets,
                                                     const BinSteps& steps)
{
    float* F = ch.inFrame.get();
    F[0] = 0.0f;
    F[1] = 0.0f;
    float* mag = steps.analysisMag;
    float* freq = steps.analysisFreq;
    float re[kChunk], im[kChunk], phase[kChunk];
    for (int k0 = 0; k0 < bins; k0 += kChunk)
    {
        const int k1 = std::min (bins, k0 + kChunk);
        if (onsets)
            UnpackMagnitudes<true> (F, k0, k1, re, im, mag, ch.onsetMag.get());
        else
            UnpackMagnitudes<false> (F, k0, k1, re, im, mag, ch.onsetMag.get());
        VectorOps::arcTangents (im, re, phase, k1 - k0);
        instantaneousFrequencies (ch, k0, k1, binHz, phase, mag, freq);

        // The first frame after a new size starts the glide at its analysis.
        const int b0 = std::max (1, k0);
        if (steps.reinit)
            CopyBins (b0, k1, mag, freq, ch.prevPhase.get(), steps.reinitMag, steps.reinitFreq, steps.reinitPhase);
        if (! steps.glide)
            continue;
        if (steps.snapshot)
        {
            if (steps.silence)
            {
                std::fill (ch.targetMag.get() + b0, ch.targetMag.get() + k1, 0.0f);
                std::fill (ch.targetFreq.get() + b0, ch.targetFreq.get() + k1, 0.0f);
            }
            KeepSnapshotPhases (b0, k1, ch.prevPhase.get(), ch.snapPhase.get());
        }
        GlideOnly (b0, k1, steps.p, ch.currentMag.get(), ch.currentFreq.get(), ch.startMag.get(), ch.startFreq.get(),
                   ch.targetMag.get(), ch.targetFreq.get());
    }
}

OLV_WIDEST_SIMD void SpectralProcessor::instantaneousFrequencies (Channel& ch, int k0, int k1, float binHz,
                                                                  const float* phase, const float* mag, float* freq)
{
    InstantaneousFrequencies (k0, k1, binHz, mag, phase, ch.prevPhase.get(), freq);
}

// Glide processing off: the analysis goes straight to the synthesis.
void SpectralProcessor::plainResynthesis (Channel& ch, int bins)
{
    CopyBins (1, bins, specMag.get(), instFreq.get(), ch.prevPhase.get(), ch.currentMag.get(), ch.currentFreq.get(),
              synthPhaseInit.get());
    CopyBins (1, bins, specMag.get(), instFreq.get(), ch.prevPhase.get(), synthMag.get(), synthFreq.get(),
              synthPhaseInit.get());
}

// The per-channel part of a snapshot; the per-bin part runs in analyse().
// Returns whether this snapshot is one of silence.
bool SpectralProcessor::startSnapshot (Channel& ch, int c, int bins)
{
    snapshotCounter.fetch_add (1, relaxed);
    const float countdown = hopsFor (speedSeconds.load (relaxed), long (bins) * 2);
    ch.snapshotCountdown = countdown;
    const bool silence = silenceRequest[c].exchange (false, std::memory_order_acq_rel);
    glideStep = 1.0f / countdown;
    ch.glideProgress.store (0.0f, relaxed);
    return silence;
}

OLV_WIDEST_SIMD void SpectralProcessor::computePurityMask (Channel& ch, int bins)
{
    float* __restrict mask = ch.purityMask.get();
    const float u = purity.load (relaxed);
    if (u <= 0.0005f)
    {
        std::fill (mask + 1, mask + bins, 1.0f);
        return;
    }

    // Local mean over about 300 Hz at 8 kHz-wide spectra, at least 5 bins either side.
    const int P = std::max (5, int (double (bins) * 300.0 / 8000.0));
    const float* __restrict mag = ch.currentMag.get();
    const int last = bins - 1;
    const float t = 0.2f * u * u * std::sqrt (float (bins)) + 0.1f;
    const float rate = std::min (1.0f, float (bins) / 16000.0f);

    // Running sums of bins max(1, k - P + 1) ... min(k + P, last), in double.
    // The bins are cut into kChains stretches whose sums run side by side, so
    // that the adds overlap instead of waiting on each other; each stretch
    // starts from the plain sum of its first window. The first stretch gives
    // exactly the single running sum; the others differ from it by double
    // rounding only, far below what the float means resolve. The sums read
    // the row's zeros beyond its ends (and its bin 0, always 0): adding or
    // subtracting 0.0 for a bin outside the row leaves a sum exactly as it is.
    // The sums of a block of steps are kept, and their means (a division
    // each) are taken afterwards, where the divisions vectorise, together with
    // the mask of those bins.
    constexpr int kChains = 8;
    constexpr int kBlock = 64;
    const int stretch = (last + kChains - 1) / kChains;

    const float* from[kChains];
    double sum[kChains];
    for (int c = 0; c < kChains; ++c)
    {
        from[c] = mag + 1 + c * stretch - P; // the stretch's first bin minus P
        sum[c] = 0.0;
    }
    // The window of the first bin k = 1 + c * stretch: bins k - P + 1 ... k + P.
    for (int i = 0; i < 2 * P; ++i)
    {
#pragma GCC unroll 8
        for (int c = 0; c < kChains; ++c)
            sum[c] += double (from[c][1 + i]);
    }
    double block[kChains][kBlock];
    for (int j0 = 0; j0 < stretch; j0 += kBlock)
    {
        const int steps = std::min (kBlock, stretch - j0);
        for (int j = j0; j < j0 + steps; ++j)
        {
#pragma GCC unroll 8
            for (int c = 0; c < kChains; ++c)
            {
                // Step to k = first + j: bin k + P comes in, bin k - P goes.
                if (j > 0)
                    sum[c] = (sum[c] + double (from[c][j + 2 * P])) - double (from[c][j]);
                block[c][j - j0] = sum[c];
            }
        }
        for (int c = 0; c < kChains; ++c)
        {
            const int k0 = 1 + c * stretch + j0;
            UpdatePurityMask (k0, std::min (steps, last + 1 - k0), P, last, t, rate, block[c], mag, mask);
        }
    }
}

// The synthesis follows the remap a chunk of bins behind, taking up the bins
// no later bin lands on while they are still in the cache.
void SpectralProcessor::remapAndSynthesise (Channel& ch, int bins, float binHz, const Synthesis& synthesis)
{
    SpectralRemap remap;
    remap.ratio = scaleRatio.load (relaxed);
    remap.shiftHz = shiftHz.load (relaxed);
    remap.binHz = binHz;
    const float g = grain.load (relaxed);
    remap.jitter = 2.0f * g * g * g;
    SpectralRemap::Pass pass;
    int done = 0;
    while (done < bins)
    {
        const int landed = remap.step (pass, bins, ch.currentMag.get(), ch.currentFreq.get(), ch.purityMask.get(),
                                       ch.snapPhase.get(), synthMag.get(), synthFreq.get(), synthPhaseInit.get());
        const int upTo = landed >= bins ? bins : landed / kChunk * kChunk;
        if (upTo > done)
        {
            synthesise (ch, done, upTo, synthesis);
            done = upTo;
        }
    }
}

// The synthesis phases, then the output spectrum of bins from (a multiple
// of kChunk) up to to, a chunk of bins at a time.
OLV_WIDEST_SIMD void SpectralProcessor::synthesise (Channel& ch, int from, int to, const Synthesis& synthesis)
{
    float* out = ch.outFrame.get();
    float* phase = ch.synthPhase.get();
    float cosine[kChunk], sine[kChunk];
    for (int k0 = from; k0 < to; k0 += kChunk)
    {
        const int k1 = std::min (to, k0 + kChunk);
        if (synthesis.restartPhases)
            std::copy (synthPhaseInit.get() + k0, synthPhaseInit.get() + k1, phase + k0);
        else
            AdvancePhases (k0, k1, synthesis.perHz, synthFreq.get(), phase);
        VectorOps::sinesCosines (phase + k0, sine, cosine, k1 - k0);
        OutputSpectrum (k0, k1, synthesis.wet, synthesis.dry, synthMag.get(), ch.inFrame.get(), cosine, sine, out);
        if (k0 == 0)
        {
            out[0] = 0.0f;
            out[1] = 0.0f;
        }
        // While the chunk is still in the cache.
        if (synthesis.display != Display::none)
            writeDisplay (synthesis.display, k0, k1);
    }
}

// Built apart from the synthesis (no multiply-adds), so that the powers are
// the same on every machine.
__attribute__ ((noinline)) OLV_WIDE_SIMD_EXACT void SpectralProcessor::writeDisplay (Display display, int k0, int k1)
{
    const float* F0 = channels[0].outFrame.get();
    float powers[kChunk];
    Powers (k0, k1, F0, powers);
    if (display == Display::channel)
    {
        for (int k = k0; k < k1; ++k)
            displaySpectrum[k].store (powers[k - k0], relaxed);
        return;
    }
    const float* F1 = channels[1].outFrame.get();
    int k = k0;
    if (k == 0)
    {
        displaySpectrumMean[0].store (powers[0] * 0.5f, relaxed);
        ++k;
    }
    // Rounded to float here, where it vectorises; the stores go one by one.
    float means[kChunk];
    for (int i = k; i < k1; ++i)
        means[i - k0] = float (0.5 * (BinPower (F1, i) + double (powers[i - k0])));
    for (; k < k1; ++k)
        displaySpectrumMean[k].store (means[k - k0], relaxed);
}

void SpectralProcessor::onsetStep()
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
    const float norm = 1.0f / (largest + 1.0e-4f);
    for (int k = 0; k < bins; ++k)
        mag[k] *= norm;

    double sum = 0.0;
    for (int k = int (0.1 * bins); k < int (0.8 * bins); ++k)
        sum += std::max (0.0f, mag[k] - prevOnsetMag[k]);
    std::copy (mag, mag + bins, prevOnsetMag.get());
    const float flux = float (sum / std::sqrt (double (bins)));

    const float threshold = thresholdFactor.load (relaxed) * runningLevel;
    if (flux > threshold)
        for (int c = 0; c < maxChannels; ++c)
            channels[c].snapshotCountdown = 0.0f;

    if (flux > runningLevel)
        runningLevel = flux;
    else
        runningLevel += (flux - runningLevel) * float (bins) / 10000.0f * 0.1f;

    onsetFlux.store (flux, relaxed);
    onsetThreshold.store (threshold, relaxed);
}
} // namespace olv
