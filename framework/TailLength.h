#pragma once

namespace olv
{
// The tail the products report: 100000 s, "practically infinite". The plug-in
// wrappers hand a tail on as a 32-bit sample count (VST3 unsigned, VST 2
// signed), so where 100000 s would not fit at the rate, the tail is the
// longest that does: same meaning, no overflow.
struct TailLength
{
    static constexpr double kSeconds = 100000.0;
    // One below INT32_MAX: JUCE's VST 2 hosting reads INT32_MAX as an infinite tail.
    static constexpr double kMaxSamples = 2147483646.0;
    // Before the host gives a rate (0), the tail that fits at the highest rate hosts run.
    static constexpr double kHighestRate = 768000.0;

    static double secondsAt (double sampleRate);
};
} // namespace olv
