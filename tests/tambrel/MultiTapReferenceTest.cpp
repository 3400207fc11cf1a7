// The block engine against stored renders of its sample-by-sample reference.
//
// Where no random draw is involved (every tap settled on its base, Random 0)
// the engine renders what the reference rendered, sample for sample, over every
// routing, with feedback, gliding gain and mix and any block length. Where taps
// are re-drawn at random, the renders are the same in distribution: re-draw
// rate, the offsets of the echo times, and the level. The block engine also
// makes no draw that cannot change anything.
//
// The reference was the engine's processing as it was before it worked in
// blocks: one re-draw step per sample (drawing a tap every idle sample), one
// pass over the taps per sample. It is tests/tambrel/ReferenceMultiTapEngine.cpp
// as of commit e5d1e8e, where this test still compared the engine with it
// live, every case 30000 samples long. It made the renders and the re-draw
// statistics in tests/tambrel/renders once, in the optimised build (with
// OLV_SIMD=baseline the same bytes); the commit that added them, 821a316,
// removed it, and the code that had it write them was never committed. What
// the tree holds: this test with OLV_WRITE_MULTITAP_RENDERS set to a folder
// writes the engine's renders (not the statistics), for a change that is meant
// to change the sound, once it is heard to be right. The comparison is exact
// in every build: the wide and the baseline copy of the tap sum add in the
// same order and fuse no multiply-add.

#include "framework/RandomGenerator.h"
#include "tambrel/MultiTapEngine.h"
#include "tests/support/RenderFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <memory>
#include <vector>

namespace olv
{
namespace
{
constexpr int kLineSamples = MultiTapEngine::kLineLength;

juce::File renderFolder()
{
    return juce::File (OLV_MULTITAP_RENDERS_DIR);
}

struct BitExactCase
{
    const char* name;
    size_t length;
    int inputs, outputs, taps;
    float first, last, delayFactor, ampFactor;
    float stereo, feedback;
    int block;
};

// An engine given the layout and parameters the reference was given.
struct EngineRig
{
    std::unique_ptr<MultiTapEngine> engine = std::make_unique<MultiTapEngine>();
    int inputs, outputs;

    EngineRig (int in, int out, int taps, float first, float last, float delayFactor, float ampFactor)
        : inputs (in)
        , outputs (out)
    {
        engine->setChannelCounts (in, out);
        engine->setTapCount (taps);
        engine->setDelayDistribution (delayFactor);
        engine->setAmplitudeDistribution (ampFactor);
        engine->setDelayRange (first, last);
    }

    // The pans are drawn from this seed, as the reference's were.
    void setStereo (float stereo, uint32_t seed)
    {
        SeedRand (seed);
        engine->setStereo (stereo);
    }
    void setRandom (float spread, int64_t period)
    {
        engine->setRandomSpread (spread);
        engine->setRedrawPeriod (period);
    }
    void setLevels (float feedback, float gain, float mix)
    {
        engine->setFeedback (feedback);
        engine->setGain (gain);
        engine->setMix (mix);
    }
};

// Channel buffers for one render, processed in place in blocks.
struct BlockRender
{
    std::vector<std::vector<float>> out;
    template <typename Process>
    BlockRender (int inputs, int outputs, const std::vector<std::vector<float>>& in, size_t length, int block,
                 Process&& process)
        : out (static_cast<size_t> (outputs), std::vector<float> (length))
    {
        const int width = std::max (inputs, outputs);
        std::vector<std::vector<float>> channels (static_cast<size_t> (width),
                                                  std::vector<float> (static_cast<size_t> (block)));
        std::vector<float*> ptrs (static_cast<size_t> (width));
        for (size_t start = 0; start < length; start += size_t (block))
        {
            const int n = int (std::min (size_t (block), length - start));
            for (int c = 0; c < width; ++c)
            {
                for (int i = 0; i < n; ++i)
                    channels[size_t (c)][size_t (i)] = c < int (in.size()) ? in[size_t (c)][start + size_t (i)] : 0.0f;
                ptrs[size_t (c)] = channels[size_t (c)].data();
            }
            process (ptrs.data(), n, start);
            for (int c = 0; c < outputs; ++c)
                std::copy_n (channels[size_t (c)].begin(), n, out[size_t (c)].begin() + long (start));
        }
    }
};

BlockRender RenderEngine (EngineRig& p, const std::vector<std::vector<float>>& in, size_t length, int block)
{
    return BlockRender (p.inputs, p.outputs, in, length, block,
                        [&] (float* const* ch, int n, size_t) { p.engine->process (ch, p.inputs, ch, p.outputs, n); });
}

std::vector<std::vector<float>> NoiseRows (int channels, size_t length, uint32_t seed)
{
    SeedRand (seed);
    std::vector<std::vector<float>> v (static_cast<size_t> (channels), std::vector<float> (length));
    for (auto& ch : v)
        for (float& x : ch)
            x = RandC();
    return v;
}

double MeanPower (const BlockRender& r)
{
    double sum = 0.0;
    size_t count = 0;
    for (const auto& ch : r.out)
        for (float x : ch)
        {
            sum += double (x) * x;
            ++count;
        }
    return sum / double (count);
}

// How many draws the calling thread's stream has made since SeedRand (seed),
// found by replaying a fresh stream of that seed (up to `most`).
long DrawsSince (uint32_t seed, long most)
{
    const float next = Rand();
    const float afterNext = Rand();
    SeedRand (seed);
    float previous = Rand();
    for (long k = 1; k <= most; ++k)
    {
        const float x = Rand();
        if (previous == next && x == afterNext)
            return k - 1;
        previous = x;
    }
    return -1;
}
} // namespace

TEST (MultiTapReference, WithoutRandomDrawsTheBlockEngineRendersTheReferenceSampleForSample)
{
    // Each as long as the engine was compared with the live reference: 30000
    // samples, past the glides of the wet gain (about 9000) and the mix (about
    // 17000).
    const BitExactCase cases[] = {
        // name, length, in, out, taps, first, last, delay curve, amp curve, stereo, feedback, block
        // No feedback.
        { "Mono2", 30000, 1, 2, 16, 0.01f, 0.2f, 1.0f, 0.9f, 1.0f, 0.0f, 512 },
        // Feedback: chunks up to the nearest tap.
        { "Mono2Feedback", 30000, 1, 2, 16, 0.01f, 0.2f, 1.0f, 0.9f, 1.0f, 0.6f, 512 },
        // A tap at delay 0: sample by sample; then without feedback.
        { "Mono2TapAtZeroFeedback", 30000, 1, 2, 16, 0.0f, 0.05f, 1.3f, 1.1f, 1.0f, 0.6f, 256 },
        { "Mono2TapAtZero", 30000, 1, 2, 16, 0.0f, 0.05f, 1.3f, 1.1f, 1.0f, 0.0f, 100 },
        // Delays of 2 to 524 samples.
        { "Mono2ShortDelays", 30000, 1, 2, 128, 0.0001f, 0.002f, 1.0f, 0.98f, 1.0f, 0.9f, 64 },
        { "Stereo2", 30000, 2, 2, 30, 0.005f, 0.9f, 0.7f, 1.0f, 0.8f, 0.4f, 37 },
        { "Mono1", 30000, 1, 1, 6, 0.02f, 0.3f, 1.0f, 1.0f, 1.0f, 0.5f, 128 },
        { "Mono3", 30000, 1, 3, 6, 0.02f, 0.3f, 1.0f, 1.0f, 1.0f, 0.0f, 128 },
        { "Mono4", 30000, 1, 4, 24, 0.001f, 0.3f, 2.0f, 0.5f, 1.0f, 0.7f, 1000 },
        { "Stereo4SampleBlocks", 30000, 2, 4, 24, 0.001f, 0.3f, 0.5f, 2.0f, 1.0f, 0.7f, 1 },
        { "Mono5", 30000, 1, 5, 40, 0.003f, 0.6f, 1.0f, 1.0f, 1.0f, 0.3f, 2 },
        // Pieces of 2048.
        { "Stereo5LongBlocks", 30000, 2, 5, 40, 0.003f, 0.6f, 1.0f, 1.0f, 1.0f, 0.0f, 3000 },
        { "Mono6", 30000, 1, 6, 64, 0.002f, 0.5f, 1.1f, 0.95f, 1.0f, 0.5f, 512 },
        { "Stereo6", 30000, 2, 6, 64, 0.002f, 0.5f, 1.1f, 0.95f, 1.0f, 0.5f, 480 },
        // The whole line, wrapping.
        { "Mono8WholeLine", 30000, 1, 8, 128, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 0.9f, 512 },
        { "Stereo8", 30000, 2, 8, 128, 0.01f, 0.8f, 1.2f, 0.98f, 1.0f, 0.5f, 333 },
    };
    const auto written = juce::SystemStats::getEnvironmentVariable ("OLV_WRITE_MULTITAP_RENDERS", {});
    for (const BitExactCase& s : cases)
    {
        SCOPED_TRACE (testing::Message() << s.name << ": " << s.inputs << " in, " << s.outputs << " out, " << s.taps
                                         << " taps, first " << s.first << ", feedback " << s.feedback << ", blocks of "
                                         << s.block);
        EngineRig p (s.inputs, s.outputs, s.taps, s.first, s.last, s.delayFactor, s.ampFactor);
        // Settle in silence, centred: every tap reaches its base, and the engine
        // ends in the state the reference ended in, whichever order their taps
        // came in.
        p.setStereo (0.0f, 3);
        p.setRandom (0.0f, 265);
        p.setLevels (0.0f, 1.0f, 1.0f);
        const size_t settle = 60000;
        RenderEngine (p, {}, settle, 256);
        float positions[MultiTapEngine::kMaxTaps], amplitudes[MultiTapEngine::kMaxTaps];
        p.engine->getFrequencesDelay (positions, amplitudes);
        for (int k = 0; k < s.taps; ++k)
            ASSERT_EQ (positions[k], float (double (p.engine->getBaseDelay (k)) / kLineSamples)) << "tap " << k;

        // Then pans drawn alike, feedback, and gain and mix gliding.
        p.setStereo (s.stereo, 11);
        p.setLevels (s.feedback, 1.5f, 0.7f);
        const size_t length = s.length;
        const auto in = NoiseRows (s.inputs, length, 17);
        const BlockRender a = RenderEngine (p, in, length, s.block);
        const juce::String fileName = juce::String (s.name) + ".render";
        if (written.isNotEmpty())
        {
            ASSERT_TRUE (RenderFile::writeExact (juce::File (written).getChildFile (fileName), a.out));
        }
        RenderFile::Render b;
        ASSERT_TRUE (RenderFile::read (renderFolder().getChildFile (fileName), b)) << "no render " << fileName;
        ASSERT_TRUE (b.exact);
        ASSERT_EQ (b.channels.size(), size_t (s.outputs));
        for (int c = 0; c < s.outputs; ++c)
        {
            const auto& expected = b.channels[size_t (c)];
            ASSERT_EQ (expected.size(), length);
            size_t firstDifference = length;
            for (size_t i = 0; i < length && firstDifference == length; ++i)
                if (! (double (a.out[size_t (c)][i]) == expected[i]))
                    firstDifference = i;
            ASSERT_EQ (firstDifference, length)
                << "channel " << c << ", sample " << firstDifference << ": " << a.out[size_t (c)][firstDifference]
                << " against " << float (expected[std::min (firstDifference, length - 1)]);
        }
        EXPECT_GT (MeanPower (a), 1e-4); // the wet signal is there
    }
}

TEST (MultiTapReference, RandomRedrawsMatchTheReferenceInDistribution)
{
    struct Case
    {
        int inputs, outputs, taps;
        float spread;
        int64_t period;
        float feedback;
    };
    const Case cases[] = {
        { 1, 2, 16, 4800.0f, 265, 0.0f },
        { 1, 2, 16, 4800.0f, 265, 0.5f },
        { 2, 8, 128, 20000.0f, 1000, 0.3f },
        { 1, 2, 8, 100.0f, 0, 0.0f }, // a re-draw as soon as the last one ends
    };
    // The reference's statistics of each case, in the order of the cases.
    const juce::var stored = juce::JSON::parse (renderFolder().getChildFile ("Redraws.json"));
    ASSERT_TRUE (stored.isArray());
    ASSERT_EQ (stored.size(), int (std::size (cases)));
    for (const Case& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.inputs << " in, " << c.outputs << " out, " << c.taps << " taps, spread "
                                         << c.spread << ", period " << c.period);
        EngineRig p (c.inputs, c.outputs, c.taps, 0.01f, 0.3f, 1.1f, 0.95f);
        p.setStereo (1.0f, 5);
        p.setRandom (c.spread, c.period);
        p.setLevels (c.feedback, 1.0f, 1.0f);
        const size_t length = 10 * 48000;
        const auto in = NoiseRows (c.inputs, length, 23);

        // Re-draws seen as changes of the current delays, polled every block,
        // and the offsets from the base they were drawn at.
        struct Stats
        {
            long redraws = 0;
            double offsetSum = 0.0, offsetSquares = 0.0;
            std::vector<int64_t> last = std::vector<int64_t> (MultiTapEngine::kMaxTaps, -1);
            std::vector<long> perTap = std::vector<long> (MultiTapEngine::kMaxTaps, 0);
            void see (int tap, int64_t delay, int64_t base)
            {
                if (delay == last[size_t (tap)])
                    return;
                if (last[size_t (tap)] >= 0)
                {
                    ++redraws;
                    ++perTap[size_t (tap)];
                    const double offset = double (delay - base);
                    offsetSum += offset;
                    offsetSquares += offset * offset;
                }
                last[size_t (tap)] = delay;
            }
        } engineStats, referenceStats;
        // Polled every block; blocks of 21 samples give fades of 20 steps of
        // 0.05, as in any block of 21 samples or more.
        const int poll = 21;
        SeedRand (41);
        const BlockRender a =
            BlockRender (c.inputs, c.outputs, in, length, poll,
                         [&] (float* const* ch, int n, size_t)
                         {
                             p.engine->process (ch, c.inputs, ch, c.outputs, n);
                             float positions[MultiTapEngine::kMaxTaps], amplitudes[MultiTapEngine::kMaxTaps];
                             p.engine->getFrequencesDelay (positions, amplitudes);
                             for (int k = 0; k < c.taps; ++k)
                                 engineStats.see (k, int64_t (std::lround (double (positions[k]) * kLineSamples)),
                                                  p.engine->getBaseDelay (k));
                         });
        // The reference's, seen the same way over the same render.
        const juce::var& storedCase = stored[int (&c - cases)];
        const juce::Array<juce::var>* perTap = storedCase["perTap"].getArray();
        ASSERT_TRUE (perTap != nullptr);
        ASSERT_EQ (perTap->size(), c.taps);
        referenceStats.redraws = long (juce::int64 (storedCase["redraws"]));
        for (int k = 0; k < c.taps; ++k)
            referenceStats.perTap[size_t (k)] = long (juce::int64 ((*perTap)[k]));
        referenceStats.offsetSum = double (storedCase["offsetSum"]);
        referenceStats.offsetSquares = double (storedCase["offsetSquares"]);
        const double referencePower = double (storedCase["meanPower"]);
        ASSERT_GT (referenceStats.redraws, 0);
        ASSERT_GT (referencePower, 0.0);

        // One re-draw every period + 42 samples or so (the countdown's last
        // sample, about 20 fading out and 20 in); the first re-draws bring the
        // taps in, and a tap may be drawn again with the offset it had.
        const double expected = double (length) / double (c.period + 42);
        EXPECT_NEAR (double (engineStats.redraws), double (referenceStats.redraws), 0.02 * expected);
        EXPECT_NEAR (double (engineStats.redraws), expected, 0.03 * expected + c.taps);
        // Offsets uniform on [0, spread): mean spread / 2, deviation spread / sqrt 12,
        // each within four standard errors.
        for (const Stats* s : { &engineStats, &referenceStats })
        {
            const double n = double (s->redraws);
            const double mean = s->offsetSum / n;
            const double deviation = std::sqrt (s->offsetSquares / n - mean * mean);
            EXPECT_NEAR (mean, c.spread / 2.0, 4.0 * c.spread / std::sqrt (12.0 * n));
            EXPECT_NEAR (deviation, c.spread / std::sqrt (12.0), 4.0 * c.spread / std::sqrt (12.0 * n));
        }
        // Which taps are re-drawn: each about as often as in the reference (two
        // counts of rare events, within six deviations of their difference), and
        // the tap drawn uniformly over the taps (chi-square within six of its
        // deviations of its mean, taps - 1).
        for (int k = 0; k < c.taps; ++k)
        {
            const double e = double (engineStats.perTap[size_t (k)]), r = double (referenceStats.perTap[size_t (k)]);
            EXPECT_NEAR (e, r, 6.0 * std::sqrt (e + r) + 2.0) << "re-draws of tap " << k;
        }
        for (const Stats* s : { &engineStats, &referenceStats })
        {
            const double mean = double (s->redraws) / double (c.taps);
            double chiSquare = 0.0;
            for (int k = 0; k < c.taps; ++k)
                chiSquare += (double (s->perTap[size_t (k)]) - mean) * (double (s->perTap[size_t (k)]) - mean) / mean;
            const double freedom = double (c.taps - 1);
            EXPECT_LT (chiSquare, freedom + 6.0 * std::sqrt (2.0 * freedom))
                << (s == &engineStats ? "engine" : "reference") << ": re-drawn taps not uniform";
        }
        // Level over ten seconds of noise: the pans and offsets differ, the
        // power not by more than 0.5 dB.
        EXPECT_NEAR (10.0 * std::log10 (MeanPower (a) / referencePower), 0.0, 0.5);
    }
}

TEST (MultiTapReference, NoDrawWhereItCannotChangeAnything)
{
    // Settled taps, Random off: nothing to draw. Random on: per re-draw the tap,
    // its offset and its pan (mono input), and no draw between re-draws.
    for (const float spread : { 0.0f, 1000.0f })
    {
        SCOPED_TRACE (testing::Message() << "spread " << spread);
        EngineRig p (1, 2, 16, 0.01f, 0.2f, 1.0f, 1.0f);
        p.setStereo (1.0f, 2);
        p.setRandom (0.0f, 265);
        p.setLevels (0.3f, 1.0f, 0.5f);
        RenderEngine (p, {}, 60000, 512); // every tap on its base
        p.engine->setRandomSpread (spread);
        const auto in = NoiseRows (1, 48000, 4);

        long redraws = 0;
        std::vector<float> before (MultiTapEngine::kMaxTaps), now (MultiTapEngine::kMaxTaps),
            amplitudes (MultiTapEngine::kMaxTaps);
        p.engine->getFrequencesDelay (before.data(), amplitudes.data());
        SeedRand (99);
        BlockRender (1, 2, in, 48000, 16,
                     [&] (float* const* ch, int n, size_t)
                     {
                         p.engine->process (ch, 1, ch, 2, n);
                         p.engine->getFrequencesDelay (now.data(), amplitudes.data());
                         for (int k = 0; k < 16; ++k)
                             redraws += now[size_t (k)] != before[size_t (k)] ? 1 : 0;
                         before = now;
                     });
        const long draws = DrawsSince (99, 1000000);
        if (spread == 0.0f)
        {
            EXPECT_EQ (draws, 0);
        }
        else
        {
            EXPECT_GT (redraws, 100);
            // A re-draw under way at the end has drawn its tap, perhaps its offset and pan.
            EXPECT_GE (draws, 3 * redraws);
            EXPECT_LE (draws, 3 * redraws + 3);
        }
    }
}
} // namespace olv
