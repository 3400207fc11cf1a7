#pragma once

namespace olv
{
// The tap sums of the sound-file reader's interpolator: for output frame j and
// channel c, outputs[c][j] = scale * sum over t < taps of
// inputs[c][from + t] * coefficients[t]. Partial sums, so that the loops
// vectorise; the sum's order differs from a plain loop's by float rounding only.
namespace SincTapSum
{
// One frame: from and coefficients for frame j.
void frame (const float* const* inputs, int channels, int from, const float* coefficients, int taps, float scale,
            float* const* outputs, int j);
// count frames, frame j reading from froms[j] with coefficients[j]. Frames a
// period apart share their set (a rate of a/q file frames per frame repeats
// its q phases): those are summed four at a time.
void frames (const float* const* inputs, int channels, const int* froms, const float* const* coefficients, int taps,
             float scale, float* const* outputs, int count, int period);
} // namespace SincTapSum
} // namespace olv
