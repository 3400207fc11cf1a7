// The grain mix, in whichever copy this process runs (AVX-512, AVX2 under
// OLV_SIMD=avx2, the baseline under OLV_SIMD=baseline), against the sum it
// stands for worked out in double: every grain and speaker count around the
// passes of six speakers, lengths around the vector widths, settled and gliding
// gains mixed, with and without an output gain.

#include "nuvolet/engine/GrainMixer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace olv
{
namespace
{
constexpr int kLength = GrainMixer::kMaxLength;
// The three spare samples after a full-length row keep the guard check at index n inside that row
// even when n equals kLength; with a stride of kLength it would read the next speaker's first
// sample.
constexpr size_t kStride = kLength + 3; // rows further apart than a slice
// At most 100 grains of samples within -1 to 1 and gains within 0 to 1 are summed, so no mix can
// come near this value.
constexpr float kUntouched = 1234.5f;

// Owns the signals and gains of one case; mixed holds only raw pointers into them, so the inner
// vectors must not be resized once the constructor has filled it.
struct Grains
{
    Grains (int count, int speakers, std::mt19937& rng)
        : signals ((size_t) count, std::vector<float> (kLength))
        , targets ((size_t) count, std::vector<float> ((size_t) speakers))
        , smoothed ((size_t) count, std::vector<float> ((size_t) speakers))
    {
        std::uniform_real_distribution<float> sample (-1.0f, 1.0f), gain (0.0f, 1.0f);
        for (int j = 0; j < count; ++j)
        {
            for (float& x : signals[(size_t) j])
                x = sample (rng);
            // A third settled, a third gliding on every speaker, a third on some.
            for (int s = 0; s < speakers; ++s)
            {
                const float target = gain (rng);
                targets[(size_t) j][(size_t) s] = target;
                // With 7 speakers, grain 0 is settled throughout, grain 1 glides on all, and grain
                // 2 glides on speakers 0, 2, 4 and 6.
                const bool glides = j % 3 == 1 || (j % 3 == 2 && s % 2 == 0);
                smoothed[(size_t) j][(size_t) s] = glides ? gain (rng) : target;
            }
            // One gain that was never finite starts at its target.
            if (j == 4)
                smoothed[(size_t) j][0] = std::numeric_limits<float>::quiet_NaN();
            mixed.push_back ({ signals[(size_t) j].data(), targets[(size_t) j].data(), smoothed[(size_t) j].data() });
        }
    }

    std::vector<std::vector<float>> signals, targets, smoothed;
    std::vector<GrainMixer::Grain> mixed;
};
} // namespace

TEST (GrainMixer, EveryCopyGivesTheSumOfItsGrainsOnEverySpeaker)
{
    GrainMixer mixer;
    std::mt19937 rng (11);
    std::vector<float> gain (kLength);
    for (int t = 0; t < kLength; ++t)
        gain[(size_t) t] = 0.5f + 0.5f * std::sin (0.01f * (float) t);

    int cases = 0;
    // With no grains the rows must still be written: sum and size are 0, so the limit below allows
    // an error of only 1e-9 and a left-over kUntouched fails.
    for (const int count : { 0, 1, 3, 50, 100 })
        for (const int speakers : { 1, 5, 6, 7, 13 })
            for (const int n : { 1, 7, 8, 15, 16, 17, 31, 32, 33, 47, 100, 512, 1024 })
                for (const bool withGain : { false, true })
                {
                    SCOPED_TRACE (testing::Message() << count << " grains, " << speakers << " speakers, n " << n
                                                     << (withGain ? ", gain" : ""));
                    Grains g (count, speakers, rng);
                    // The mix overwrites the smoothed gains, so the starting values are kept here.
                    // Only the vectors are independent: the pointers in before.mixed still lead
                    // into g.
                    const Grains before = g;
                    std::vector<float> rows ((size_t) speakers * kStride, kUntouched);
                    mixer.mix (g.mixed.data(), count, withGain ? gain.data() : nullptr, speakers, rows.data(), kStride,
                               n);

                    for (int s = 0; s < speakers; ++s)
                    {
                        double worst = 0.0;
                        for (int t = 0; t < n; ++t)
                        {
                            double sum = 0.0, size = 0.0;
                            for (int j = 0; j < count; ++j)
                            {
                                const double goal = before.targets[(size_t) j][(size_t) s];
                                const float c0 = before.smoothed[(size_t) j][(size_t) s];
                                const double start = std::isfinite (c0) ? c0 : goal;
                                // The glide has already taken one step at sample 0, hence t + 1.
                                // From 0.8 towards 0.2, a glide of 0.5 gives 0.2 + 0.6 * 0.5 =
                                // 0.5; a settled gain stays at its goal.
                                const double c = goal + (start - goal) * mixer.glide (t + 1);
                                const double term = c * before.signals[(size_t) j][(size_t) t];
                                sum += term;
                                size += std::abs (term);
                            }
                            if (withGain)
                            {
                                sum *= gain[(size_t) t];
                                size *= gain[(size_t) t];
                            }
                            const double error = std::abs (rows[(size_t) s * kStride + (size_t) t] - sum);
                            // The error is measured against the summed magnitudes, not the sum:
                            // terms of 0.5 and -0.5 cancel to 0 but still allow about 1e-6. The
                            // 1e-3 keeps the division sound when everything is silent.
                            worst = std::max (worst, error / (size + 1e-3));
                        }
                        EXPECT_LT (worst, 1e-6) << "speaker " << s;
                        EXPECT_EQ (rows[(size_t) s * kStride + (size_t) n], kUntouched) << "speaker " << s;
                        for (int j = 0; j < count; ++j)
                        {
                            const float goal = before.targets[(size_t) j][(size_t) s];
                            const float c0 = before.smoothed[(size_t) j][(size_t) s];
                            const float start = std::isfinite (c0) ? c0 : goal;
                            // The gain left behind must be the one used at the last sample, n - 1,
                            // so a following slice can carry on from it; the NaN start must have
                            // become its target.
                            EXPECT_NEAR (g.smoothed[(size_t) j][(size_t) s], goal + (start - goal) * mixer.glide (n),
                                         1e-7f)
                                << "grain " << j << " speaker " << s;
                        }
                    }
                    ++cases;
                }
    EXPECT_EQ (cases, 5 * 5 * 13 * 2);
}
} // namespace olv
