#pragma once

#include <cstdint>

namespace olv
{
// The framework's one random generator. Every product draws through it.
//
// Each thread has its own state (thread_local), so drawing takes no lock and
// allocates nothing, and threads never share or disturb each other's stream.
//
// Seeding:
// - SeedRand(seed) reseeds the calling thread only.
// - SetRandBaseSeed(seed) sets the process-wide base seed. Every thread then
//   derives a fresh state at its next draw: the k-th thread to draw after the
//   call (k = 0, 1, 2, ...) gets stream k of that base seed. Threads started in
//   a fixed order therefore get deterministic, distinct streams. A thread that
//   calls SeedRand after SetRandBaseSeed keeps its own seed.
// - Without any call, the base seed is a fixed constant: runs repeat, as with
//   a never-seeded rand().

// Uniform on [0, 1], 1.0 included: a 31-bit draw times 2^-31, so the top 64
// draws round to exactly 1.0f.
float Rand();

// n draws of Rand() into dest[0 ... n - 1], in order: the same values, and the
// same advance of the calling thread's stream, as n calls of Rand(), for loops
// that draw once per element. A base seed set meanwhile by another thread is
// taken up at the first draw only.
void RandFill (float* dest, long n);

// Rand() - 0.5: uniform on [-0.5, 0.5].
float RandC();

// An index below count: min(trunc(Rand() * count), count - 1), because Rand()
// can return 1.0. Returns 0 when count < 1.
int RandIndex (int count);
// The same mapping for a value r already drawn with Rand().
int IndexFromRand (float r, int count);

void SeedRand (uint32_t seed);
void SetRandBaseSeed (uint32_t seed);

// The scaling Rand() applies to a 31-bit draw r (bits above 31 are ignored).
float RandFromBits31 (uint32_t r);
} // namespace olv
