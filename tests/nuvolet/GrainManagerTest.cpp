/*
 * Drives GrainManager through Rig, which owns the rings, output buffers and flags the manager
 * works on and calls it block by block and sample by sample. Some tests draw single grains with
 * initGrain and compare their fields with worked values or ranges; others let voices run and watch
 * states, envelopes and output. Several seed the generator first, so that their draws repeat.
 * Apart from the last test, the manager's thread stays off and checkVoices is called by hand; the
 * last one runs thread, audio loop, parameter changes and a reader together.
 */
#include "nuvolet/engine/GrainManager.h"

#include "framework/RandomGenerator.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <thread>
#include <vector>

namespace olv
{
namespace
{
constexpr int kVoices = GrainManager::kNumVoices;
// Voice v owns the slots 2v and 2v + 1, whose grains take turns; the tests turn a slot into its
// voice with k / 2.
constexpr int kSlots = GrainManager::kNumGrainSlots;

// The processor's side of the grain manager in miniature: sawtooth rings (ring
// r holds r * 2048 + (i mod 1024) at index i, so a value tells the ring and,
// away from the saw's edges, the read position to a small fraction), the 100
// grain buffers and the active flags, driven in slices like processBlock.
struct Rig
{
    static constexpr uint32_t kRing = 1u << 16;
    static constexpr uint32_t kPeriod = 1024;
    // Larger than the saw's span of 1024, so the values of two rings never overlap: ring 0 holds 0
    // to 1023, ring 1 holds 2048 to 3071.
    static constexpr double kRingStep = 2048.0;

    explicit Rig (int numRings = 1, bool startThread = false, uint32_t ringLength = kRing)
        : length (ringLength)
        , rings (static_cast<size_t> (numRings), std::vector<float> (ringLength))
        , outs (kSlots, std::vector<float> (GrainManager::kBufferLength))
        , manager (std::make_unique<GrainManager> (startThread))
    {
        for (size_t r = 0; r < rings.size(); ++r)
        {
            for (uint32_t i = 0; i < length; ++i)
                rings[r][i] = static_cast<float> (r * kRingStep + i % kPeriod);
            ringPtrs.push_back (rings[r].data());
        }
        for (auto& o : outs)
            outPtrs.push_back (o.data());
        // The pointer tables are filled before their addresses are handed over, because a later
        // push_back could move them. The two settings at the end make the plain grain: 440 samples
        // of delay and 441 of duration at 44100 Hz.
        GrainManager& m = *manager;
        m.setRingLength (length);
        m.setInputBuffers (ringPtrs.data(), numRings);
        m.setNumInputs (static_cast<unsigned> (numRings));
        m.setOutputBuffers (outPtrs.data());
        m.setActiveFlags (flags);
        m.setDelay (0.01f);
        m.setDuration (0.01);
    }

    // n samples in slices of at most `slice`; onSample(index in slice) after each.
    template <typename F>
    void run (int n, F&& onSample, int slice = 512)
    {
        while (n > 0)
        {
            const int len = std::min (n, slice);
            // One call opens the slice, and the sample calls after it fill the grain buffers from
            // index 0, which is why onSample gets the index within the slice.
            manager->processBlock (static_cast<unsigned> (len), 0.5f, 0.5f);
            for (int i = 0; i < len; ++i)
            {
                // Moved before the call, so that writePos in onSample is the position this sample
                // was rendered for; RenderedSamplesFollowTheRing works back from it to the read
                // position.
                writePos = (writePos + 1) % length;
                manager->processSample (writePos);
                onSample (i);
            }
            n -= len;
        }
    }
    void run (int n)
    {
        run (n, [] (int) {});
    }

    void setVoices (unsigned n)
    {
        // setNumGrains states the wanted number and checkVoices starts or stops voices to meet it.
        // With the thread off, this call has to be made by hand.
        manager->setNumGrains (n);
        manager->checkVoices();
    }

    uint32_t length;
    std::vector<std::vector<float>> rings;
    std::vector<float*> ringPtrs;
    std::vector<std::vector<float>> outs;
    std::vector<float*> outPtrs;
    uint8_t flags[kSlots] = {};
    // Declared after the buffers and flags it was given pointers to, so it is destroyed before
    // them; with the thread running the order matters.
    std::unique_ptr<GrainManager> manager;
    unsigned writePos = 0;
};

bool Sounds (const Grain& g)
{
    // Relies on the order of the state values: those of a sounding grain come before kFinished.
    return g.state < Grain::kFinished && ! g.mute;
}

// A voice counts as running when it is not idle and neither of its grains is marked to stop, so
// one that is still fading out is left out.
std::set<int> RunningVoices (const GrainManager& m)
{
    std::set<int> v;
    for (int i = 0; i < kVoices; ++i)
        if (! m.isVoiceIdle (i) && ! m.getGrain (2 * i).stop && ! m.getGrain (2 * i + 1).stop)
            v.insert (i);
    return v;
}

std::set<int> Range (int from, int to) // [from, to)
{
    std::set<int> s;
    for (int i = from; i < to; ++i)
        s.insert (i);
    return s;
}

std::set<int> Union (std::set<int> a, const std::set<int>& b)
{
    a.insert (b.begin(), b.end());
    return a;
}
} // namespace

TEST (GrainManager, DrawnValuesFollowTheParameters)
{
    constexpr uint32_t kBig = GrainManager::kDefaultRingLength;
    struct Case
    {
        const char* name;
        float rate;
        uint32_t ring;
        float delay;
        double duration;
        float pitch;
        float backward;
        float density;
        float fadeShare;
        uint64_t expectedDelay;
        uint64_t expectedDuration;
        // Frequency is the playback rate minus 1: 0 at recorded speed, 1 an octave up, -0.5 an
        // octave down.
        float expectedFrequency;
        bool expectedForward;
        bool expectedMute;
    };
    // An octave up gains one sample on the write position per sample, so 882 samples of grain need
    // 882 of delay instead of 440. An octave down falls back half a sample each time, so the 65536
    // - 440 = 65096 samples of room allow 130192 samples instead of the 441000 asked for.
    const Case cases[] = {
        // 0.01f s is a little under 441 samples: the delay truncates to 440.
        { "recorded speed", 44100, kBig, 0.01f, 0.01, 0.5f, 0, 1, 1, 440, 441, 0, true, false },
        { "96 kHz turns seconds into more samples", 96000, kBig, 0.5f, 1.0, 0.5f, 0, 1, 0.5f, 48000, 96000, 0, true,
          false },
        // A rate above 1 starts far enough back not to overtake the write position.
        { "octave up raises the delay", 44100, kBig, 0.01f, 0.02, 1.0f, 0, 1, 1, 882, 882, 1, true, false },
        // Below 1 the grain is shortened so that it does not fall out of the ring.
        { "octave down stays inside the ring", 44100, 1u << 16, 0.01f, 10.0, 0.0f, 0, 1, 1, 440, 2 * ((1u << 16) - 440),
          -0.5f, true, false },
        { "octave up on a short ring is shortened", 192000, 1u << 16, 0.0f, 10.0, 1.0f, 1, 0, 1, (1u << 16) - 1,
          (1u << 16) - 1, 1, false, true },
        // 10 s of delay at 192 kHz is longer than the ring.
        { "delay longer than the ring", 192000, kBig, 10.0f, 0.01, 0.5f, 0, 1, 1, kBig - 1, 1920, 0, true, false },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        GrainManager m (false);
        m.setSampleRate (c.rate);
        m.setRingLength (c.ring);
        m.setDelay (c.delay);
        m.setDuration (c.duration);
        m.setProportionalFade (c.fadeShare);
        m.setPitch (c.pitch);
        m.setBackward (c.backward);
        m.setDensity (c.density);
        m.setRandomPosition (0.0f);
        // A block of length 0 serves to set the position new grains start from; with the random
        // position at 0 they start exactly there.
        m.processBlock (0, 0.25f, 0.75f);
        Grain g;
        m.initGrain (&g, 3);
        EXPECT_EQ (g.delay, c.expectedDelay);
        EXPECT_NEAR (static_cast<double> (g.duration), static_cast<double> (c.expectedDuration), 1.0);
        // The fade is half the share of the duration, truncated: 441 samples at share 1 give 220.
        EXPECT_EQ (g.fade, static_cast<uint64_t> (static_cast<float> (g.duration) * c.fadeShare * 0.5));
        EXPECT_NEAR (g.frequency, c.expectedFrequency, 1e-6f);
        EXPECT_EQ (g.forward, c.expectedForward);
        EXPECT_EQ (g.mute, c.expectedMute);
        EXPECT_FLOAT_EQ (g.amplitude, 1.0f);
        EXPECT_EQ (g.phase, 0.0);
        EXPECT_EQ (g.state, Grain::kStart);
        EXPECT_FLOAT_EQ (g.x, 0.25f);
        EXPECT_FLOAT_EQ (g.y, 0.75f);
        EXPECT_EQ (g.xIncrement, 0.0f);
        // The grain is published at its start position.
        EXPECT_FLOAT_EQ (m.grainPoints[3].x, 0.25f);
        EXPECT_FLOAT_EQ (m.grainPoints[3].shape, c.fadeShare);
        EXPECT_EQ (m.grainPoints[3].mute, c.expectedMute ? 1.0f : 0.0f);
        // The read head stays between the write position and the ring's end.
        const double rate = 1.0 + g.frequency;
        // How far the read head trails the write position when the grain ends. The octave up ends
        // at 882 - 882 = 0 and the octave down at 440 + 0.5 · 130192 = 65536, the whole ring, so
        // both limits are reached.
        const double endDistance = static_cast<double> (g.delay) - g.frequency * static_cast<double> (g.duration);
        EXPECT_GE (endDistance, -1e-6) << rate;
        EXPECT_LE (endDistance, c.ring + 1e-6);
    }
}

TEST (GrainManager, RandomDrawsStayInTheirRanges)
{
    struct Case
    {
        const char* name;
        void (*set) (GrainManager&);
        // Plain function pointers will do, as the lambdas capture nothing. An ASSERT inside one
        // leaves that lambda, and the loop goes on with the next case.
        void (*check) (const std::vector<const Grain*>&, const GrainManager&);
    };
    const Case cases[] = {
        { "random gain 1 spans 0 to -40 dB uniformly", [] (GrainManager& m) { m.setGainRandom (1.0f); },
          [] (const std::vector<const Grain*>& gs, const GrainManager&)
          {
              double sumDb = 0;
              for (const Grain* g : gs)
              {
                  // -40 dB is a factor of 0.01; the 0.9999 leaves room for rounding. A gain drawn
                  // evenly in dB averages -20 dB, which an evenly drawn factor would not.
                  ASSERT_GE (g->amplitude, 0.01f * 0.9999f);
                  ASSERT_LE (g->amplitude, 1.0f);
                  sumDb += 20 * std::log10 (g->amplitude);
              }
              EXPECT_NEAR (sumDb / gs.size(), -20.0, 1.0);
          } },
        { "semitone mode gives whole semitones within 12",
          [] (GrainManager& m)
          {
              m.setPitch (0.5f);
              m.setPitchRandom (1.0f);
              m.setRandomPitchMode (0.75f);
          },
          [] (const std::vector<const Grain*>& gs, const GrainManager&)
          {
              std::set<long> seen;
              for (const Grain* g : gs)
              {
                  const double semis = 12.0 * std::log2 (1.0 + g->frequency);
                  ASSERT_NEAR (semis, std::round (semis), 1e-3);
                  ASSERT_LE (std::fabs (semis), 12.0 + 1e-3);
                  seen.insert (std::lround (semis));
              }
              // From -12 to 12 there are 25 whole semitones, and more than 15 of them must turn up
              // in 4000 draws.
              EXPECT_GT (seen.size(), 15u);
          } },
        // The random part carries the transposition past the top of Pitch's range.
        { "transpositions above an octave are kept",
          [] (GrainManager& m)
          {
              m.setPitch (1.0f);
              m.setPitchRandom (0.5f);
          },
          [] (const std::vector<const Grain*>& gs, const GrainManager&)
          {
              int aboveAnOctave = 0;
              for (const Grain* g : gs)
              {
                  const double semis = 12.0 * std::log2 (1.0 + g->frequency);
                  // Pitch 1 sits 12 semitones up, and the draws must stay within 12 on either side
                  // of it. A limit at the top of Pitch's own range would leave no grain above
                  // 12.5.
                  ASSERT_GE (semis, -1e-3);
                  ASSERT_LE (semis, 24.0 + 1e-3);
                  aboveAnOctave += semis > 12.5;
              }
              EXPECT_GT (aboveAnOctave, 20);
          } },
        { "continuous mode gives any transposition",
          [] (GrainManager& m)
          {
              m.setPitch (0.5f);
              m.setPitchRandom (1.0f);
          },
          [] (const std::vector<const Grain*>& gs, const GrainManager&)
          {
              int whole = 0;
              for (const Grain* g : gs)
              {
                  const double semis = 12.0 * std::log2 (1.0 + g->frequency);
                  ASSERT_LE (std::fabs (semis), 12.0 + 1e-3);
                  // Even draws come within 0.001 of a whole semitone about twice in a thousand, so
                  // some 8 times in 4000; in semitone mode it would be all of them.
                  whole += std::fabs (semis - std::round (semis)) < 1e-3;
              }
              EXPECT_LT (whole, 20);
          } },
        { "density and direction are probabilities",
          [] (GrainManager& m)
          {
              m.setDensity (0.5f);
              m.setBackward (0.25f);
          },
          [] (const std::vector<const Grain*>& gs, const GrainManager&)
          {
              double muted = 0, back = 0;
              for (const Grain* g : gs)
              {
                  muted += g->mute;
                  back += ! g->forward;
              }
              EXPECT_NEAR (muted / gs.size(), 0.5, 0.05);
              EXPECT_NEAR (back / gs.size(), 0.25, 0.05);
          } },
        { "three inputs: the outer two half as likely", [] (GrainManager& m) { m.setNumInputs (3); },
          [] (const std::vector<const Grain*>& gs, const GrainManager&)
          {
              double n[3] = {};
              for (const Grain* g : gs)
              {
                  ASSERT_LT (g->input, 3u);
                  n[g->input] += 1;
              }
              // The 1:2:1 split is what rounding an even draw between 0 and 2 gives: the middle
              // value collects from both sides.
              EXPECT_NEAR (n[0] / gs.size(), 0.25, 0.04);
              EXPECT_NEAR (n[1] / gs.size(), 0.5, 0.04);
              EXPECT_NEAR (n[2] / gs.size(), 0.25, 0.04);
          } },
        { "position and motion stay near the centre",
          [] (GrainManager& m)
          {
              m.setRandomPosition (0.6f);
              m.setMotion (1.0f);
          },
          [] (const std::vector<const Grain*>& gs, const GrainManager&)
          {
              for (const Grain* g : gs)
              {
                  ASSERT_LE (std::fabs (g->x - 0.5f), 0.3f + 1e-6f);
                  ASSERT_LE (std::fabs (g->y - 0.5f), 0.3f + 1e-6f);
                  // At least one step, so that a grain of zero duration is still checked. Start
                  // plus total travel in x has to stay between 0 and 1.
                  const double steps = std::max<double> (1.0, static_cast<double> (g->duration));
                  ASSERT_LE (std::fabs (g->xIncrement * steps), 0.625 + 1e-4);
                  const double endX = g->x + g->xIncrement * steps;
                  ASSERT_GE (endX, -1e-4);
                  ASSERT_LE (endX, 1.0 + 1e-4);
              }
          } },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        SeedRand (777);
        GrainManager m (false);
        c.set (m);
        // Each grain has its own heap block, so the pointers in view stay good while the vector
        // grows.
        std::vector<std::unique_ptr<Grain>> grains;
        std::vector<const Grain*> view;
        for (int i = 0; i < 4000; ++i)
        {
            grains.push_back (std::make_unique<Grain>());
            // The index names the slot where the grain's start is published, so it is kept below
            // kSlots.
            m.initGrain (grains.back().get(), i % kSlots);
            view.push_back (grains.back().get());
        }
        c.check (view, m);
    }
}

TEST (GrainManager, RenderedSamplesFollowTheRing)
{
    struct Case
    {
        const char* name;
        float pitch, pitchRandom, backward, gainRandom, density, delayRandom, durationRandom;
        int rings;
    };
    const Case cases[] = {
        { "plain", 0.5f, 0, 0, 0, 1, 0, 0, 1 },
        { "pitched forward", 0.8f, 0.3f, 0, 0.5f, 1, 0.5f, 0.5f, 2 },
        { "backward and thinned", 0.4f, 0.5f, 1, 1, 0.6f, 1, 1, 3 },
        { "mixed", 0.5f, 1, 0.5f, 0.3f, 0.8f, 0.2f, 0.9f, 4 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        SeedRand (42);
        // Full-length rings: read positions near 2 million are where a float
        // position would lose the fraction.
        Rig rig (c.rings, false, GrainManager::kDefaultRingLength);
        GrainManager& m = *rig.manager;
        m.setPitch (c.pitch);
        m.setPitchRandom (c.pitchRandom);
        m.setBackward (c.backward);
        m.setGainRandom (c.gainRandom);
        m.setDensity (c.density);
        m.setDelayRandom (c.delayRandom);
        m.setDurationRandom (c.durationRandom);
        m.setMotion (0.5f);
        rig.setVoices (6);
        const double L = rig.length;
        long checked = 0, silent = 0;
        rig.run (20000,
                 [&] (int index)
                 {
                     for (int k = 0; k < kSlots; ++k)
                     {
                         const Grain& g = m.getGrain (k);
                         const float out = rig.outs[static_cast<size_t> (k)][static_cast<size_t> (index)];
                         // A slot without a sounding grain must be written as exact zeros, not
                         // left with what an earlier slice put there.
                         if (m.isVoiceIdle (k / 2) || ! Sounds (g))
                         {
                             ASSERT_EQ (out, 0.0f) << k;
                             ++silent;
                             continue;
                         }
                         ASSERT_TRUE (rig.flags[k]);
                         // The read position is the write position plus the phase minus the delay,
                         // taken round the ring. With writePos 100, phase 0 and delay 440 it is L
                         // - 340. L is added first, and once more below if the result is negative,
                         // because fmod keeps the sign of its first argument.
                         double pos = std::fmod (L + rig.writePos + g.phase - static_cast<double> (g.delay), L);
                         if (pos < 0)
                             pos += L;
                         const double saw = std::fmod (pos, Rig::kPeriod);
                         if (saw > Rig::kPeriod - 1 || pos > L - 1)
                             continue; // interpolates across an edge of the saw
                         // Ring 1 at saw value 10.5 gives 2058.5 before envelope and gain, so a
                         // wrong ring or a lost fraction shows.
                         const double expected = (g.input * Rig::kRingStep + saw) * (g.envelope * g.amplitude);
                         ASSERT_NEAR (out, expected, 1e-6 * std::fabs (expected) + 1e-4) << k;
                         ++checked;
                     }
                 });
        // Guards against a run in which the skips above leave nothing compared.
        EXPECT_GT (checked, 10000);
        EXPECT_GT (silent, 0);
    }
}

TEST (GrainManager, VoiceCountFollowsTheSetNumber)
{
    Rig rig;
    GrainManager& m = *rig.manager;
    struct Step
    {
        unsigned wanted;
        std::set<int> running;
    };
    // Each step starts from the voices the step before left. From 50 to 10 the voices 0 to 39
    // stop, and going on to 20 starts 0 to 9 again, as these are the lowest idle ones.
    const Step steps[] = {
        { 1, { 0 } },
        { 5, Range (0, 5) },
        { 50, Range (0, 50) },
        { 10, Range (40, 50) }, // the lowest-numbered voices stop
        { 20, Union (Range (0, 10), Range (40, 50)) },
        { 0, {} },
        { 3, Range (0, 3) },
    };
    unsigned previous = 0;
    for (const Step& s : steps)
    {
        SCOPED_TRACE (s.wanted);
        rig.setVoices (s.wanted);
        EXPECT_EQ (m.getNumGrain(), previous); // the count found at that check
        EXPECT_EQ (m.getNumActiveGrains(), s.wanted);
        EXPECT_EQ (RunningVoices (m), s.running);
        // Long enough for stopped voices (441-sample grains) to fall idle.
        rig.run (2000);
        EXPECT_EQ (RunningVoices (m), s.running);
        for (int v = 0; v < kVoices; ++v)
            EXPECT_EQ (m.isVoiceIdle (v), s.running.count (v) == 0) << v;
        previous = s.wanted;
    }
}

TEST (GrainManager, StoppedVoicesFinishTheirGrains)
{
    SeedRand (5);
    Rig rig;
    GrainManager& m = *rig.manager;
    m.setDurationRandom (0.5f);
    m.setProportionalFade (0.6f);
    rig.setVoices (50);
    rig.run (3000);

    rig.setVoices (10);
    // A new grain would get a new release time, so unchanged values show that a stopped voice
    // draws no successor.
    uint64_t releaseTimes[kSlots];
    float envelopes[kSlots];
    for (int k = 0; k < kSlots; ++k)
    {
        releaseTimes[k] = m.getGrain (k).releaseTime;
        envelopes[k] = m.getGrain (k).envelope;
    }
    int samplesToSilence = 0;
    rig.run (2000,
             [&] (int)
             {
                 for (int k = 0; k < 80; ++k) // voices 0 to 39
                 {
                     const Grain& g = m.getGrain (k);
                     // No successor is drawn, and the envelope glides down, never jumps.
                     ASSERT_EQ (g.releaseTime, releaseTimes[k]) << k;
                     // fadeIncrement is the most the envelope may fall in one sample; the 1e-6
                     // covers float rounding.
                     ASSERT_GE (g.envelope, envelopes[k] - g.fadeIncrement - 1e-6f) << k;
                     envelopes[k] = g.envelope;
                 }
                 bool anySounding = false;
                 for (int v = 0; v < 40; ++v)
                     anySounding |= ! m.isVoiceIdle (v);
                 if (anySounding)
                     ++samplesToSilence;
             });
    // Voices cut off at once would give 0 here, and none may outlast its grain of at most 441
    // samples.
    EXPECT_GT (samplesToSilence, 10);
    EXPECT_LT (samplesToSilence, 441);
    EXPECT_EQ (RunningVoices (m), Range (40, 50));
    for (int k = 0; k < 80; ++k)
    {
        EXPECT_EQ (m.getGrain (k).state, Grain::kIdle);
        // The stop mark has to be gone once the grain is idle, so that the voice can be started
        // again.
        EXPECT_FALSE (m.getGrain (k).stop) << k;
    }

    // Raised again, the lowest idle voices start.
    rig.setVoices (12);
    EXPECT_EQ (RunningVoices (m), Union (Range (0, 2), Range (40, 50)));
}

TEST (GrainManager, OneVoiceChainsItsTwoGrains)
{
    SeedRand (9);
    Rig rig;
    GrainManager& m = *rig.manager;
    m.setDurationRandom (0.7f);
    rig.setVoices (1);
    // State of both grains one sample earlier, so that entering kRelease is counted once per
    // grain.
    uint32_t before[2] = { Grain::kIdle, Grain::kIdle };
    int handovers = 0;
    rig.run (20000,
             [&] (int)
             {
                 for (int k = 0; k < 2; ++k)
                 {
                     const Grain& g = m.getGrain (k);
                     const Grain& other = m.getGrain (1 - k);
                     if (before[k] != Grain::kRelease && g.state == Grain::kRelease)
                     {
                         // The other grain starts as this one begins its release, and
                         // fades in no faster than this one fades out.
                         ++handovers;
                         EXPECT_TRUE (other.state == Grain::kStart || other.state == Grain::kAttack ||
                                      other.state == Grain::kSustain || other.state == Grain::kRelease)
                             << other.state;
                         EXPECT_GE (g.fadeIncrement, other.fadeIncrement);
                     }
                     before[k] = g.state;
                 }
                 for (int k = 2; k < kSlots; ++k)
                     ASSERT_EQ (rig.outs[static_cast<size_t> (k)][0], 0.0f);
             });
    // Grains last at most 441 samples, so 20000 samples hold about 45 of them or more; shorter
    // random ones and overlaps raise the number.
    EXPECT_GT (handovers, 40);
    EXPECT_EQ (m.getNumActiveGrains(), 1u);
}

TEST (GrainManager, DensityZeroMutesButKeepsChaining)
{
    Rig rig;
    GrainManager& m = *rig.manager;
    m.setDensity (0.0f);
    rig.setVoices (8);
    std::set<uint64_t> draws;
    rig.run (10000,
             [&] (int index)
             {
                 for (int k = 0; k < kSlots; ++k)
                 {
                     ASSERT_EQ (rig.outs[static_cast<size_t> (k)][static_cast<size_t> (index)], 0.0f);
                     ASSERT_FALSE (rig.flags[k]);
                     if (k < 16 && m.getGrain (k).state != Grain::kIdle)
                     {
                         ASSERT_EQ (m.grainPoints[static_cast<size_t> (k)].mute, 1.0f);
                         // Packs release time and slot into one key, unique as k is below 100: 441
                         // in slot 3 becomes 44103. The set then counts distinct grains, and over
                         // 20 per voice are expected, since 10000 / 441 is about 22.
                         draws.insert (m.getGrain (k).releaseTime * 100 + static_cast<uint64_t> (k));
                     }
                 }
             });
    EXPECT_GT (draws.size(), 8u * 20u);
    EXPECT_EQ (m.getNumActiveGrains(), 8u);
}

// Values that reach the fields without the processor's checks must neither make
// a grain endless nor read outside the rings.
TEST (GrainManager, HostileValuesKeepGrainsBounded)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case
    {
        const char* name;
        void (*set) (GrainManager&);
        int samples; // enough for every voice to chain at least once
    };
    const Case cases[] = {
        { "random amounts above 1",
          [] (GrainManager& m)
          {
              m.setDurationRandom (5.0f);
              m.setDelayRandom (3.0f);
              m.setPitchRandom (4.0f);
              m.setGainRandom (9.0f);
          },
          20000 },
        { "negative amounts",
          [] (GrainManager& m)
          {
              m.setDurationRandom (-5.0f);
              m.setDelayRandom (-3.0f);
              m.setPitch (-2.0f);
              m.setProportionalFade (-1.0f);
          },
          20000 },
        { "non-finite fields",
          [] (GrainManager& m)
          {
              m.setPitch (std::numeric_limits<float>::quiet_NaN());
              m.setGainRandom (std::numeric_limits<float>::infinity());
              m.setDuration (std::numeric_limits<double>::quiet_NaN());
              m.setDelay (std::numeric_limits<float>::infinity());
              m.setMotion (std::numeric_limits<float>::quiet_NaN());
          },
          5000 },
        { "huge seconds",
          [] (GrainManager& m)
          {
              m.setDuration (1e300);
              m.setDelay (1e30f);
              m.setPitch (1.0f); // 65535-sample grains on the short ring
          },
          100000 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE (c.name);
        SeedRand (3);
        Rig rig (2);
        GrainManager& m = *rig.manager;
        // Ignored: the previous value stays.
        m.setSampleRate (nan);
        m.setSampleRate (-1.0f);
        m.setDuration (inf);
        m.setNumInputs (64); // more than the rings; clamped to 32 and drawn below
        m.setNumInputs (2);
        // The default rate and Rig's duration must have survived the calls above, before the case
        // applies its own values.
        EXPECT_EQ (m.getSampleRate(), 44100.0f);
        EXPECT_EQ (m.getDuration(), 0.01);
        c.set (m);
        rig.setVoices (50);
        uint64_t lastRelease[kSlots] = {};
        int draws = 0;
        rig.run (c.samples,
                 [&] (int index)
                 {
                     // Looks at 15 of the 100 slots; the odd step reaches both first and second
                     // grains of voices.
                     for (int k = 0; k < kSlots; k += 7)
                     {
                         const Grain& g = m.getGrain (k);
                         // 441000 is 10 s at 44100 Hz. Delay and input must stay inside the ring
                         // and the two rings given.
                         ASSERT_LE (g.duration, 441000u);
                         ASSERT_LT (g.delay, Rig::kRing);
                         ASSERT_LT (g.input, 2u);
                         ASSERT_TRUE (std::isfinite (g.envelope));
                         ASSERT_TRUE (std::isfinite (g.xIncrement));
                         ASSERT_TRUE (std::isfinite (rig.outs[static_cast<size_t> (k)][static_cast<size_t> (index)]));
                         draws += g.releaseTime != lastRelease[k];
                         lastRelease[k] = g.releaseTime;
                     }
                 });
        // lastRelease starts at 0, so the first grain in each of the 15 slots may count once;
        // passing 15 takes at least one that followed another.
        EXPECT_GT (draws, 15); // grains keep ending and chaining
    }
}

TEST (GrainManager, InputCountIsClampedToTheRings)
{
    GrainManager m (false);
    struct Case
    {
        unsigned n;
        uint32_t limit;
    };
    // Zero still leaves one input, and counts above 32 are cut to 32.
    const Case cases[] = { { 0, 1 }, { 1, 1 }, { 7, 7 }, { 32, 32 }, { 64, 32 }, { 1000, 32 } };
    SeedRand (11);
    for (const Case& c : cases)
    {
        m.setNumInputs (c.n);
        uint32_t highest = 0;
        for (int i = 0; i < 3000; ++i)
        {
            Grain g;
            m.initGrain (&g, 0);
            highest = std::max (highest, g.input);
        }
        // The highest index has to be reached, not just respected. With 32 inputs and the outer
        // ones half as likely, index 31 comes up about once in 62 draws, so 3000 draws nearly
        // surely hit it.
        EXPECT_EQ (highest, c.limit - 1) << c.n;
    }
}

TEST (GrainManager, MissingBuffersAndLongSlicesAreSafe)
{
    // No rings, no outputs, no flags given, and more samples than a grain
    // buffer holds without a processBlock in between.
    GrainManager m (false);
    m.setNumGrains (50);
    m.checkVoices();
    for (int i = 0; i < 5000; ++i)
        m.processSample (static_cast<unsigned> (i));
    EXPECT_EQ (m.getNumActiveGrains(), 50u);

    Rig rig;
    // Now with buffers and flags in place: slices of 1024, then 3000 samples after the last
    // processBlock, so the index within the slice keeps growing.
    rig.setVoices (50);
    rig.run (
        4000, [] (int) {}, 1024);
    for (int i = 0; i < 3000; ++i)
        rig.manager->processSample (static_cast<unsigned> (i) % Rig::kRing);
}

TEST (GrainManager, AudioThreadCallsDoNotAllocate)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting unavailable under sanitizers";
    SeedRand (21);
    Rig rig (4);
    GrainManager& m = *rig.manager;
    m.setPitchRandom (1.0f);
    m.setBackward (0.5f);
    m.setGainRandom (1.0f);
    m.setDurationRandom (0.9f);
    m.setDensity (0.7f);
    m.setMotion (1.0f);
    rig.setVoices (50);
    // Made before the scope opens, like the rig and its settings, so that building it is not
    // counted.
    Grain spare;
    AllocationCounter::Scope scope;
    rig.run (48000);
    m.initGrain (&spare, 0);
    // The block path, as the processor drives it.
    for (int slice = 0; slice < 100; ++slice)
    {
        m.processBlock (480, 0.5f, 0.5f);
        // renderBlock takes the position of the first sample to render, one past writePos; adding
        // 480 afterwards leaves writePos on the last one rendered, as run does.
        m.renderBlock ((rig.writePos + 1) % rig.length, 480, nullptr);
        rig.writePos = (rig.writePos + 480) % rig.length;
    }
    EXPECT_EQ (scope.count(), 0);
}

// The thread, an audio loop and a parameter thread at once; run under
// ThreadSanitizer to check the lock-free hand-over.
TEST (GrainManagerConcurrency, ThreadAudioAndParametersTogether)
{
    // The second argument starts the manager's thread, which now does the voice checks that
    // setVoices makes in the other tests.
    Rig rig (2, true);
    GrainManager& m = *rig.manager;
    EXPECT_EQ (m.getThreadName(), juce::String ("grainManagerThread"));
    m.setDuration (0.005);
    m.setNumGrains (20);

    std::atomic<bool> done { false };
    std::thread parameters (
        [&]
        {
            SeedRand (99);
            unsigned n = 0;
            while (! done.load())
            {
                // Runs through 0 to 50 and starts over, so voices are started and stopped
                // throughout.
                m.setNumGrains (n++ % 51);
                m.setPitch (Rand());
                m.setPitchRandom (Rand());
                m.setBackward (Rand());
                m.setDensity (Rand());
                m.setDuration (0.001 + 0.02 * Rand());
                m.setDelay (0.05f * Rand());
                m.setProportionalFade (Rand());
                std::this_thread::sleep_for (std::chrono::milliseconds (3));
            }
        });
    std::thread viewer (
        [&]
        {
            sourcePoint points[kSlots];
            float xs[kSlots], ys[kSlots], amps[kSlots];
            while (! done.load())
            {
                // The reader copies what the other threads are changing at the same time, so it
                // can check ranges but no exact values.
                m.copyGrainPoints (points);
                const unsigned n = m.getParam (xs, ys, amps);
                EXPECT_LE (n, static_cast<unsigned> (kSlots));
                EXPECT_LE (m.getNumGrain(), 50u);
                EXPECT_LT (m.getInputIndex (5), 2u);
                std::this_thread::sleep_for (std::chrono::milliseconds (2));
            }
        });

    // Gathered over the loop and tested once at the end; no other thread touches it.
    bool finite = true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds (800);
    while (std::chrono::steady_clock::now() < until)
        rig.run (256,
                 [&] (int index)
                 {
                     for (int k = 0; k < kSlots; k += 5)
                         finite &= std::isfinite (rig.outs[static_cast<size_t> (k)][static_cast<size_t> (index)]);
                 });
    // Both helper threads loop until this is set, so it comes before the joins. After them nothing
    // else changes the settings, and the 7 below stays.
    done = true;
    parameters.join();
    viewer.join();
    EXPECT_TRUE (finite);

    // Left alone, the thread settles the voice count within a few checks.
    m.setNumGrains (7);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds (3);
    // Audio has to keep running, since a stopped voice falls idle by finishing its grains. The
    // deadline ends the wait if the count never settles.
    while (m.getNumActiveGrains() != 7 && std::chrono::steady_clock::now() < deadline)
        rig.run (2048);
    rig.run (4800); // let a later check see the settled count
    std::this_thread::sleep_for (std::chrono::milliseconds (120));
    EXPECT_EQ (m.getNumActiveGrains(), 7u);
    // getNumGrain shows the count found at the last check, so it needs one check after the count
    // has settled.
    EXPECT_EQ (m.getNumGrain(), 7u);
}
} // namespace olv
