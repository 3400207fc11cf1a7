#include "framework/RandomGenerator.h"

#include <atomic>

namespace olv
{
namespace
{
// SplitMix64: one add and a 64-bit mix per draw, a full 2^64 period, and no
// weak low bits; it also spreads a small seed over the whole state.
constexpr uint64_t kGolden = 0x9E3779B97F4A7C15ull;

uint64_t Mix64 (uint64_t z)
{
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Trivial type with constant initialisation: no TLS constructor or destructor
// runs when a thread first touches it.
struct RandState
{
    uint64_t state;
    uint32_t generation; // base-seed generation this state was derived from; 0 = never
};

thread_local RandState tRand { 0, 0 };

constexpr uint32_t kDefaultBaseSeed = 1; // rand()'s seed when nobody calls srand()

std::atomic<uint32_t> gBaseSeed { kDefaultBaseSeed };
std::atomic<uint32_t> gGeneration { 1 }; // bumped by SetRandBaseSeed; never 0
std::atomic<uint32_t> gStreamCounter { 0 }; // next stream number of the current base seed

uint64_t StateFromSeed (uint32_t seed, uint64_t stream)
{
    return Mix64 ((uint64_t (seed) << 32) ^ Mix64 (stream * kGolden + 0x6A09E667F3BCC909ull));
}

uint32_t Next31()
{
    RandState& s = tRand;
    const uint32_t generation = gGeneration.load (std::memory_order_acquire);
    if (s.generation != generation)
    {
        const uint32_t stream = gStreamCounter.fetch_add (1, std::memory_order_relaxed);
        s.state = StateFromSeed (gBaseSeed.load (std::memory_order_relaxed), stream);
        s.generation = generation;
    }
    s.state += kGolden;
    return uint32_t (Mix64 (s.state) >> 33);
}

// 4.656613e-10f is exactly 2^-31 as a float.
inline float Scale31 (uint32_t r)
{
    return float (r & 0x7FFFFFFFu) * 4.656613e-10f;
}
} // namespace

float RandFromBits31 (uint32_t r)
{
    return Scale31 (r);
}

float Rand()
{
    return RandFromBits31 (Next31());
}

// The draws are independent of each other given the stream's start, so the
// loop runs several at once; built also for AVX-512 (64-bit multiplies in
// vectors) and AVX2. Integer work and one exact scaling: every copy gives the
// same values. ThreadSanitizer builds keep one copy: its runtime is not up
// when the loader runs the resolver.
#if defined(__x86_64__) && defined(__GNUC__) && ! defined(__clang__) && ! defined(__SANITIZE_THREAD__)
__attribute__ ((target_clones ("arch=x86-64-v4", "avx2", "default")))
#endif
void RandFill (float* dest, long n)
{
    if (n < 1)
        return;
    dest[0] = Rand(); // derives the state first when a new base seed is waiting
    uint64_t state = tRand.state;
    for (long i = 1; i < n; ++i)
    {
        state += kGolden;
        dest[i] = Scale31 (uint32_t (Mix64 (state) >> 33));
    }
    tRand.state = state;
}

float RandC()
{
    return Rand() - 0.5f;
}

int IndexFromRand (float r, int count)
{
    if (count < 1 || ! (r > 0.0f)) // also catches NaN
        return 0;
    const double scaled = double (r) * double (count);
    return scaled >= double (count - 1) ? count - 1 : int (scaled);
}

int RandIndex (int count)
{
    return IndexFromRand (Rand(), count);
}

void SeedRand (uint32_t seed)
{
    tRand.state = StateFromSeed (seed, ~uint64_t (0));
    tRand.generation = gGeneration.load (std::memory_order_acquire);
}

void SetRandBaseSeed (uint32_t seed)
{
    gBaseSeed.store (seed, std::memory_order_relaxed);
    gStreamCounter.store (0, std::memory_order_relaxed);
    uint32_t next = gGeneration.load (std::memory_order_relaxed) + 1;
    if (next == 0)
        next = 1;
    gGeneration.store (next, std::memory_order_release);
}
} // namespace olv
