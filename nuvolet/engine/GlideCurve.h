#pragma once

namespace olv
{
// A one-pole glide, v += (target - v) * k per sample, in closed form: after t
// samples v(t) = target + (v0 - target) * (1 - k)^t, so a block's values come
// from a table instead of a chain of dependent steps, and the loops that use
// them vectorise. Float: the table and the values differ from the recurrence
// by rounding only, and a glide ends on its target exactly.
class GlideCurve
{
public:
    static constexpr int kMaxLength = 1024;

    explicit GlideCurve (double k);

    // (1 - k)^t, for t from 0 to kMaxLength.
    float share (int t) const { return table[t]; }
    // The shares from t on: kMaxLength + 1 - t of them.
    const float* shares (int t) const { return table + t; }

    // out[t] = the value after t + 1 samples, for t below n (at most kMaxLength);
    // returns the value after n.
    float fill (float from, float target, float* out, int n) const;

private:
    float table[kMaxLength + 1];
};
} // namespace olv
