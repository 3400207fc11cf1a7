#pragma once

#include "quillane/effect/TransformBackend.h"

#include <cstddef>

struct fftwf_plan_s;

namespace olv
{
// The real transforms of RealFFT.h (same rows of 2^M floats, same packed layout,
// forward unscaled, inverse scaled by 1/N) run through FFTW's single-precision
// r2c / c2r transforms. Opt-in: our FFT stays the default and the reference.
//
// prepare(M) makes the plans and the scratch rows of order M; it allocates and
// runs FFTW's planner (serialised process-wide, since the planner is not
// thread-safe), so it belongs on the thread that sets the processor up, never
// on the audio path. forward / inverse then allocate nothing and take no lock.
//
// One instance serves one thread at a time (it owns its scratch rows); several
// instances may transform at the same time.
class FFTWBackend final : public TransformBackend
{
public:
    static constexpr long kMaxOrder = 20;

    enum class Planning
    {
        estimate, // plans at once, from FFTW's heuristics
        measure // times candidate plans first: slower to prepare, faster to run
    };

    explicit FFTWBackend (Planning planning = Planning::measure);
    ~FFTWBackend() override;

    FFTWBackend (const FFTWBackend&) = delete;
    FFTWBackend& operator= (const FFTWBackend&) = delete;

    // true when order M (1 ... kMaxOrder) is ready, now or from an earlier call;
    // false when M is out of range or memory or planning failed (nothing of
    // that order is kept and a later call tries again).
    bool prepare (long M);
    bool isPrepared (long M) const;

    // `rows` consecutive rows of 2^M floats, each in place. false, with the
    // data untouched, when order M is not prepared.
    bool forward (float* data, long M, long rows) override;
    bool inverse (float* data, long M, long rows) override;

private:
    struct Order
    {
        fftwf_plan_s* forwardPlan = nullptr;
        fftwf_plan_s* inversePlan = nullptr;
        float* real = nullptr; // N floats, the plans' real side
        float* complex = nullptr; // N + 2 floats, N/2 + 1 interleaved bins
    };

    void release (Order& order);

    Planning planning;
    Order orders[kMaxOrder + 1];
};
} // namespace olv
