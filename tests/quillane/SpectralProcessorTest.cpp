#include "quillane/effect/SpectralProcessor.h"

#include "framework/RandomGenerator.h"
#include "quillane/effect/RealFFT.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace olv
{
namespace
{
constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = 44100.0;
// Window applied twice at a hop of N/4, times the synthesis scale.
constexpr double kDryGain = 1.5 * 1.41421356237309505 * 0.5;

using Signal = std::function<double (long)>;

Signal sine (double hz, double amplitude = 0.5, double phase = 0.0)
{
    return [=] (long i) { return amplitude * std::sin (2.0 * kPi * hz * double (i) / kRate + phase); };
}

Signal sum (std::vector<Signal> parts)
{
    return [parts] (long i)
    {
        double s = 0.0;
        for (const auto& p : parts)
            s += p (i);
        return s;
    };
}

// Drives one engine hop by hop and keeps every input and output sample.
class Runner
{
public:
    explicit Runner (long N, int channels = 1)
        : engine (new SpectralProcessor (channels))
        , numChannels (channels)
    {
        for (long M = SpectralProcessor::kMinOrder; M <= SpectralProcessor::kMaxOrder; ++M)
            fftInit (M);
        engine->setSampleRates (kRate, kRate);
        engine->setNumChannels (channels);
        EXPECT_TRUE (engine->setFrameSize (N));
        engine->reset();
        in.resize (size_t (channels));
        out.resize (size_t (channels));
    }

    long hop() const { return engine->getHopSize(); }

    // Runs `frames` hops; signal c feeds channel c (the last one repeats).
    void run (long frames, const std::vector<Signal>& signals)
    {
        const long H = hop();
        const size_t nc = size_t (numChannels);
        std::vector<std::vector<float>> inHop (nc, std::vector<float> (size_t (H)));
        std::vector<std::vector<float>> outHop (nc, std::vector<float> (size_t (H)));
        std::vector<const float*> inPtr (nc);
        std::vector<float*> outPtr (nc);
        for (long f = 0; f < frames; ++f)
        {
            for (int c = 0; c < numChannels; ++c)
            {
                const Signal& s = signals[std::min (size_t (c), signals.size() - 1)];
                for (long i = 0; i < H; ++i)
                    inHop[size_t (c)][size_t (i)] = float (s (position + i));
                inPtr[size_t (c)] = inHop[size_t (c)].data();
                outPtr[size_t (c)] = outHop[size_t (c)].data();
            }
            engine->processFrame (inPtr.data(), outPtr.data());
            for (int c = 0; c < numChannels; ++c)
            {
                in[size_t (c)].insert (in[size_t (c)].end(), inHop[size_t (c)].begin(), inHop[size_t (c)].end());
                out[size_t (c)].insert (out[size_t (c)].end(), outHop[size_t (c)].begin(), outHop[size_t (c)].end());
            }
            position += H;
        }
    }

    void run (long frames, const Signal& signal) { run (frames, std::vector<Signal> { signal }); }

    // Largest |out[t] - gain * in[t - delay]| over t in [from, end), relative
    // to the largest input sample.
    double delayedError (int c, long from, double gain) const
    {
        const long delay = 3 * engine->getFrameSize() / 4;
        const auto& x = in[size_t (c)];
        const auto& y = out[size_t (c)];
        double err = 0.0, peak = 1e-30;
        for (long t = from; t < long (y.size()); ++t)
        {
            err = std::max (err, std::fabs (double (y[size_t (t)]) - gain * double (x[size_t (t - delay)])));
            peak = std::max (peak, std::fabs (double (x[size_t (t - delay)])));
        }
        return err / peak;
    }

    std::unique_ptr<SpectralProcessor> engine;
    int numChannels;
    long position = 0;
    std::vector<std::vector<float>> in, out;
};

// Magnitudes of the Hann-windowed DFT of the last 2^M samples of x.
std::vector<double> spectrumOfTail (const std::vector<float>& x, long M)
{
    const long L = 1L << M;
    std::vector<float> row (size_t (L + 4));
    for (long i = 0; i < L; ++i)
        row[size_t (i)] = x[x.size() - size_t (L) + size_t (i)] *
            float (0.5 * (1.0 - std::cos (2.0 * kPi * (double (i) + 0.5) / double (L))));
    fftInit (M);
    rffts (row.data(), M, 1);
    std::vector<double> mag (size_t (L / 2));
    for (long k = 1; k < L / 2; ++k)
        mag[size_t (k)] = std::hypot (row[size_t (2 * k)], row[size_t (2 * k + 1)]);
    return mag;
}

// Frequency of the strongest peak, refined by a parabola through its neighbours.
double peakHz (const std::vector<float>& x, long M)
{
    const auto mag = spectrumOfTail (x, M);
    const size_t k = size_t (std::max_element (mag.begin() + 1, mag.end() - 1) - mag.begin());
    const double a = mag[k - 1], b = mag[k], c = mag[k + 1];
    const double offset = (a - 2.0 * b + c) != 0.0 ? 0.5 * (a - c) / (a - 2.0 * b + c) : 0.0;
    return (double (k) + offset) * kRate / double (1L << M);
}

double peakAbs (const std::vector<float>& x, size_t from)
{
    double p = 0.0;
    for (size_t i = from; i < x.size(); ++i)
        p = std::max (p, double (std::fabs (x[i])));
    return p;
}

double binHz (long N)
{
    return kRate / double (N);
}

// A partial of `bin` (a multiple of 4) whole cycles per frame, computed from the
// position in the hop so that every hop, and so every frame, is the same to the bit.
Signal binPartial (long N, long bin, double amplitude)
{
    return [=] (long i) { return amplitude * std::sin (2.0 * kPi * double (bin) * double (i % (N / 4)) / double (N)); };
}

// The display's magnitude of bin k: its power is that of the processed bin.
double shownMagnitude (SpectralProcessor& engine, long k)
{
    std::vector<float> shown (size_t (SpectralProcessor::kMaxFrameSize));
    long count = 0;
    engine.readDisplaySpectrum (shown.data(), long (shown.size()), count);
    return std::sqrt (double (shown[size_t (2 * k)]));
}

// ------------------------------------------------------------------ resynthesis

struct TransparencyCase
{
    const char* name;
    long N;
    bool glide; // glide processing on (with a snapshot every frame)
    float mix;
    bool bypass;
    int channels;
    double tolerance; // of the largest input sample
};

class SpectralTransparency : public ::testing::TestWithParam<TransparencyCase>
{
};

// The dry path (Mix 0 or bypass) is exact for any signal without DC or
// Nyquist content; the phase vocoder (Mix 1) is exact for steady partials that
// lie several bins apart.
TEST_P (SpectralTransparency, OutputIsTheInputDelayedByThreeQuartersOfAFrame)
{
    const auto& p = GetParam();
    Runner r (p.N, p.channels);
    r.engine->setMix (p.mix);
    r.engine->setBypass (p.bypass);
    if (p.glide)
    {
        r.engine->setGlideProcessing (true);
        r.engine->setSpeedSeconds (0.0f);
    }
    const double b = binHz (p.N);
    const Signal left = sum ({ sine (10.37 * b, 0.4), sine (31.81 * b, 0.2, 1.0), sine (52.4 * b, 0.1, 2.0) });
    const Signal right = sum ({ sine (17.6 * b, 0.3, 0.5), sine (44.2 * b, 0.3) });
    r.run (24, { left, right });
    for (int c = 0; c < p.channels; ++c)
        EXPECT_LT (r.delayedError (c, 2 * p.N, kDryGain), p.tolerance) << "channel " << c;
}

INSTANTIATE_TEST_SUITE_P (
    Cases, SpectralTransparency,
    ::testing::Values (TransparencyCase { "Dry256Mono", 256, false, 0.0f, false, 1, 1e-4 },
                       TransparencyCase { "Dry1024Stereo", 1024, false, 0.0f, false, 2, 1e-4 },
                       TransparencyCase { "Dry4096Stereo", 4096, false, 0.0f, false, 2, 1e-4 },
                       TransparencyCase { "Dry32768Mono", 32768, false, 0.0f, false, 1, 1e-4 },
                       TransparencyCase { "Bypass4096", 4096, false, 1.0f, true, 1, 1e-4 },
                       TransparencyCase { "Vocoder1024Mono", 1024, false, 1.0f, false, 1, 2e-3 },
                       TransparencyCase { "Vocoder8192Stereo", 8192, false, 1.0f, false, 2, 2e-3 },
                       TransparencyCase { "GlideEveryFrame4096", 4096, true, 1.0f, false, 1, 2e-3 }),
    [] (const ::testing::TestParamInfo<TransparencyCase>& info) { return std::string (info.param.name); });

// Residual of the least-squares sinusoid at hz over the last n samples of x,
// relative to its amplitude.
double sineFitResidual (const std::vector<float>& x, double hz, long n)
{
    double ss = 0, cc = 0, sc = 0, ys = 0, yc = 0;
    const size_t from = x.size() - size_t (n);
    for (size_t i = from; i < x.size(); ++i)
    {
        const double w = 2.0 * kPi * hz * double (i) / kRate;
        const double s = std::sin (w), c = std::cos (w), y = x[i];
        ss += s * s, cc += c * c, sc += s * c, ys += y * s, yc += y * c;
    }
    const double det = ss * cc - sc * sc;
    const double a = (ys * cc - yc * sc) / det, b = (yc * ss - ys * sc) / det;
    double err = 0;
    for (size_t i = from; i < x.size(); ++i)
    {
        const double w = 2.0 * kPi * hz * double (i) / kRate;
        const double e = x[i] - (a * std::sin (w) + b * std::cos (w));
        err += e * e;
    }
    return std::sqrt (err / double (n)) / (std::hypot (a, b) / std::sqrt (2.0));
}

// Running phases of high bins at large frames, after many hundred frames: a
// float phase that is not wrapped every frame grows past 5e6 rad at bin 4096
// of N = 16384, where floats are 0.5 rad apart, and the partial turns to noise.
TEST (SpectralPhase, HighBinsStayCleanAfterManyFramesAtLargeFrames)
{
    const long N = 16384;
    Runner r (N);
    const double hz = 4096.37 * binHz (N);
    r.run (960, sine (hz, 0.5));
    EXPECT_LT (sineFitResidual (r.out[0], hz, N), 3e-3);
}

// ------------------------------------------------------------- frequency remap

struct RemapCase
{
    const char* name;
    float shiftHz;
    float ratio;
    double expectedHz; // 0: the partial is remapped out of the spectrum
};

class SpectralRemap : public ::testing::TestWithParam<RemapCase>
{
};

TEST_P (SpectralRemap, MovesASinePeakToTheShiftedAndScaledFrequency)
{
    const auto& p = GetParam();
    const long N = 4096;
    Runner r (N);
    r.engine->setGlideProcessing (true);
    r.engine->setSpeedSeconds (0.0f);
    r.engine->setShiftHz (p.shiftHz);
    r.engine->setScaleRatio (p.ratio);
    r.run (48, sine (1000.0, 0.5));

    if (p.expectedHz == 0.0)
    {
        EXPECT_LT (peakAbs (r.out[0], r.out[0].size() - size_t (N)), 1e-6);
        return;
    }
    EXPECT_NEAR (peakHz (r.out[0], 14), p.expectedHz, 0.25 * binHz (N));
    // The running phases of the remapped bins are not those of the input, so
    // neighbouring bins may partly cancel: the level is not the input's.
    EXPECT_GT (peakAbs (r.out[0], r.out[0].size() - size_t (N)), 0.1);
}

INSTANTIATE_TEST_SUITE_P (Cases, SpectralRemap,
                          ::testing::Values (RemapCase { "Neutral", 0.0f, 1.0f, 1000.0 },
                                             RemapCase { "ShiftUp500", 500.0f, 1.0f, 1500.0 },
                                             RemapCase { "ShiftDown400", -400.0f, 1.0f, 600.0 },
                                             RemapCase { "FifthUp", 0.0f, 1.4983071f, 1498.3071 },
                                             RemapCase { "OctaveDown", 0.0f, 0.5f, 500.0 },
                                             RemapCase { "OctaveUpThenShift", 100.0f, 2.0f, 2100.0 },
                                             RemapCase { "PastNyquist", 30000.0f, 1.0f, 0.0 },
                                             RemapCase { "BelowZero", -4000.0f, 1.0f, 0.0 }),
                          [] (const ::testing::TestParamInfo<RemapCase>& info)
                          { return std::string (info.param.name); });

// ----------------------------------------------------------------- snapshots

TEST (SpectralSnapshot, PeriodicModeTakesOneSnapshotPerSpeedTime)
{
    struct Case
    {
        long N;
        float seconds;
    } cases[] = { { 1024, 0.1f }, { 4096, 0.5f }, { 256, 0.0f }, { 2048, 0.2f } };
    for (const auto& c : cases)
    {
        Runner r (c.N);
        r.engine->setGlideProcessing (true);
        r.engine->setSpeedSeconds (c.seconds);
        const double hops = std::max (1.0, double (c.seconds) * kRate * 4.0 / double (c.N));
        const long period = long (std::ceil (hops));
        r.run (1, sine (440.0));
        const uint32_t first = r.engine->getSnapshotCount();
        r.run (period * 5, sine (440.0));
        EXPECT_EQ (r.engine->getSnapshotCount() - first, 5u) << "N " << c.N << " seconds " << c.seconds;
        EXPECT_NEAR (r.engine->getGlideProgress (0), float (1.0 / hops), 1e-5f);
    }
}

// One shot and random: no snapshot until triggered, then exactly one per
// trigger, at the next frame, on every channel.
TEST (SpectralSnapshot, TriggeredModesSnapshotOnlyOnRequest)
{
    for (int mode : { 1, 2 })
    {
        Runner r (1024, 2);
        r.engine->setGlideProcessing (true);
        r.engine->setMode (mode);
        r.engine->setSpeedSeconds (0.05f);
        r.run (3, sine (440.0));
        const uint32_t afterStart = r.engine->getSnapshotCount();
        EXPECT_EQ (afterStart, 2u); // the one the switch asks for, on both channels
        r.run (40, sine (440.0));
        EXPECT_EQ (r.engine->getSnapshotCount(), afterStart);
        r.engine->triggerSnapshot();
        r.run (1, sine (440.0));
        EXPECT_EQ (r.engine->getSnapshotCount(), afterStart + 2);
        EXPECT_LT (r.engine->getGlideProgress (0), 1.0f);
        r.run (40, sine (440.0));
        EXPECT_EQ (r.engine->getSnapshotCount(), afterStart + 2);
        EXPECT_FLOAT_EQ (r.engine->getGlideProgress (1), 1.0f);
    }
}

// A shorter Speed cuts a long countdown short.
TEST (SpectralSnapshot, ShorterSpeedShortensTheRunningCountdown)
{
    Runner r (1024);
    r.engine->setGlideProcessing (true);
    r.engine->setSpeedSeconds (60.0f);
    r.run (10, sine (440.0));
    const uint32_t before = r.engine->getSnapshotCount();
    r.engine->setSpeedSeconds (0.05f); // 8.6 hops
    r.run (8, sine (440.0));
    EXPECT_EQ (r.engine->getSnapshotCount(), before);
    r.run (1, sine (440.0));
    EXPECT_EQ (r.engine->getSnapshotCount(), before + 1);
}

// The glide moves linearly from the old snapshot to the new one over the Speed
// time: halfway through, the old and the new partial are at half level.
TEST (SpectralSnapshot, GlideCrossesLinearlyBetweenSnapshots)
{
    const long N = 2048;
    Runner r (N);
    r.engine->setGlideProcessing (true);
    r.engine->setMode (1);
    const double b = binHz (N);
    const double fa = 40.0 * b, fb = 120.0 * b;
    r.engine->setSpeedSeconds (0.0f);
    r.run (6, sine (fa));
    r.engine->triggerSnapshot();
    r.run (1, sine (fa));
    // The input changes; in one-shot mode the output holds fa until the snapshot.
    r.run (4, sine (fb));
    r.engine->setSpeedSeconds (float (40.0 * double (N) / 4.0 / kRate)); // 40 hops
    r.engine->triggerSnapshot();
    r.run (20, sine (fb));
    EXPECT_NEAR (r.engine->getGlideProgress (0), 0.5f, 1e-5f);
    std::vector<float> shown (static_cast<size_t> (N));
    long count = 0;
    r.engine->readDisplaySpectrum (shown.data(), N, count);
    EXPECT_NEAR (shown[80] / shown[240], 1.0, 1e-3);
    r.run (30, sine (fb));
    r.engine->readDisplaySpectrum (shown.data(), N, count);
    EXPECT_LT (shown[80], 1e-9 * shown[240]);
}

TEST (SpectralSnapshot, SilenceFadesOutOverTheSpeedTimeAndIsTakenOnce)
{
    Runner r (1024, 2);
    r.engine->setGlideProcessing (true);
    r.engine->setMode (1);
    r.engine->setSpeedSeconds (0.05f);
    r.run (6, sine (440.0));
    r.engine->triggerSnapshot();
    r.run (12, sine (440.0));
    EXPECT_GT (peakAbs (r.out[1], r.out[1].size() - 256), 0.05);
    r.engine->requestSilence();
    r.run (16, sine (440.0));
    for (int c = 0; c < 2; ++c)
        EXPECT_LT (peakAbs (r.out[size_t (c)], r.out[size_t (c)].size() - 256), 1e-6);
    r.engine->triggerSnapshot();
    r.run (16, sine (440.0));
    EXPECT_GT (peakAbs (r.out[0], r.out[0].size() - 256), 0.05);
}

// Frames of a partial with whole cycles per hop are identical, so the flux of
// a steady input is 0; a new partial is an onset.
TEST (SpectralSnapshot, OnsetDetectorTriggersOnANewPartialOnly)
{
    for (int channels : { 1, 2 })
    {
        const long N = 1024;
        Runner r (N, channels);
        r.engine->setGlideProcessing (true);
        r.engine->setMode (3);
        r.engine->setSpeedSeconds (0.02f);
        r.engine->setThresholdFactor (1.0f);
        const double b = binHz (N);
        // 30 whole cycles per hop, computed from the position in the hop so
        // that every hop is the same to the bit.
        const long H = N / 4;
        const Signal steady = [H] (long i) { return 0.5 * std::sin (2.0 * kPi * 30.0 * double (i % H) / double (H)); };
        // The level the start-up onset left decays over a thousand frames.
        r.run (1200, steady);
        const uint32_t settled = r.engine->getSnapshotCount();
        r.run (60, steady);
        EXPECT_EQ (r.engine->getSnapshotCount(), settled) << channels;
        EXPECT_EQ (r.engine->getOnsetFlux(), 0.0f);

        r.run (2, sum ({ steady, sine (4.0 * 70 * b, 0.8) }));
        EXPECT_GT (r.engine->getOnsetFlux(), 0.0f);
        EXPECT_GE (r.engine->getSnapshotCount(), settled + uint32_t (channels)) << channels;
    }
}

// After an onset the running level falls towards the flux (0 for a steady input)
// by (N/2)/10000 * 0.1 of the way per frame; a flux above it lifts it at once. The
// threshold a frame compares with is the factor times the level before that frame.
TEST (SpectralOnset, RunningLevelRisesToTheFluxAndFallsAtItsRate)
{
    const long N = 1024;
    Runner r (N);
    r.engine->setGlideProcessing (true);
    r.engine->setMode (3);
    r.engine->setThresholdFactor (1.0f);
    const Signal steady = binPartial (N, 120, 0.5);
    r.run (600, steady); // the level the start-up left has fallen twentyfold

    // A new partial: its frames give flux, then the steady frames none.
    const Signal both = sum ({ steady, binPartial (N, 280, 0.8) });
    float previousFlux = r.engine->getOnsetFlux();
    float previousLevel = r.engine->getOnsetThreshold();
    const double fall = 1.0 - double (N / 2) / 10000.0 * 0.1;
    int rises = 0, falls = 0;
    for (int f = 0; f < 46; ++f)
    {
        r.run (1, both);
        const float level = r.engine->getOnsetThreshold(); // the level after the frame before
        if (previousFlux > previousLevel)
        {
            EXPECT_EQ (level, previousFlux) << f;
            ++rises;
        }
        else if (previousFlux == 0.0f)
        {
            EXPECT_NEAR (level / previousLevel, fall, 1e-6) << f;
            ++falls;
        }
        previousFlux = r.engine->getOnsetFlux();
        previousLevel = level;
    }
    EXPECT_GT (rises, 0);
    EXPECT_GT (falls, 30) << "the steady frames give no flux";
}

// Only bins from 10 % to 80 % of the spectrum count: a partial fading in just
// outside either edge gives no flux, one just inside does. (The fade is slow, so
// the partial stays within its three bins.)
TEST (SpectralOnset, FluxCountsOnlyTheBinsFromTenToEightyPercent)
{
    const long N = 1024; // bins 51 to 408 count
    const long H = N / 4;
    const long fadeHops = 32;
    const auto largestFlux = [&] (long bin)
    {
        Runner r (N);
        r.engine->setGlideProcessing (true);
        r.engine->setMode (3);
        const Signal reference = binPartial (N, 200, 0.5);
        r.run (12, reference);
        const long start = r.position;
        const Signal fading = [=] (long i)
        {
            const double x = std::min (1.0, double (i - start) / double (fadeHops * H));
            return 0.3 * 0.5 * (1.0 - std::cos (kPi * x)) *
                std::sin (2.0 * kPi * double (bin) * double (i) / double (N));
        };
        double largest = 0.0;
        for (long f = 0; f < fadeHops + 4; ++f)
        {
            r.run (1, sum ({ reference, fading }));
            largest = std::max (largest, double (r.engine->getOnsetFlux()));
        }
        return largest;
    };

    const double inside = std::min ({ largestFlux (53), largestFlux (406) });
    EXPECT_GT (inside, 0.0);
    for (long bin : { 48L, 411L })
        EXPECT_LT (largestFlux (bin), 0.01 * inside) << bin;
}

// ---------------------------------------------------------------------- freeze

TEST (SpectralFreeze, HoldsTheSpectrumAndStopsTheCountdown)
{
    const long N = 2048;
    const double b = binHz (N);
    const Signal a = sine (40.0 * b), later = sine (120.0 * b);
    for (bool frozen : { false, true })
    {
        Runner r (N);
        r.engine->setGlideProcessing (true);
        r.engine->setSpeedSeconds (0.1f); // 8.6 hops
        r.run (30, a);
        r.engine->setFreeze (frozen);
        const uint32_t count = r.engine->getSnapshotCount();
        const float progress = r.engine->getGlideProgress (0);
        r.run (60, later);
        const auto mag = spectrumOfTail (r.out[0], 11);
        if (frozen)
        {
            EXPECT_EQ (r.engine->getSnapshotCount(), count);
            EXPECT_EQ (r.engine->getGlideProgress (0), progress);
            EXPECT_GT (mag[40], 1e3 * mag[120]);
            // The running phases keep moving: the held partial is still a sine.
            EXPECT_NEAR (peakHz (r.out[0], 11), 40.0 * b, 0.25 * b);
        }
        else
        {
            EXPECT_GT (r.engine->getSnapshotCount(), count);
            EXPECT_GT (mag[120], 1e3 * mag[40]);
        }
    }
}

// --------------------------------------------------------------- purity, grain

// A strong partial in low noise: full Purity removes the noise floor from the
// processed spectrum and keeps the partial's main lobe.
TEST (SpectralPurity, FullPurityRemovesBinsBelowTheLocalMean)
{
    const long N = 4096;
    const double b = binHz (N);
    auto noisy = [] (long i)
    {
        // A fixed pseudo-random noise, about -50 dB below the partial.
        uint32_t h = uint32_t (i) * 2654435761u;
        h ^= h >> 15;
        h *= 2246822519u;
        h ^= h >> 13;
        return (double (h & 0xFFFF) / 65535.0 - 0.5) * 0.004;
    };
    const Signal s = sum ({ sine (200.3 * b, 0.5), noisy });
    double floor[2] = { 0, 0 }, peak[2] = { 0, 0 };
    for (int i = 0; i < 2; ++i)
    {
        Runner r (N);
        r.engine->setGlideProcessing (true);
        r.engine->setSpeedSeconds (0.0f);
        r.engine->setPurity (i == 0 ? 0.0f : 1.0f);
        r.run (120, s);
        std::vector<float> shown (static_cast<size_t> (N));
        long count = 0;
        r.engine->readDisplaySpectrum (shown.data(), N, count);
        for (long k = 1; k < N / 2; ++k)
            if (k < 199 || k > 201)
                floor[i] += shown[size_t (2 * k)];
        peak[i] = shown[400];
    }
    EXPECT_GT (floor[0], 1e-6 * peak[0]);
    EXPECT_LT (floor[1], 1e-12 * floor[0]);
    EXPECT_NEAR (peak[1] / peak[0], 1.0, 0.01);
}

// From 0 after a reset, the mask of a bin above the threshold opens by
// min(1, (N/2)/16000) of what is left per frame.
TEST (SpectralPurity, MaskOpensAtTheRateOfTheFrameSize)
{
    for (long N : { 1024L, 8192L, 131072L })
    {
        const double rate = std::min (1.0, double (N / 2) / 16000.0);
        const long bin = N / 8;
        Runner r (N);
        r.engine->setGlideProcessing (true);
        r.engine->setSpeedSeconds (0.0f);
        r.engine->setPurity (1.0f);
        const Signal partial = binPartial (N, bin, 0.5);
        r.run (4, partial); // from here every frame holds the whole partial
        std::vector<double> shown;
        for (int f = 0; f < 4; ++f)
        {
            r.run (1, partial);
            shown.push_back (shownMagnitude (*r.engine, bin));
        }
        for (size_t j = 0; j + 2 < shown.size(); ++j)
        {
            const double step = shown[j + 1] - shown[j], next = shown[j + 2] - shown[j + 1];
            if (rate < 1.0)
                EXPECT_NEAR (next / step, 1.0 - rate, 1e-4) << N;
            else
                EXPECT_EQ (step, 0.0) << N << ": open after one frame";
        }
    }
}

// Grain g scales each bin by a factor drawn uniformly from [1 - g^3, 1 + g^3):
// against the same frames without grain, the factors over the whole spectrum
// reach both ends of that range and stay within it.
TEST (SpectralGrain, FactorsSpreadByTheCubeOfGrain)
{
    const long N = 1024;
    auto noise = [] (long i)
    {
        uint32_t h = uint32_t (i % N) * 2654435761u;
        h ^= h >> 15;
        h *= 2246822519u;
        h ^= h >> 13;
        return (double (h & 0xFFFF) / 65535.0 - 0.5) * 0.5;
    };
    const auto display = [&] (float g)
    {
        SeedRand (5u);
        Runner r (N);
        r.engine->setGlideProcessing (true);
        r.engine->setSpeedSeconds (0.0f);
        r.engine->setGrain (g);
        r.run (12, Signal (noise));
        std::vector<double> shown;
        for (long k = 0; k < N / 2; ++k)
            shown.push_back (shownMagnitude (*r.engine, k));
        return shown;
    };
    const auto plain = display (0.0f);
    const double loudest = *std::max_element (plain.begin(), plain.end());
    for (float g : { 0.5f, 0.8f, 1.0f })
    {
        const double spread = double (g) * g * g;
        const auto grained = display (g);
        double lowest = 10.0, highest = 0.0;
        for (long k = 1; k < N / 2; ++k)
            if (plain[size_t (k)] > 1e-3 * loudest)
            {
                const double factor = grained[size_t (k)] / plain[size_t (k)];
                lowest = std::min (lowest, factor);
                highest = std::max (highest, factor);
            }
        EXPECT_NEAR (lowest, 1.0 - spread, 0.02 * spread) << g;
        EXPECT_NEAR (highest, 1.0 + spread, 0.02 * spread) << g;
        EXPECT_LT (highest, 1.0 + spread) << g;
    }
}

// Grain draws one factor per bin from the framework's generator: Grain 0 does
// not depend on the seed, Grain 1 does, with factors below 2.
TEST (SpectralGrain, JitterFollowsTheGeneratorOnlyWhenGrainIsOn)
{
    const long N = 1024;
    for (float g : { 0.0f, 1.0f })
    {
        std::vector<float> outputs[2];
        for (uint32_t seed : { 1u, 2u })
        {
            SeedRand (seed);
            Runner r (N);
            r.engine->setGlideProcessing (true);
            r.engine->setSpeedSeconds (0.0f);
            r.engine->setGrain (g);
            r.run (30, sine (3000.0, 0.25));
            outputs[seed - 1] = r.out[0];
            EXPECT_LT (peakAbs (r.out[0], 4 * N), 2.0 * 0.25 * kDryGain * 1.5);
        }
        if (g == 0.0f)
            EXPECT_EQ (outputs[0], outputs[1]);
        else
            EXPECT_NE (outputs[0], outputs[1]);
    }
}

// -------------------------------------------------------------------- display

TEST (SpectralDisplay, MonoShowsChannelZeroAndStereoTheMean)
{
    const long N = 1024;
    const double b = binHz (N);
    for (int channels : { 1, 2 })
    {
        Runner r (N, channels);
        std::vector<float> shown (static_cast<size_t> (N));
        long count = 0;
        r.engine->readDisplaySpectrum (shown.data(), N, count);
        r.run (8, { sine (40.0 * b), sine (100.0 * b) });
        EXPECT_TRUE (r.engine->readDisplaySpectrum (shown.data(), N, count));
        EXPECT_FALSE (r.engine->readDisplaySpectrum (shown.data(), N, count));
        EXPECT_EQ (count, N / 2);
        EXPECT_EQ (shown[0], 0.0f);
        EXPECT_EQ (shown[81], 0.0f);
        const float left = shown[80], right = shown[200];
        EXPECT_GT (left, 1e3f);
        if (channels == 1)
            EXPECT_LT (right, 1e-6f * left);
        else
            EXPECT_NEAR (right / left, 1.0f, 0.02f);
    }
}

// ------------------------------------------------------------ configuration

TEST (SpectralConfiguration, AcceptsOnlyTheTenFrameSizes)
{
    SpectralProcessor engine (2);
    EXPECT_EQ (engine.getFrameSize(), 16384);
    for (long bad : { 0L, 128L, 300L, 262144L, -256L })
    {
        EXPECT_FALSE (engine.setFrameSize (bad));
        EXPECT_EQ (engine.getFrameSize(), 16384);
    }
    for (long M = 8; M <= 17; ++M)
    {
        EXPECT_TRUE (engine.setFrameSize (1L << M));
        EXPECT_EQ (engine.getFrameOrder(), M);
        EXPECT_EQ (engine.getHopSize(), (1L << M) / 4);
    }
    engine.setNumChannels (5);
    EXPECT_EQ (engine.getNumChannels(), 2);
    SpectralProcessor mono (1);
    mono.setNumChannels (2);
    EXPECT_EQ (mono.getNumChannels(), 1);
}

// ------------------------------------------------------------- hostile input

struct HostileCase
{
    const char* name;
    Signal signal;
    bool glide;
    float purity;
    int mode;
    float gain;
};

TEST (SpectralRobustness, NoNonFiniteOutputForSilentDenormalHugeOrBrokenInput)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const HostileCase cases[] = {
        { "silent", [] (long) { return 0.0; }, true, 1.0f, 3, 15.85f },
        { "denormal", [] (long i) { return (i & 1) ? 1e-40 : -3e-42; }, true, 0.5f, 3, 1.0f },
        { "huge", sine (700.0, 1e20), true, 1.0f, 3, 15.85f },
        { "huge dry", sine (700.0, 1e20), false, 0.0f, 0, 1.0f },
        { "beyond float", [] (long i) { return (i & 1) ? 3e38 : -3e38; }, true, 0.0f, 3, 15.85f },
        { "nan", [=] (long i) { return i % 97 == 5 ? nan : 0.1 * std::sin (double (i)); }, true, 0.3f, 3, 1.0f },
        { "inf", [=] (long i) { return i % 50 == 0 ? (i & 2 ? inf : -inf) : 0.0; }, false, 0.0f, 0, 1.0f },
    };
    for (const auto& c : cases)
    {
        Runner r (2048, 2);
        r.engine->setGlideProcessing (c.glide);
        r.engine->setSpeedSeconds (0.0f);
        r.engine->setPurity (c.purity);
        r.engine->setMode (c.mode);
        r.engine->setGain (c.gain);
        r.engine->setGrain (0.7f);
        r.run (20, c.signal);
        for (int ch = 0; ch < 2; ++ch)
            for (float v : r.out[size_t (ch)])
                ASSERT_TRUE (std::isfinite (v)) << c.name;
        std::vector<float> shown (2048);
        long count = 0;
        r.engine->readDisplaySpectrum (shown.data(), 2048, count);
        for (float v : shown)
            ASSERT_TRUE (std::isfinite (v)) << c.name;
        EXPECT_TRUE (std::isfinite (r.engine->getOnsetFlux())) << c.name;
        EXPECT_TRUE (std::isfinite (r.engine->getOnsetThreshold())) << c.name;

        // After the bad samples are gone, the engine sounds again.
        r.engine->setGlideProcessing (c.glide);
        r.run (12, sine (1000.0));
        EXPECT_GT (peakAbs (r.out[0], r.out[0].size() - 512), 0.02) << c.name;
    }
}

TEST (SpectralRobustness, NonFiniteParametersAreIgnored)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    Runner r (1024);
    r.engine->setMix (0.0f);
    for (float bad : { nan, inf, -inf })
    {
        r.engine->setMix (bad);
        r.engine->setGain (bad);
        r.engine->setPurity (bad);
        r.engine->setGrain (bad);
        r.engine->setShiftHz (bad);
        r.engine->setScaleRatio (bad);
        r.engine->setThresholdFactor (bad);
        r.engine->setSpeedSeconds (bad);
    }
    r.engine->setScaleRatio (-1.0f);
    r.run (12, sine (1000.0));
    EXPECT_LT (r.delayedError (0, 2048, kDryGain), 1e-4);
}

// ------------------------------------------------------------------ real time

TEST (SpectralRealTime, ProcessingAndSettersAllocateNothing)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting needs the interposed allocator";
    Runner r (4096, 2);
    r.engine->setGlideProcessing (true);
    r.engine->setMode (3);
    r.engine->setPurity (0.8f);
    r.engine->setGrain (0.5f);
    r.engine->setShiftHz (100.0f);
    r.engine->setScaleRatio (1.2f);

    const long H = r.hop();
    std::vector<float> a (static_cast<size_t> (H)), b (static_cast<size_t> (H));
    const float* in[2] = { a.data(), b.data() };
    float* out[2] = { a.data(), b.data() };
    std::vector<float> shown (4096);
    long count = 0;

    AllocationCounter::Scope scope;
    for (int f = 0; f < 40; ++f)
    {
        for (long i = 0; i < H; ++i)
            a[size_t (i)] = b[size_t (i)] = float (0.3 * std::sin (0.05 * double (f * H + i)));
        r.engine->setSpeedSeconds (0.01f * float (f % 5));
        r.engine->setFreeze (f % 7 == 3);
        r.engine->setMix (0.7f);
        if (f % 9 == 0)
            r.engine->triggerSnapshot();
        if (f == 20)
            r.engine->requestSilence();
        r.engine->processFrame (in, out);
        r.engine->readDisplaySpectrum (shown.data(), 4096, count);
    }
    EXPECT_EQ (scope.count(), 0);
}
} // namespace

namespace
{
// Parameters, triggers and the display readers run on other threads while a
// frame is processed; under ThreadSanitizer this shows every shared field is
// an atomic or a posted request.
TEST (SpectralConcurrency, SettersAndDisplayRunWhileFramesAreProcessed)
{
    Runner r (1024, 2);
    std::atomic<bool> done { false };
    std::thread controls (
        [&]
        {
            std::vector<float> shown (1024);
            long count = 0;
            for (int i = 0; ! done.load(); ++i)
            {
                r.engine->setGlideProcessing (i % 50 != 0);
                r.engine->setMode (i % 4);
                r.engine->setSpeedSeconds (0.01f * float (i % 7));
                r.engine->setPurity (float (i % 3) * 0.4f);
                r.engine->setGrain (float (i % 5) * 0.2f);
                r.engine->setShiftHz (float (i % 11) * 10.0f);
                r.engine->setScaleRatio (1.0f + float (i % 4) * 0.1f);
                r.engine->setFreeze (i % 13 == 0);
                if (i % 17 == 0)
                    r.engine->requestSilence();
                r.engine->triggerSnapshot();
                r.engine->readDisplaySpectrum (shown.data(), 1024, count);
                (void) r.engine->getOnsetFlux();
                (void) r.engine->getGlideProgress (1);
                (void) r.engine->getSnapshotCount();
            }
        });
    r.run (400, { sine (440.0), sine (550.0) });
    done.store (true);
    controls.join();
    for (const auto& channel : r.out)
        for (float v : channel)
            ASSERT_TRUE (std::isfinite (v));
}
} // namespace
} // namespace olv
