// The reported tail: 100000 s where it fits, else the longest tail the plug-in
// wrappers carry as a 32-bit sample count at the current rate. The figures are
// worked out as JUCE 7.0.5's wrappers do it: VST3 rounds to a uint32
// (juce_VST3_Wrapper.cpp, getTailSamples), VST 2 truncates to an int32
// (juce_VST_Wrapper.cpp, handleGetTailSize).
#include "framework/TailLength.h"
#include "tests/support/TestEffect.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace olv
{
namespace
{
uint32_t vst3TailSamples (double seconds, double rate)
{
    return (uint32_t) juce::roundToIntAccurate (seconds * rate);
}

int32_t vst2TailSamples (double seconds, double rate)
{
    return static_cast<int32_t> (seconds * rate);
}

struct TailCase
{
    double rate;
    int64_t samples; // what both wrappers hand the host
};

// 2147483646: one below INT32_MAX, which JUCE's VST 2 hosting reads as infinite.
const TailCase tailCases[] = {
    { 44100.0, 2147483646 },  { 48000.0, 2147483646 },  { 88200.0, 2147483646 }, { 96000.0, 2147483646 },
    { 192000.0, 2147483646 }, { 384000.0, 2147483646 }, { 8000.0, 800000000 }, // 100000 s fits
};
} // namespace

TEST (TailLength, BothWrappersCarryTheTailWithoutOverflowAtEveryRate)
{
    for (const auto& c : tailCases)
    {
        SCOPED_TRACE (c.rate);
        TestEffect effect;
        effect.setRateAndBufferSizeDetails (c.rate, 512);
        const double seconds = effect.getTailLengthSeconds();

        EXPECT_EQ (vst3TailSamples (seconds, c.rate), (uint32_t) c.samples);
        EXPECT_EQ (vst2TailSamples (seconds, c.rate), (int32_t) c.samples);
        EXPECT_GT (seconds, 3600.0) << "over an hour: still practically infinite";
        EXPECT_LE (seconds, TailLength::kSeconds);
    }
}

TEST (TailLength, BeforeTheHostGivesARateTheTailFitsAtTheHighestRate)
{
    TestEffect effect;
    effect.setRateAndBufferSizeDetails (0.0, 0); // as the VST 2 wrapper leaves it until resume
    const double seconds = effect.getTailLengthSeconds();
    EXPECT_GT (seconds, 0.0) << "a zero tail would tell a VST 2 host there is no sound in stop";

    // The VST 2 wrapper multiplies by the rate it was given, whatever it is.
    for (const double hostRate : { 44100.0, 192000.0, TailLength::kHighestRate })
        EXPECT_LE (seconds * hostRate, (double) std::numeric_limits<int32_t>::max()) << hostRate;

    for (const double bad :
         { -48000.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity() })
        EXPECT_DOUBLE_EQ (TailLength::secondsAt (bad), seconds);
}
} // namespace olv
