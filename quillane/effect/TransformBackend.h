#pragma once

namespace olv
{
// Another implementation of the real transforms of RealFFT.h behind the
// spectral engine (the benchmarks put FFTW there to compare): the same rows of
// 2^M floats, the same packed layout, forward unscaled, inverse scaled by 1/N.
// Called on the engine's worker: no allocation, no lock. false, with the data
// untouched, for an order it cannot transform; the engine then uses ours.
class TransformBackend
{
public:
    virtual ~TransformBackend() = default;
    virtual bool forward (float* data, long M, long rows) = 0;
    virtual bool inverse (float* data, long M, long rows) = 0;
};
} // namespace olv
