#include "quillane/effect/SpectralRemap.h"

#include "framework/RandomGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace olv
{
namespace
{
constexpr int kBins = 16;

struct Spectrum
{
    std::vector<float> mag = std::vector<float> (kBins, 0.0f);
    std::vector<float> freq = std::vector<float> (kBins, 0.0f);
    std::vector<float> mask = std::vector<float> (kBins, 1.0f);
    std::vector<float> phase = std::vector<float> (kBins, 0.0f);
    std::vector<float> synthMag = std::vector<float> (kBins, 0.0f);
    std::vector<float> synthFreq = std::vector<float> (kBins, 0.0f);
    std::vector<float> synthPhase = std::vector<float> (kBins, 0.0f);

    Spectrum()
    {
        for (int k = 0; k < kBins; ++k)
        {
            freq[(size_t) k] = 100.0f * (float) k;
            phase[(size_t) k] = (float) k; // tells which bin a target took
        }
    }

    void remap (const SpectralRemap& how)
    {
        how.apply (kBins, mag.data(), freq.data(), mask.data(), phase.data(), synthMag.data(), synthFreq.data(),
                   synthPhase.data());
    }
};
} // namespace

// At half the frequency bins 5 and 6 both land on bin 3. The later bin wins when
// its own magnitude is at least what is stored there (the earlier bin's, after its
// purity mask).
TEST (SpectralRemapRule, OfBinsLandingTogetherALaterOneOfAtLeastTheStoredMagnitudeWins)
{
    struct Case
    {
        const char* what;
        float mag5, mask5, mag6;
        int winner;
    };
    const Case cases[] = {
        { "equal magnitudes", 1.0f, 1.0f, 1.0f, 6 },
        { "later louder", 1.0f, 1.0f, 2.0f, 6 },
        { "later quieter", 2.0f, 1.0f, 1.0f, 5 },
        { "later quieter than the first, not than its masked value", 1.0f, 0.5f, 0.8f, 6 },
    };
    for (const auto& c : cases)
    {
        Spectrum s;
        s.mag[5] = c.mag5;
        s.mask[5] = c.mask5;
        s.mag[6] = c.mag6;
        SpectralRemap how;
        how.ratio = 0.5f;
        how.binHz = 10.0f;
        s.remap (how);

        EXPECT_EQ (s.synthPhase[3], (float) c.winner) << c.what;
        EXPECT_EQ (s.synthFreq[3], 50.0f * (float) c.winner) << c.what;
        EXPECT_EQ (s.synthMag[3], c.winner == 5 ? c.mag5 * c.mask5 : c.mag6) << c.what;
    }
}

// The rows come in holding an earlier frame's values: every bin that nothing
// lands on comes out silent, between the landings (scale up), above the last
// one and below the first (shift up); the phases stay where nothing lands.
TEST (SpectralRemapRule, BinsNothingLandsOnComeOutSilent)
{
    Spectrum s;
    for (int k = 0; k < kBins; ++k)
    {
        s.mag[(size_t) k] = 1.0f;
        s.synthMag[(size_t) k] = 7.0f;
        s.synthFreq[(size_t) k] = 7.0f;
        s.synthPhase[(size_t) k] = -1.0f;
    }
    SpectralRemap how;
    how.ratio = 2.0f;
    how.shiftHz = 20.0f; // two bins
    how.binHz = 10.0f;
    s.remap (how);

    for (int t = 0; t < kBins; ++t)
    {
        // Bin k lands on 2k + 2 for k = 1 ... 6.
        const bool landed = t >= 4 && t % 2 == 0;
        EXPECT_EQ (s.synthMag[(size_t) t], landed ? 1.0f : 0.0f) << t;
        EXPECT_EQ (s.synthFreq[(size_t) t], landed ? 100.0f * (float) (t / 2 - 1) * 2.0f + 20.0f : 0.0f) << t;
        EXPECT_EQ (s.synthPhase[(size_t) t], landed ? (float) (t / 2 - 1) : -1.0f) << t;
    }
}

// Every bin draws its factor, landing or not: bin k's factor is the k-th draw.
TEST (SpectralRemapRule, EachBinTakesItsOwnDrawAsAFactor)
{
    SeedRand (31u);
    std::vector<float> draws;
    for (int k = 1; k < kBins; ++k)
        draws.push_back (Rand());

    Spectrum s;
    for (int k = 1; k < kBins; ++k)
        s.mag[(size_t) k] = 1.0f;
    SpectralRemap how;
    how.binHz = 10.0f;
    how.shiftHz = -20.0f; // bin k lands on k - 2; bin 1 (at -0.5) on bin 0 as well
    how.jitter = 0.6f;
    SeedRand (31u);
    s.remap (how);

    const auto rhoOf = [&] (int k) { return (draws[(size_t) k - 1] - 0.5f) * 0.6f + 1.0f; };
    // Bin 1 is stored with its factor: bin 2, of the same magnitude, replaces it
    // only when that factor is at most 1.
    EXPECT_FLOAT_EQ (s.synthMag[0], rhoOf (1) <= 1.0f ? rhoOf (2) : rhoOf (1));
    for (int k = 3; k < kBins; ++k)
    {
        const float rho = rhoOf (k);
        EXPECT_FLOAT_EQ (s.synthMag[(size_t) k - 2], rho) << k;
        EXPECT_FLOAT_EQ (s.synthFreq[(size_t) k - 2], (100.0f * (float) k - 20.0f) * rho) << k;
    }
}
// The synthesis takes up the targets a step reports as done while the pass goes
// on. Over several chunks of bins, scaling up and down and shifting so that the
// first or the last bins land outside the row: what a step reports as done
// never changes afterwards, the steps end with the pass, which draws once per
// bin to the last (also when the last bins land beyond the row), and the result
// is apply's.
TEST (SpectralRemapRule, StepsReportOnlyFinishedTargetsAndDrawForEveryBin)
{
    constexpr int bins = 1500;
    struct Case
    {
        float ratio, shiftHz;
    };
    const Case cases[] = { { 1.12f, 1200.0f }, { 2.0f, 0.0f },     { 0.7f, -800.0f },
                           { 1.0f, -3000.0f }, { 1.0f, 40000.0f }, { 0.001f, 5.0f } };
    for (const auto& c : cases)
    {
        std::vector<float> mag (bins), freq (bins), mask (bins, 1.0f), phase (bins);
        for (int k = 0; k < bins; ++k)
        {
            mag[size_t (k)] = 1.0f + float ((k * 37) % 11);
            freq[size_t (k)] = 10.0f * float (k);
            phase[size_t (k)] = float (k);
        }
        SpectralRemap how;
        how.ratio = c.ratio;
        how.shiftHz = c.shiftHz;
        how.binHz = 10.0f;
        how.jitter = 0.5f;
        const std::string what = std::to_string (c.ratio) + " " + std::to_string (c.shiftHz);

        SeedRand (5u);
        for (int k = 1; k < bins; ++k)
            Rand();
        const float nextDraw = Rand();

        std::vector<float> wholeMag (bins, 3.0f), wholeFreq (bins, 3.0f), wholePhase (bins, 3.0f);
        SeedRand (5u);
        how.apply (bins, mag.data(), freq.data(), mask.data(), phase.data(), wholeMag.data(), wholeFreq.data(),
                   wholePhase.data());
        EXPECT_EQ (Rand(), nextDraw) << what;

        std::vector<float> synthMag (bins, 3.0f), synthFreq (bins, 3.0f), synthPhase (bins, 3.0f);
        std::vector<std::vector<float>> reported;
        SeedRand (5u);
        SpectralRemap::Pass pass;
        int landed = 0, steps = 0;
        while (landed < bins && steps++ < bins)
        {
            landed = how.step (pass, bins, mag.data(), freq.data(), mask.data(), phase.data(), synthMag.data(),
                               synthFreq.data(), synthPhase.data());
            std::vector<float> done (synthMag.begin(), synthMag.begin() + landed);
            done.insert (done.end(), synthFreq.begin(), synthFreq.begin() + landed);
            done.insert (done.end(), synthPhase.begin(), synthPhase.begin() + landed);
            reported.push_back (done);
        }
        EXPECT_EQ (Rand(), nextDraw) << what;
        EXPECT_EQ (synthMag, wholeMag) << what;
        EXPECT_EQ (synthFreq, wholeFreq) << what;
        EXPECT_EQ (synthPhase, wholePhase) << what;
        for (const auto& done : reported)
        {
            const size_t n = done.size() / 3;
            EXPECT_TRUE (std::equal (done.begin(), done.begin() + long (n), synthMag.begin())) << what;
            EXPECT_TRUE (std::equal (done.begin() + long (n), done.begin() + long (2 * n), synthFreq.begin())) << what;
            EXPECT_TRUE (std::equal (done.begin() + long (2 * n), done.end(), synthPhase.begin())) << what;
        }
    }
}
} // namespace olv
