#pragma once

#include <cstdint>
#include <vector>

namespace olv
{
// The interpolation coefficients of the sound-file reader at one fixed rate.
// A rate of a/q file frames per output frame (q up to kMaxPhases) meets only q
// fractional positions, so their coefficient sets are made once and the read
// position is kept exactly as a frame and a phase index, with no rounding that
// grows over a long file. Rates with a longer period, or whose sets would pass
// kMaxFloats, are refused, and the reader makes each frame's set as it goes.
//
// Reader thread only. Memory: at most kMaxFloats floats, held from the first
// rate that needs it.
class SincPhases
{
public:
    static constexpr int kMaxPhases = 2048;
    static constexpr int64_t kMaxFloats = 1 << 19;

    // The interpolator's shape, from the reader's table (512 entries per zero
    // crossing): the taps of frame floor(p) - wing + 1 to floor(p) + wing for
    // a fractional position f.
    struct Shape
    {
        const float* table = nullptr;
        int halfWidth = 127;
        int wing = 127;
        double stretch = 1.0;
    };

    // The 2 * wing coefficients of fraction f. Both paths of the reader make them here.
    static void makeCoefficients (const Shape& shape, double f, float* out);

    // Ready to play from position at rate: true with frame() and fraction()
    // giving the position, false when the rate has no short period. A position
    // that continues the last one (the same value as position()) keeps its
    // exact frame and phase.
    bool start (const Shape& shape, double position, double rate);

    int64_t frame() const { return frameNow; }
    double fraction() const { return offset + (double) phaseNow / (double) phases; }
    double position() const { return (double) frameNow + fraction(); }
    // The position now, which the next start() continues exactly when given it back.
    double settle();
    const float* coefficients() const { return sets.data() + (size_t) phaseNow * (size_t) stride; }
    void advance();
    // The frame of the position count output frames ahead.
    int64_t frameAfter (int64_t count) const;

    int period() const { return phases; }

private:
    bool findPeriod (double rate);
    void build (const Shape& shape, double newOffset);

    double rateFound = 0.0;
    bool rateHasPeriod = false;
    int64_t step = 0; // a: phase steps per output frame, over q phases
    int phases = 1; // q
    int64_t stepFrames = 0; // floor (a / q)
    int stepPhases = 0; // a - q * floor (a / q), from 0 to q - 1
    double offset = 0.0; // the fraction of phase 0, in [0, 1/q)
    int stride = 0; // floats per set
    const float* builtTable = nullptr;
    int builtWing = -1;
    double builtStretch = 0.0;
    bool built = false;
    std::vector<float> sets;

    int64_t frameNow = 0;
    int phaseNow = 0;
    double lastPosition = -1.0;
};
} // namespace olv
