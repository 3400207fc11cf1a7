/*
 * Times the VectorOps array routines on 4096 floats with Google Benchmark, beside plain loops over
 * the C library's atan2, cos and sin. Each benchmark hands run() a lambda that makes one pass over
 * the arrays; run() owns the data, the timing loop and the item count. The arrays live for the
 * whole run, so whatever a pass writes is still there when the next one starts.
 */
#include "quillane/effect/VectorOps.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

namespace olv
{
namespace
{
// 4096 elements: the bins of one channel of a 2^13 frame.
constexpr long kCount = 4096;

// Filled in the constructor, so allocation and set-up stay outside the timed loop. The values
// depend on the index alone and are the same in every run: a climbs from -12 through 0 at index
// 2048 to just under 12.
struct Arrays
{
    Arrays()
        : a (kCount)
        , b (kCount)
        , out (kCount)
    {
        for (long i = 0; i < kCount; ++i)
        {
            // Phases over a few turns and signed spectrum-like values.
            a[static_cast<std::size_t> (i)] = -12.0f + 24.0f * float (i) / float (kCount);
            b[static_cast<std::size_t> (i)] = std::cos (0.37f * float (i)) * 3.0f;
        }
    }
    std::vector<float> a, b, out;
};

template <typename Op>
void run (benchmark::State& state, Op op)
{
    Arrays v;
    for (auto _ : state)
    {
        op (v);
        // A compiler barrier, not a CPU fence: the compiler has to treat memory as read and
        // written between passes.
        benchmark::ClobberMemory();
    }
    // Counts elements rather than passes, so 1000 iterations report 4,096,000 items.
    state.SetItemsProcessed (int64_t (state.iterations()) * kCount);
}

void BM_Squares (benchmark::State& s)
{
    run (s, [] (Arrays& v) { VectorOps::squares (v.a.data(), 1, v.out.data(), 1, kCount); });
}

void BM_Add (benchmark::State& s)
{
    run (s, [] (Arrays& v) { VectorOps::add (v.a.data(), 1, v.b.data(), 1, v.out.data(), 1, kCount); });
}

void BM_Multiply (benchmark::State& s)
{
    run (s, [] (Arrays& v) { VectorOps::multiply (v.a.data(), 1, v.b.data(), 1, v.out.data(), 1, kCount); });
}

void BM_Scale (benchmark::State& s)
{
    run (s, [] (Arrays& v) { VectorOps::scale (v.a.data(), 1, 1.5f, v.out.data(), 1, kCount); });
}

// In place, as the phase advance uses it.
void BM_ScaleAddInPlace (benchmark::State& s)
{
    // out is both an input and the destination, so its values carry over from pass to pass,
    // starting from zeros.
    run (s, [] (Arrays& v) { VectorOps::scaleAdd (v.b.data(), 1, 1e-3f, v.out.data(), 1, v.out.data(), 1, kCount); });
}

void BM_SquareRoots (benchmark::State& s)
{
    run (s, [] (Arrays& v) { VectorOps::squareRoots (v.b.data(), v.out.data(), kCount); });
}

void BM_ArcTangents (benchmark::State& s)
{
    // b comes first and a second, as in the atan2 call of BM_LibraryArcTangents; keep both in step
    // for a fair comparison.
    run (s, [] (Arrays& v) { VectorOps::arcTangents (v.b.data(), v.a.data(), v.out.data(), kCount); });
}

void BM_Cosines (benchmark::State& s)
{
    run (s, [] (Arrays& v) { VectorOps::cosines (v.a.data(), v.out.data(), kCount); });
}

void BM_Sines (benchmark::State& s)
{
    run (s, [] (Arrays& v) { VectorOps::sines (v.a.data(), v.out.data(), kCount); });
}

// Both of the synthesis phases at once, against BM_Sines plus BM_Cosines.
void BM_SinesCosines (benchmark::State& s)
{
    // The call takes two destinations, so b serves as the second and loses its initial fill; a is
    // the input.
    run (s, [] (Arrays& v) { VectorOps::sinesCosines (v.a.data(), v.out.data(), v.b.data(), kCount); });
}

// The C library's element-by-element functions, for comparison.
void BM_LibraryArcTangents (benchmark::State& s)
{
    run (s,
         [] (Arrays& v)
         {
             for (long i = 0; i < kCount; ++i)
             {
                 const std::size_t k = static_cast<std::size_t> (i);
                 v.out[k] = std::atan2 (v.b[k], v.a[k]);
             }
         });
}

void BM_LibraryCosines (benchmark::State& s)
{
    run (s,
         [] (Arrays& v)
         {
             for (long i = 0; i < kCount; ++i)
                 v.out[static_cast<std::size_t> (i)] = std::cos (v.a[static_cast<std::size_t> (i)]);
         });
}

void BM_LibrarySines (benchmark::State& s)
{
    run (s,
         [] (Arrays& v)
         {
             for (long i = 0; i < kCount; ++i)
                 v.out[static_cast<std::size_t> (i)] = std::sin (v.a[static_cast<std::size_t> (i)]);
         });
}
} // namespace

BENCHMARK (BM_Squares);
BENCHMARK (BM_Add);
BENCHMARK (BM_Multiply);
BENCHMARK (BM_Scale);
BENCHMARK (BM_ScaleAddInPlace);
BENCHMARK (BM_SquareRoots);
BENCHMARK (BM_ArcTangents);
BENCHMARK (BM_Cosines);
BENCHMARK (BM_Sines);
BENCHMARK (BM_SinesCosines);
BENCHMARK (BM_LibraryArcTangents);
BENCHMARK (BM_LibraryCosines);
BENCHMARK (BM_LibrarySines);
} // namespace olv
