// The audio path rendered offline: seeded input, the grain manager stepped by
// the test.
#include "NuvoletTestRig.h"

#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

namespace olv
{
namespace
{
// An empty buffer counts as finite.
bool AllFinite (const juce::AudioBuffer<float>& b)
{
    for (int c = 0; c < b.getNumChannels(); ++c)
        for (int t = 0; t < b.getNumSamples(); ++t)
            if (! std::isfinite (b.getSample (c, t)))
                return false;
    return true;
}

// Gives 0 when from is at or past the end. std::max keeps the old peak when the new sample is not
// a number, so a peak of 0 alone does not prove that a channel is finite; AllFinite does that.
float Peak (const juce::AudioBuffer<float>& b, int c, int from = 0)
{
    float peak = 0.0f;
    for (int t = from; t < b.getNumSamples(); ++t)
        peak = std::max (peak, std::abs (b.getSample (c, t)));
    return peak;
}

// The length of a sets the range, so b must have at least as many samples and channels. A
// difference that is not a number is passed over, as in Peak.
float LargestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, int c, int from)
{
    float d = 0.0f;
    for (int t = from; t < a.getNumSamples(); ++t)
        d = std::max (d, std::abs (a.getSample (c, t) - b.getSample (c, t)));
    return d;
}

// Many short grains close to the write position, so a few thousand samples are enough for sound on
// the speakers. Call it before the first blocks are rendered.
void GrainsEverywhere (Nuvolet& fx)
{
    fx.setIndexedParameter (Nuvolet::pNumberOfGrains, 0.3f); // 15 voices
    fx.setIndexedParameter (Nuvolet::pDuration, 0.2f); // short grains
    fx.setIndexedParameter (Nuvolet::pDelay, 0.05f);
    fx.setIndexedParameter (Nuvolet::pSpread, 0.6f);
}

TEST (NuvoletProcessor, SilentBeforeTheFirstPrepare)
{
    // Built directly and not through the rig, so nothing has prepared it and no manager thread
    // runs.
    Nuvolet fx (2, 2, false);
    // All six channels are filled with 0.5, so any input left standing in the buffer would show as
    // a peak.
    juce::AudioBuffer<float> buffer (6, 512);
    for (int c = 0; c < 6; ++c)
        for (int t = 0; t < 512; ++t)
            buffer.setSample (c, t, 0.5f);
    juce::MidiBuffer midi;
    fx.processBlock (buffer, midi);
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ (Peak (buffer, c), 0.0f) << c;
    // The effect counts as being reconfigured until its first prepare, and it stays silent
    // meanwhile.
    EXPECT_TRUE (fx.isReconfiguring());
}

TEST (NuvoletProcessor, LongBlocksEqualTheirSlices)
{
    // Same seed and same input: one 2,500-sample block against 1,024 + 1,024 + 452.
    auto renderWith = [] (const std::vector<int>& lastBlocks)
    {
        // A new rig for each run, so both start from the same seed and the same engine state.
        NuvoletRig rig (2, 6);
        GrainsEverywhere (*rig.effect);
        // 3,072 samples of warm-up, the same in both runs, so that grains already sound when the
        // comparison starts.
        rig.run (6, 512);
        juce::AudioBuffer<float> all (6, 0), buffer;
        for (const int n : lastBlocks)
        {
            rig.effect->getGrainManager().checkVoices();
            rig.render (buffer, n);
            const int start = all.getNumSamples();
            // The two flags keep what has been gathered so far and clear the added part.
            all.setSize (6, start + n, true, true);
            for (int c = 0; c < 6; ++c)
                all.copyFrom (c, start, buffer, c, 0, n);
        }
        return all;
    };
    // The manager is stepped once per host block: step the split run the same way.
    const auto whole = renderWith ({ 2500 });
    const auto split = []
    {
        NuvoletRig rig (2, 6);
        GrainsEverywhere (*rig.effect);
        rig.run (6, 512);
        // One manager step before all three slices. A step before each slice could start grains
        // that the single long block does not have.
        rig.effect->getGrainManager().checkVoices();
        juce::AudioBuffer<float> all (6, 2500), buffer;
        int start = 0;
        for (const int n : { 1024, 1024, 452 })
        {
            rig.render (buffer, n);
            for (int c = 0; c < 6; ++c)
                all.copyFrom (c, start, buffer, c, 0, n);
            start += n;
        }
        return all;
    }();

    ASSERT_EQ (whole.getNumSamples(), split.getNumSamples());
    // Compared with no tolerance: whatever the engine carries from one slice to the next, such as
    // glides, positions and grain phases, must continue bit for bit.
    for (int c = 0; c < 6; ++c)
        for (int t = 0; t < 2500; ++t)
            ASSERT_EQ (whole.getSample (c, t), split.getSample (c, t)) << "channel " << c << " sample " << t;
    // Two silent runs would be equal as well.
    EXPECT_GT (Peak (whole, 0), 0.0f);
}

TEST (NuvoletProcessor, HoldFadesTheRecordingOutAndIn)
{
    NuvoletRig rig (2, 2);
    Nuvolet& fx = *rig.effect;
    rig.run (10, 500);
    EXPECT_EQ (fx.getRecordLevel(), 1.0f);

    fx.setIndexedParameter (Nuvolet::pHold, 1.0f);
    // The level falls by 0.0001 per sample, so 4,950 samples leave 1 - 0.495 = 0.505.
    rig.run (10, 495); // 4,950 samples
    EXPECT_NEAR (fx.getRecordLevel(), 0.505f, 1e-3f);
    rig.run (10, 500); // 9,950
    EXPECT_GT (fx.getRecordLevel(), 0.0f);
    // The fade takes 10,000 samples. This block passes its end, and the level must stop at exactly
    // 0 and not go below.
    rig.run (1, 100); // 10,050
    EXPECT_EQ (fx.getRecordLevel(), 0.0f);

    // Frozen: the rings no longer change.
    std::vector<float> frozen (fx.getRing (0), fx.getRing (0) + Nuvolet::kRingLength);
    rig.run (8, 512);
    EXPECT_TRUE (std::equal (frozen.begin(), frozen.end(), fx.getRing (0)));

    // Exactly 0.5 neither fades in nor out.
    fx.setIndexedParameter (Nuvolet::pHold, 0.5f);
    rig.run (4, 512);
    EXPECT_EQ (fx.getRecordLevel(), 0.0f);

    fx.setIndexedParameter (Nuvolet::pHold, 0.0f);
    // The way back has the same rate: 9,950 samples bring the level to 0.995, and the next 100
    // pass the end and stop at exactly 1.
    rig.run (10, 995);
    EXPECT_GT (fx.getRecordLevel(), 0.99f);
    EXPECT_LT (fx.getRecordLevel(), 1.0f);
    rig.run (1, 100);
    EXPECT_EQ (fx.getRecordLevel(), 1.0f);
}

// A slice that runs over the ring's end records on from its start: with Hold
// fading the recording out across the end, every sample crossfades at its own
// level on both sides of it, and the samples after the fade leave the ring as
// it was.
TEST (NuvoletProcessor, RecordingCrossesTheRingsEnd)
{
    NuvoletRig rig (2, 2);
    Nuvolet& fx = *rig.effect;
    constexpr uint32_t L = Nuvolet::kRingLength;
    // The write position is the last one written, so this counts the positions still free before
    // the ring starts over. It is unsigned and must not be allowed to go below the amounts
    // subtracted from it.
    auto left = [&] { return L - 1 - fx.getWritePosition(); }; // positions before the end
    // Hold comes on 9,990 samples before the end: its 10,000-sample fade ends
    // ten samples after it.
    while (left() - 9990 > 1024)
        rig.run (1, 700);
    // The loop stops with between 325 and 1,024 samples to go, since its blocks of 700 cannot jump
    // past the mark. This one block therefore lands exactly on it.
    rig.run (1, (int) (left() - 9990));
    ASSERT_EQ (left(), 9990u);
    fx.setIndexedParameter (Nuvolet::pHold, 1.0f);
    // 9,490 samples of the fade are done, leaving a level of about 0.051 and 510 samples to go:
    // 500 up to the end of the ring and ten after it.
    rig.run (10, 949); // 500 positions before the end

    const uint32_t first = fx.getWritePosition() + 1;
    constexpr int n = 1024;
    std::vector<float> before (n);
    // Taken before rendering, because the old content is part of the expected crossfade. The
    // remainder carries the index over the end.
    for (int t = 0; t < n; ++t)
        before[(size_t) t] = fx.getRing (0)[(first + (uint32_t) t) % L];
    // The level after the last sample rendered, from which the loop below continues.
    double g = fx.getRecordLevel();
    juce::AudioBuffer<float> buffer;
    rig.render (buffer, n);

    int fading = 0;
    for (int t = 0; t < n; ++t)
    {
        const float x = rig.lastInput.getSample (0, t);
        float expected = before[(size_t) t];
        if (g > 0.0)
        {
            // The level drops before the sample is written, and it is rounded to float each time.
            // The check below is exact, so this arithmetic must keep the same order and precision
            // as the engine's.
            g = (float) std::max (0.0, g - 0.0001);
            // New input at level g over the old content at 1 - g. The first product is formed in
            // float, the rest in double.
            expected = (float) ((double) ((float) g * x) + (1.0 - g) * (double) before[(size_t) t]);
            ++fading;
        }
        ASSERT_EQ (fx.getRing (0)[(first + (uint32_t) t) % L], expected) << "sample " << t;
    }
    // 10,000 - 9,490 samples were left of the fade.
    EXPECT_EQ (fading, 510);
    EXPECT_EQ (fx.getRecordLevel(), 0.0f);
    // From L - 501, moving on 1,024 positions wraps round to 523. The position keeps advancing
    // after the level has reached 0.
    EXPECT_EQ (fx.getWritePosition(), (uint32_t) (n - 501));
}

TEST (NuvoletProcessor, MixAndBypassConvergeToTheDryInput)
{
    struct Case
    {
        bool bypass;
        float mix;
    };
    // A mix of 0 and a bypass at full mix must end in the same place, the dry signal.
    for (const Case c : { Case { false, 0.0f }, Case { true, 1.0f } })
    {
        SCOPED_TRACE (c.bypass);
        NuvoletRig rig (2, 6);
        Nuvolet& fx = *rig.effect;
        GrainsEverywhere (fx);
        fx.setIndexedParameter (Nuvolet::pSpeakersLayout, IndexPopupToFloat (3, 32)); // "5 Channels"
        fx.setIndexedParameter (Nuvolet::pMix, c.mix);
        rig.bypass = c.bypass;

        // Right after construction the mix glides from 0: the first block is dry.
        juce::AudioBuffer<float> buffer;
        rig.render (buffer, 64);
        EXPECT_NEAR (buffer.getSample (0, 0), rig.lastInput.getSample (0, 0), 0.02f);

        // 6,144 samples at 1 % per sample leave nothing measurable of the wet part.
        rig.run (12, 512);
        rig.effect->getGrainManager().checkVoices();
        rig.render (buffer, 512);
        for (int s = 0; s < 2; ++s)
            EXPECT_LT (LargestDifference (buffer, rig.lastInput, s, 0), 1e-4f) << s;
        // The input has two channels, so the other outputs have no dry signal and must fade to
        // silence.
        for (int s = 2; s < 6; ++s)
            EXPECT_LT (Peak (buffer, s), 1e-4f) << s;
        // Bypass works by gliding the mix to 0, so it shows here even though the parameter is at
        // 1.
        EXPECT_NEAR (fx.getSmoothedMix(), 0.0f, 1e-4f);
    }
}

TEST (NuvoletProcessor, MixGlidesByOnePercentPerSample)
{
    NuvoletRig rig (2, 2);
    Nuvolet& fx = *rig.effect;
    // Lets the rise from 0 settle, so the fall is measured from a steady value near 1.
    rig.run (20, 512);
    const float before = fx.getSmoothedMix();
    EXPECT_NEAR (before, 1.0f, 1e-4f);
    fx.setIndexedParameter (Nuvolet::pMix, 0.0f);
    rig.run (1, 100);
    // Each sample keeps 99 % of the distance to the target: after 100 samples about 0.366 of the
    // start remains.
    EXPECT_NEAR (fx.getSmoothedMix(), before * std::pow (0.99f, 100.0f), 1e-4f);
}

// The output gain rises from 0 to its target by a tenth of a percent of the
// distance per sample.
TEST (NuvoletProcessor, OutputGainGlidesByATenthOfAPercentPerSample)
{
    NuvoletRig rig (2, 2);
    Nuvolet& fx = *rig.effect;
    ASSERT_EQ (fx.getSmoothedGain(), 0.0f);
    rig.run (1, 500);
    // The default gain is 0 dB, a factor of 1.
    EXPECT_NEAR (fx.getSmoothedGain(), 1.0 - std::pow (0.999, 500.0), 1e-4);
}

// Each grain's gain to each speaker moves 1 % of the way to its target per
// sample. One long grain left of centre on two speakers: after a change of
// Spread the balance between the speakers glides from the old targets to the
// new ones at that rate, whatever the grain plays.
TEST (NuvoletProcessor, GrainToSpeakerGainsGlideByOnePercentPerSample)
{
    NuvoletRig rig (1, 2); // "Front Stereo"
    Nuvolet& fx = *rig.effect;
    fx.setIndexedParameter (Nuvolet::pNumberOfGrains, 0.0f); // one voice
    fx.setIndexedParameter (Nuvolet::pDuration, 1.0f); // 10 s
    fx.setIndexedParameter (Nuvolet::pRandomDuration, 0.0f);
    fx.setIndexedParameter (Nuvolet::pDelay, 0.1f);
    fx.setIndexedParameter (Nuvolet::pRandomDelay, 0.0f);
    fx.setIndexedParameter (Nuvolet::pGrainEnvelope, 0.0f); // no fades
    fx.setIndexedParameter (Nuvolet::pRandomPosition, 0.0f);
    fx.setIndexedParameter (Nuvolet::pLeftRight, 0.1f);
    fx.setIndexedParameter (Nuvolet::pSpread, 0.0f);
    rig.run (100, 512); // the grain sounds and every glide has settled
    // Exactly one grain may sound. Its own signal then cancels when one output is divided by the
    // other, which leaves just the ratio of its two gains.
    ASSERT_EQ (fx.getGrainManager().getGrain (0).state, (uint32_t) Grain::kSustain);
    ASSERT_EQ (fx.getGrainManager().getGrain (1).state, (uint32_t) Grain::kIdle);

    const float* gains = fx.getSpeakersGains();
    // Copied at once, because the array behind the pointer can change with later blocks and calls.
    const double from[2] = { gains[0], gains[1] };
    fx.setIndexedParameter (Nuvolet::pSpread, 1.0f);
    juce::AudioBuffer<float> buffer;
    rig.render (buffer, 512);
    gains = fx.getSpeakersGains();
    const double to[2] = { gains[0], gains[1] };
    // The ratio has to change by more than a tenth, or a jump and a glide could hardly be told
    // apart.
    ASSERT_GT (std::abs (from[0] / from[1] - to[0] / to[1]), 0.1 * from[0] / from[1]) << "the balance moves";

    const float loudest = Peak (buffer, 1);
    ASSERT_GT (loudest, 0.01f);
    int compared = 0;
    for (int t = 0; t < buffer.getNumSamples(); ++t)
    {
        // Quiet samples are skipped: dividing by values near zero would magnify rounding beyond
        // the tolerance.
        if (std::abs (buffer.getSample (1, t)) < 0.2f * loudest)
            continue;
        // The first sample already has one step behind it, hence t + 1. At t = 68 the gains are
        // about half way.
        const double glide = std::pow (0.99, t + 1);
        const double expected = (to[0] + (from[0] - to[0]) * glide) / (to[1] + (from[1] - to[1]) * glide);
        EXPECT_NEAR (buffer.getSample (0, t) / buffer.getSample (1, t), expected, 1e-3 * expected) << "sample " << t;
        ++compared;
    }
    // Makes sure that skipping quiet samples did not empty the test.
    EXPECT_GT (compared, 100);
}

TEST (NuvoletProcessor, OutputsBeyondTheLayoutAndUnroutedChannelsAreSilent)
{
    NuvoletRig rig (2, 6);
    Nuvolet& fx = *rig.effect;
    GrainsEverywhere (fx);
    fx.setIndexedParameter (Nuvolet::pSpeakersLayout, IndexPopupToFloat (1, 32)); // "Front Stereo" on 5.1
    rig.run (12, 512);
    juce::AudioBuffer<float> buffer;
    rig.render (buffer, 512);
    EXPECT_GT (Peak (buffer, 0), 0.0f);
    EXPECT_GT (Peak (buffer, 1), 0.0f);
    for (int c = 2; c < 6; ++c)
        EXPECT_EQ (Peak (buffer, c), 0.0f) << c;

    // Host channel 0 carries a speaker no engine slot holds: it must not keep the
    // host's input.
    const uint32_t outputMap[] = { 40, 0 };
    // Entry n names the speaker for host channel n: channel 0 gets 40, which the layout does not
    // use, and channel 1 gets speaker 0.
    ASSERT_TRUE (fx.getIOConfig().setOutputMap (outputMap, 2));
    rig.run (2, 512);
    rig.render (buffer, 512);
    // The host did send a signal on channel 0, so the silence checked next is the engine's doing.
    EXPECT_GT (Peak (rig.lastInput, 0), 0.1f);
    EXPECT_EQ (Peak (buffer, 0), 0.0f);
    EXPECT_GT (Peak (buffer, 1), 0.0f);
    EXPECT_EQ (fx.getChannelForSpeaker (0), 1);
    // 0 is also the answer for a speaker that the map does not contain, such as 5 here.
    EXPECT_EQ (fx.getChannelForSpeaker (5), 0);
}

TEST (NuvoletProcessor, MetersAndGainViewsStayWithinTheLayout)
{
    NuvoletRig rig (2, 6);
    Nuvolet& fx = *rig.effect;
    GrainsEverywhere (fx);
    fx.setIndexedParameter (Nuvolet::pSpeakersLayout, IndexPopupToFloat (2, 32)); // quad
    rig.run (12, 512);
    // Reading clears the peaks, so the loop uses this one pointer and does not ask again for each
    // speaker.
    const float* levels = fx.getSpeakersLevels();
    EXPECT_GT (levels[0], 0.0f);
    for (int s = 4; s < 64; ++s)
        EXPECT_EQ (levels[s], 0.0f) << s;
    EXPECT_EQ (fx.getSpeakersLevels()[0], 0.0f) << "reading resets the peaks";
    const float* gains = fx.getSpeakersGains();
    float sum = 0.0f;
    for (int s = 0; s < 64; ++s)
    {
        EXPECT_TRUE (std::isfinite (gains[s]));
        EXPECT_LE (gains[s], 1.0f + 1e-6f);
        // Adds up only the four speakers of the quad layout. The sum checked at the end shows that
        // the view is not simply all zero.
        sum += s < 4 ? gains[s] : 0.0f;
        if (s >= 4)
        {
            EXPECT_EQ (gains[s], 0.0f);
        }
    }
    EXPECT_GT (sum, 0.0f);
}

TEST (NuvoletProcessor, NoNonFiniteOutputUnderRandomisedSettings)
{
    NuvoletRig rig (2, 6);
    Nuvolet& fx = *rig.effect;
    // A fixed seed, so a round that fails can be repeated.
    juce::Random random (2024);
    juce::AudioBuffer<float> buffer;
    for (int round = 0; round < 40; ++round)
    {
        SCOPED_TRACE (round);
        for (int i = 0; i < Nuvolet::kNumParameters; ++i)
        {
            if (i == 0 || i == 33)
                continue; // presets and agitation are other tests' concern
            const int pick = random.nextInt (12);
            // One draw in twelve each gives not-a-number, infinity and 3.0, which is above the
            // range. The other nine give an ordinary value from 0 up to 1.
            const float v = pick == 0 ? std::nanf ("") : pick == 1 ? INFINITY : pick == 2 ? 3.0f : random.nextFloat();
            fx.setIndexedParameter (i, v);
        }
        // Random permutations of the first n map entries.
        const int n = 1 + random.nextInt (6);
        uint32_t in[6], out[6];
        // Each entry is k or k + 32, for example 2 or 34, so no two entries of a map can be equal.
        for (int k = 0; k < n; ++k)
            in[k] = out[k] = (uint32_t) k + (uint32_t) random.nextInt (2) * 32u;
        // Shuffles both maps independently from the top down, swapping each entry with one at or
        // below it.
        for (int k = n - 1; k > 0; --k)
        {
            std::swap (in[k], in[(size_t) random.nextInt (k + 1)]);
            std::swap (out[k], out[(size_t) random.nextInt (k + 1)]);
        }
        fx.getIOConfig().setInputMap (in, n);
        fx.getIOConfig().setOutputMap (out, n);

        fx.getGrainManager().checkVoices();
        // Up to 3,000 samples, so many blocks are longer than one 1,024-sample slice.
        rig.render (buffer, 1 + random.nextInt (3000));
        // Non-finite input must not reach the rings either.
        buffer.setSample (0, 0, std::nanf (""));
        juce::MidiBuffer midi;
        // The previous output goes in again as input, now with its first sample not a number.
        fx.processBlock (buffer, midi);
        ASSERT_TRUE (AllFinite (buffer));
        for (int s = 0; s < 64; ++s)
            ASSERT_TRUE (std::isfinite (fx.getSpeakersLevels()[s]));
    }
    // Spot checks across the whole ring at every 97th position, after all rounds have written to
    // it.
    for (uint32_t t = 0; t < Nuvolet::kRingLength; t += 97)
        ASSERT_TRUE (std::isfinite (fx.getRing (0)[t]));
}

TEST (NuvoletProcessor, AutomationFromTheAudioThreadDoesNotAllocate)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting unavailable under sanitizers";

    NuvoletRig rig (2, 6);
    Nuvolet& fx = *rig.effect;
    juce::AudioBuffer<float> buffer (6, 512);
    juce::MidiBuffer midi;
    GrainsEverywhere (fx);
    fx.getGrainManager().checkVoices();
    // A first block outside the counted part, so work that is done only once is not held against
    // the later blocks.
    fx.processBlock (buffer, midi);

    int64_t allocations = 0;
    for (int block = 0; block < 20; ++block)
    {
        // The input is filled before the counter starts, which keeps the counted part down to the
        // calls under test.
        for (int c = 0; c < 2; ++c)
            for (int t = 0; t < 512; ++t)
                buffer.setSample (c, t, std::sin (0.01f * (float) (t + block * 512)));
        AllocationCounter::Scope scope;
        {
            // As a host's automation from inside the block.
            const MyEffect::AudioThreadScope audioThread (fx);
            // Values run from 0 to 1 in tenths and shift with the block: parameter 3 in block 2
            // gets 23 % 11 = 1, so 0.1. Nearly everything changes each time, including requests
            // that may have to wait for another thread.
            for (int i = 0; i < Nuvolet::kNumParameters; ++i)
                fx.setIndexedParameter (i, (float) ((i * 7 + block) % 11) / 10.0f);
        }
        fx.processBlock (buffer, midi);
        fx.processBlockBypassed (buffer, midi);
        // Read while the scope is still open, after both the normal and the bypassed path have
        // run.
        allocations += scope.count();
    }
    EXPECT_EQ (allocations, 0);
}

TEST (NuvoletProcessor, LayoutsAskedForOnTheAudioThreadApplyLater)
{
    NuvoletRig rig (2, 6);
    Nuvolet& fx = *rig.effect;
    juce::AudioBuffer<float> buffer (6, 256);
    juce::MidiBuffer midi;
    fx.processBlock (buffer, midi);
    const int before = fx.getSpeakersManager().readCurrent()->count;
    {
        const MyEffect::AudioThreadScope audioThread (fx);
        fx.setIndexedParameter (Nuvolet::pSpeakersLayout, IndexPopupToFloat (2, 32));
    }
    // The layout in use is untouched although the parameter, checked next, already shows the new
    // value.
    EXPECT_EQ (fx.getSpeakersManager().readCurrent()->count, before);
    EXPECT_FLOAT_EQ (fx.getIndexedParameter (Nuvolet::pSpeakersLayout), IndexPopupToFloat (2, 32));
    // Applied from a second thread, as the deferred request would be outside the audio callback.
    // The join makes its result visible to the checks below.
    std::thread other ([&fx] { fx.applyPendingRequests(); });
    other.join();
    EXPECT_EQ (fx.getSpeakersManager().readCurrent()->count, 4);
    // The speaker list and the panner must change together; quad has four speakers.
    EXPECT_EQ (fx.getPanner().getNumSpeakers(), 4);
}

TEST (NuvoletProcessor, BusLayouts)
{
    Nuvolet fx (2, 2, false);
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool accepted;
    };
    // Accepted are mono or stereo in and up to six channels out. 7.1 has eight. The ambisonic set
    // of order 0 has a single channel like mono and is still refused, so the kind of set matters
    // and not just its size.
    const Case cases[] = {
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::create5point1(), true },
        { Set::stereo(), Set::canonicalChannelSet (6), true },
        { Set::stereo(), Set::create7point1(), false },
        { Set::discreteChannels (3), Set::stereo(), false },
        { Set::stereo(), Set::disabled(), false },
        { Set::disabled(), Set::stereo(), false },
        { Set::ambisonic (1), Set::stereo(), false },
        { Set::ambisonic (0), Set::stereo(), false },
    };
    for (const auto& c : cases)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        // This only asks and changes nothing, so one effect can serve all the cases.
        EXPECT_EQ (fx.isBusesLayoutSupported (layout), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();
    }
    EXPECT_EQ (fx.getName(), "Olv Nuvolet");
    EXPECT_EQ (fx.getTotalNumOutputChannels(), 6) << "the output bus is 5.1";
}

TEST (NuvoletLifecycle, BuildAndDestroyWithTheManagerThreadRunning)
{
    for (int k = 0; k < 5; ++k)
    {
        // The last argument starts the manager thread, which the other tests leave out so they can
        // step the manager themselves.
        auto fx = std::make_unique<Nuvolet> (2, 2, true);
        fx->setIndexedParameter (Nuvolet::pNumberOfGrains, 1.0f);
        // 0 to 80 ms, so destruction meets the thread at different moments, the first time right
        // after its start.
        juce::Thread::sleep (k * 20);
        // This is the reset of the unique_ptr and destroys the effect. There is nothing to
        // compare: the test passes if no round crashes or hangs.
        fx.reset();
    }
}
} // namespace
} // namespace olv
