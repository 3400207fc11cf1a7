#include "quillane/effect/SpectralProcessor.h"

#include "framework/RandomGenerator.h"
#include "quillane/effect/RealFFT.h"
#include "tests/support/RenderFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace olv
{
// The engine against stored renders of its per-bin path from before that path
// was restructured for speed: the same seeded multi-hop render must give the
// same sound. The renders (tests/quillane/renders) were made by that path,
// built with the engine's flags, in two builds: an optimised one on an AVX2
// machine, whose wide copies fuse multiply-adds (<case>.render), and one that
// fuses none (<case>.unfused.render: the sanitizer trees at -O1, a machine
// without AVX2). The engine must match one of them. With
// OLV_WRITE_SPECTRAL_RENDERS set to a folder, the test writes the engine's
// renders there: for a change that is meant to change the sound, once it is
// heard to be right (write them in both builds).
// The transforms' rounding is part of the renders too: a faster FFT that
// rounds differently writes them again, once its own tests against a double
// DFT pass (the last such change moved one case by 5e-5 of its peak).
//
// Bound: 1e-5 of the reference's peak, per sample, less what storing may have
// moved a sample by (RenderFile::kResolution of the peak), so that the engine
// stays within the bound of the path itself. The engine keeps the operations,
// their order and which of its loops run in the wide build (where multiply-adds
// may fuse) as they were; the one exception is the purity's running local
// means, now eight double sums side by side instead of one, which agree with
// the single sum to about 1e-12 and so give the same float means but for a rare
// last bit. A looser bound would hide real changes: the phase vocoder carries a
// frequency's last bit into the phases of every later hop, so fusing the
// glide's multiply-adds alone already moves these renders by 1e-5 to 1e-4 of
// their peak (and so the two builds' renders differ by as much).
namespace
{
constexpr double kRate = 44100.0;
constexpr double kPi = 3.14159265358979323846;
constexpr double kBound = 1.0e-5;

juce::File renderFolder()
{
    return juce::File (OLV_SPECTRAL_RENDERS_DIR);
}

struct ReferenceCase
{
    std::string name;
    long N;
    int channels;
    long hops;
    bool glide;
    int mode;
    float speedSeconds, purity, grain, shiftHz, ratio, mix, gain;
    long silenceAt = -1; // hop at which silence is requested
    long freezeFrom = -1, freezeTo = -1; // hops with Freeze on
    long snapshotAt = -1; // hop at which a snapshot is triggered
};

// Partials, a partial that starts a third of the way in (an onset) and seeded
// noise; the second channel has its own.
std::vector<std::vector<float>> testInput (const ReferenceCase& rc)
{
    const long length = rc.hops * (rc.N / 4);
    std::vector<std::vector<float>> x (size_t (rc.channels), std::vector<float> (size_t (length)));
    std::mt19937 rng (unsigned (rc.N) + 7u);
    std::uniform_real_distribution<float> noise (-0.05f, 0.05f);
    for (int c = 0; c < rc.channels; ++c)
        for (long i = 0; i < length; ++i)
        {
            const double t = double (i) / kRate;
            double v = 0.3 * std::sin (2.0 * kPi * (440.0 + 110.0 * c) * t) + 0.15 * std::sin (2.0 * kPi * 1234.5 * t);
            if (i > length / 3)
                v += 0.25 * std::sin (2.0 * kPi * (2900.0 - 300.0 * c) * t);
            x[size_t (c)][size_t (i)] = float (v) + noise (rng);
        }
    return x;
}

template <typename Engine>
std::vector<std::vector<float>> render (const ReferenceCase& rc, const std::vector<std::vector<float>>& input)
{
    auto engine = std::make_unique<Engine> (rc.channels);
    engine->setSampleRates (kRate, kRate);
    engine->setNumChannels (rc.channels);
    EXPECT_TRUE (engine->setFrameSize (rc.N));
    engine->reset();
    engine->setGlideProcessing (rc.glide);
    engine->setMode (rc.mode);
    engine->setSpeedSeconds (rc.speedSeconds);
    engine->setPurity (rc.purity);
    engine->setGrain (rc.grain);
    engine->setShiftHz (rc.shiftHz);
    engine->setScaleRatio (rc.ratio);
    engine->setMix (rc.mix);
    engine->setGain (rc.gain);

    const long H = rc.N / 4;
    std::vector<std::vector<float>> out (size_t (rc.channels), std::vector<float> (input[0].size()));
    SeedRand (20261216u);
    for (long h = 0; h < rc.hops; ++h)
    {
        if (h == rc.silenceAt)
            engine->requestSilence();
        if (h == rc.snapshotAt)
            engine->triggerSnapshot();
        engine->setFreeze (h >= rc.freezeFrom && h < rc.freezeTo);
        const float* in[2];
        float* o[2];
        for (int c = 0; c < rc.channels; ++c)
        {
            in[c] = input[size_t (c)].data() + h * H;
            o[c] = out[size_t (c)].data() + h * H;
        }
        engine->processFrame (in, o);
    }
    return out;
}

class SpectralReference : public ::testing::TestWithParam<ReferenceCase>
{
protected:
    void SetUp() override
    {
        for (long M = SpectralProcessor::kMinOrder; M <= SpectralProcessor::kMaxOrder; ++M)
            ASSERT_EQ (fftInit (M), 0);
    }
};

// The largest difference of a channel from its stored render, as a fraction of
// the render's peak; -1 where the render has another shape. The peaks must say
// something.
std::vector<double> worstOf (const RenderFile::Render& expected, const std::vector<std::vector<float>>& actual)
{
    std::vector<double> worst (actual.size(), -1.0);
    if (expected.channels.size() != actual.size())
        return worst;
    for (size_t c = 0; c < actual.size(); ++c)
    {
        const auto& e = expected.channels[c];
        const auto& a = actual[c];
        if (e.size() != a.size())
            continue;
        double w = 0.0;
        for (size_t i = 0; i < e.size(); ++i)
            w = std::max (w, std::fabs (double (a[i]) - e[i]));
        EXPECT_GT (expected.peaks[c], 0.05) << "channel " << c << ": the render says nothing";
        worst[c] = w / double (expected.peaks[c]);
    }
    return worst;
}

TEST_P (SpectralReference, RenderMatchesItsStoredRender)
{
    const ReferenceCase& rc = GetParam();
    const auto actual = render<SpectralProcessor> (rc, testInput (rc));
    const auto written = juce::SystemStats::getEnvironmentVariable ("OLV_WRITE_SPECTRAL_RENDERS", {});
    if (written.isNotEmpty())
    {
        ASSERT_TRUE (RenderFile::write (juce::File (written).getChildFile (rc.name + ".render"), actual));
    }

    std::string report;
    for (const char* build : { "", ".unfused" })
    {
        const auto file = renderFolder().getChildFile (rc.name + build + ".render");
        RenderFile::Render expected;
        ASSERT_TRUE (RenderFile::read (file, expected)) << "no render at " << file.getFullPathName();
        const auto worst = worstOf (expected, actual);
        bool within = true;
        for (double w : worst)
            within = within && w >= 0.0 && w <= kBound - RenderFile::kResolution;
        if (within)
            return;
        report += std::string (file.getFileName().toRawUTF8()) + ": worst of peak";
        for (double w : worst)
            report += " " + std::to_string (w);
        report += "\n";
    }
    ADD_FAILURE() << "the render matches neither stored render within " << kBound << " of its peak\n" << report;
}

// Glide on in every case but the last; between them: periodic snapshots with
// glides in between and every hop a snapshot, purity at the mean-chain edges
// of small and large frames, jitter, scale up (bins spread) and down (bins
// collide), silence, freeze, triggered and onset-detected snapshots, mono.
INSTANTIATE_TEST_SUITE_P (
    Cases, SpectralReference,
    ::testing::Values (
        ReferenceCase { "Stereo4096Periodic", 4096, 2, 48, true, 0, 0.25f, 0.6f, 0.4f, 150.0f, 1.12f, 0.8f, 1.2f, 26,
                        32, 36 },
        ReferenceCase { "Mono16384Compressed", 16384, 1, 16, true, 0, 0.1f, 1.0f, 1.0f, -80.0f, 0.7f, 1.0f, 1.0f },
        ReferenceCase { "Stereo256Small", 256, 2, 64, true, 0, 0.02f, 0.3f, 0.2f, 40.0f, 1.5f, 0.6f, 0.9f },
        ReferenceCase { "Stereo131072EveryHop", 131072, 2, 8, true, 0, 0.5f, 0.5f, 0.3f, 120.0f, 1.12f, 1.0f, 1.0f },
        ReferenceCase { "Stereo8192Auto", 8192, 2, 40, true, 3, 0.3f, 0.2f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f, -1, -1, -1,
                        10 },
        ReferenceCase { "Stereo2048GlideOff", 2048, 2, 30, false, 0, 0.5f, 0.5f, 0.5f, 100.0f, 1.2f, 0.5f, 1.0f }),
    [] (const ::testing::TestParamInfo<ReferenceCase>& info) { return info.param.name; });
} // namespace
} // namespace olv
