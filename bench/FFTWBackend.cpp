/*
 * Runs real FFTs in place on consecutive rows of 2^M floats through FFTW, converting between its
 * half spectrum and a packed one of the same length as the row. An order must be prepared before
 * forward() or inverse() accepts it; until then both return false and leave the data alone. Both
 * work through that order's scratch arrays, so transforms of one order on the same object must not
 * overlap.
 */
#include "bench/FFTWBackend.h"

#include <fftw3.h>

#include <algorithm>
#include <mutex>

namespace olv
{
namespace
{
// FFTW's planner and plan destruction share global state.
std::mutex& plannerMutex()
{
    static std::mutex m;
    return m;
}

fftwf_complex* asComplex (float* p)
{
    return reinterpret_cast<fftwf_complex*> (p);
}
} // namespace

FFTWBackend::FFTWBackend (Planning p)
    : planning (p)
{
}

FFTWBackend::~FFTWBackend()
{
    for (Order& order : orders)
        release (order);
}

// Also serves a half-built order, so each plan is tested on its own; the reset at the end lets
// prepare() start afresh.
void FFTWBackend::release (Order& order)
{
    if (order.forwardPlan != nullptr || order.inversePlan != nullptr)
    {
        std::lock_guard<std::mutex> lock (plannerMutex());
        if (order.forwardPlan != nullptr)
            fftwf_destroy_plan (order.forwardPlan);
        if (order.inversePlan != nullptr)
            fftwf_destroy_plan (order.inversePlan);
    }
    fftwf_free (order.real);
    fftwf_free (order.complex);
    order = Order {};
}

bool FFTWBackend::isPrepared (long M) const
{
    // The range tests come first so that a bad M never indexes the array.
    return M >= 1 && M <= kMaxOrder && orders[M].forwardPlan != nullptr && orders[M].inversePlan != nullptr;
}

bool FFTWBackend::prepare (long M)
{
    if (M < 1 || M > kMaxOrder)
        return false;
    if (isPrepared (M))
        return true;

    Order& order = orders[M];
    const int n = 1 << M;
    order.real = fftwf_alloc_real (size_t (n));
    // Holds N/2 + 1 complex bins: for M = 3 that is 5 bins, or 10 floats, against 8 real samples.
    order.complex = reinterpret_cast<float*> (fftwf_alloc_complex (size_t (n / 2 + 1)));
    if (order.real != nullptr && order.complex != nullptr)
    {
        // Measuring overwrites both arrays, which hold nothing yet.
        const unsigned flags = planning == Planning::measure ? FFTW_MEASURE : FFTW_ESTIMATE;
        std::lock_guard<std::mutex> lock (plannerMutex());
        order.forwardPlan = fftwf_plan_dft_r2c_1d (n, order.real, asComplex (order.complex), flags);
        order.inversePlan = fftwf_plan_dft_c2r_1d (n, asComplex (order.complex), order.real, flags);
    }
    // The planner lock has ended with its block above; release() takes the same non-recursive
    // mutex and would deadlock under it.
    if (! isPrepared (M))
    {
        release (order);
        return false;
    }
    return true;
}

bool FFTWBackend::forward (float* data, long M, long rows)
{
    if (! isPrepared (M))
        return false;
    const Order& order = orders[M];
    const long n = 1L << M;
    float* const bins = order.complex;
    for (long r = 0; r < rows; ++r, data += n)
    {
        // New-array execution needs the plan's alignment; other rows go
        // through the scratch row.
        if (fftwf_alignment_of (data) == 0)
            fftwf_execute_dft_r2c (order.forwardPlan, data, asComplex (bins));
        else
        {
            std::copy (data, data + n, order.real);
            fftwf_execute (order.forwardPlan);
        }
        // FFTW leaves bins 0 ... N/2 interleaved; the imaginary parts of the
        // first and last are 0, and X[N/2] takes the place of Im X[0].
        data[0] = bins[0];
        // With N = 8, bins[8] is Re X[4]; the zeros at bins[1] and bins[9] are dropped.
        data[1] = bins[n];
        for (long i = 2; i < n; ++i)
            data[i] = bins[i];
    }
    return true;
}

bool FFTWBackend::inverse (float* data, long M, long rows)
{
    if (! isPrepared (M))
        return false;
    const Order& order = orders[M];
    const long n = 1L << M;
    float* const bins = order.complex;
    // FFTW's transforms are unnormalised: forward then inverse multiplies by N, so 8 samples need
    // a factor of 0.125.
    const float scale = float (1.0 / double (n));
    for (long r = 0; r < rows; ++r, data += n)
    {
        // Undoes forward()'s packing, and must do so for each row because the previous transform
        // destroyed the bins.
        bins[0] = data[0];
        bins[1] = 0.0f;
        for (long i = 2; i < n; ++i)
            bins[i] = data[i];
        bins[n] = data[1];
        bins[n + 1] = 0.0f;
        // c2r overwrites its input, which here is only the scratch spectrum.
        float* out = data;
        if (fftwf_alignment_of (data) == 0)
            fftwf_execute_dft_c2r (order.inversePlan, asComplex (bins), data);
        else
        {
            fftwf_execute (order.inversePlan);
            out = order.real;
        }
        // For an aligned row, out is data itself and this scales in place; otherwise it also
        // copies from the scratch row.
        for (long i = 0; i < n; ++i)
            data[i] = out[i] * scale;
    }
    return true;
}
} // namespace olv
