#pragma once

#include <atomic>
#include <cstdint>

namespace olv
{
// In-place FFT of real rows of N = 2^M floats, 1 <= M <= kFftMaxOrder.
//
// Forward: X[k] = sum x[n] e^(-2 pi i k n / N), unscaled, stored packed in the
// row: [0] = X[0], [1] = X[N/2] (both real), [2k] = Re X[k], [2k+1] = Im X[k]
// for 0 < k < N/2. The inverse takes that layout and scales by 1/N, so
// riffts(rffts(x)) is x within float rounding.
//
// Tables: one quarter-wave cosine table per size and the bit-reversal tables
// are shared by the whole process. fftInit builds them (message thread; it locks
// only when something is missing); the transforms read them without locks or
// allocation and may run on several threads at once. A transform whose tables
// are missing leaves its data untouched.

// The 16-bit bit-reversal entries and the cost of the tables stop here.
constexpr long kFftMaxOrder = 20;

// Entry M: N/4 + 1 floats, cos(2 pi k / N) for 0 <= k <= N/4 (sines read mirrored).
extern std::atomic<float*> UtblArray[64];
// Entry m: 2^(m-1) entries, i with its m - 1 low bits reversed. A real transform
// of order M uses entry (M - 1) / 2.
extern std::atomic<std::int16_t*> BRLowArray[32];
// Entry M (M >= 5), read from entry M of UtblArray: for every radix-8 pass of
// the complex transform of order M - 1, block length L = 2^(1 + (M - 2) % 3),
// 8 times that, ... below 2^(M - 1), the twiddles W^d = e^(-2 pi i d k / 8L)
// for d = 1, 2, 4 and k < L, as six rows of L floats (re W, im W for each d).
// The pass of length L starts at fftPassTwiddleOffset(L). Entry 8, whose
// complex transform of 128 points runs as 8 x 16 without those passes, then
// holds kFft128TwiddleSize floats at fftPassTwiddleOffset(128): W_128^(a b) for
// a = 1 ... 7 and b < 16 in runs of four b, first (c, c) per b, then (s, -s),
// with W = c - i s.
extern std::atomic<float*> PassTwiddleArray[64];
long fftPassTwiddleOffset (long L);
constexpr long kFft128TwiddleSize = 7 * 4 * 16;

// 0 when every table of order M exists (or has just been built), 1 when M is
// out of range, 2 when an allocation failed (the failed table stays null and a
// later call tries again).
long fftInit (long M);
// Frees every table. No transform may run meanwhile: call it only through
// fftDetachUser unless nothing else uses the tables.
void fftFree();

// Forward / inverse transform of `rows` consecutive rows of 2^M floats.
void rffts (float* data, long M, long rows);
void riffts (float* data, long M, long rows);

// Live users of the tables (processor instances). The last one detaching frees
// every table; both take the building lock, so an instance that starts while
// the last one ends never loses its tables.
void fftAttachUser();
void fftDetachUser();
long fftUserCount();
} // namespace olv
