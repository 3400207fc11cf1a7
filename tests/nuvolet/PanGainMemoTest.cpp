// The processor's kept panning gains against the panner asked afresh, bit for
// bit, over a run of slices in which each of the law's inputs changes in turn
// (a grain's place or mute, a speaker's place, mute or weight, the speaker
// count, the spread, the mode) or nothing does. A memo that missed one of them
// would hand out the row of an earlier slice.

#include "nuvolet/engine/PanGainMemo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <vector>

namespace olv
{
TEST (PanGainMemo, KeptGainsAreThePannersWhateverChanges)
{
    constexpr int kGrains = 40;
    std::mt19937 rng (3);
    std::uniform_real_distribution<float> unit (0.0f, 1.0f);

    SpeakerSets layout {};
    layout.count = 6;
    for (int s = 0; s < layout.count; ++s)
    {
        layout.speakers[s].x = unit (rng);
        layout.speakers[s].y = unit (rng);
        layout.speakers[s].z = 0.5f;
        layout.speakers[s].weight = 1.0f;
    }
    std::vector<sourcePoint> points (kGrains);
    for (sourcePoint& p : points)
        p = { unit (rng), unit (rng), 0.5f, 1.0f, 0.0f, 1.0f };

    AlgoDBAP panner;
    panner.setNumSpeakers (6);
    float spread = 0.3f;

    struct Step
    {
        const char* what;
        std::function<void()> change;
    };
    const Step steps[] = {
        { "nothing", [] {} },
        { "one grain moves", [&] { points[7].x += 0.01f; } },
        { "a grain's amplitude only", [&] { points[3].amplitude = 0.2f; } },
        { "a grain is muted", [&] { points[5].mute = 1.0f; } },
        { "a speaker moves", [&] { layout.speakers[2].y += 0.05f; } },
        { "a speaker is muted", [&] { layout.speakers[4].mute = 1.0f; } },
        { "a speaker's weight", [&] { layout.speakers[1].weight = 2.0f; } },
        { "the spread", [&] { spread = 0.8f; } },
        { "fewer speakers", [&] { panner.setNumSpeakers (4); } },
        { "a shorter layout", [&] { layout.count = 3; } },
        { "the layout again",
          [&]
          {
              layout.count = 6;
              panner.setNumSpeakers (6);
          } },
        { "three dimensions", [&] { panner.set3DMode (true); } },
        { "a grain's height", [&] { points[9].z = 0.9f; } },
        { "nothing again", [] {} },
        { "every grain moves",
          [&]
          {
              for (sourcePoint& p : points)
                  p.y = unit (rng);
          } },
    };

    PanGainMemo memo;
    int slice = 0;
    for (const Step& step : steps)
    {
        SCOPED_TRACE (step.what);
        step.change();
        memo.beginSlice (panner, layout, spread, 1.0f);
        // Grain k sounds in slot k; the last ten sound every other slice only,
        // so their rows must not outlive a change made while they were silent.
        for (int k = 0; k < kGrains; ++k)
        {
            if (k >= kGrains - 10 && slice % 2 == 1)
                continue;
            float expected[SpatAlgo::kMaxSpeakers] = {};
            panner.getSpeakersAmplitude (expected, layout, points[(size_t) k], spread, 1.0f);
            const float* kept = memo.gains (k, points[(size_t) k]);
            ASSERT_EQ (0, std::memcmp (expected, kept, sizeof (float) * (size_t) panner.getNumSpeakers()))
                << "grain " << k;
        }
        ++slice;
    }
}
} // namespace olv
