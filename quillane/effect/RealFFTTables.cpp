#include "quillane/effect/RealFFT.h"

#include <cmath>
#include <mutex>
#include <new>

namespace olv
{
std::atomic<float*> UtblArray[64];
std::atomic<std::int16_t*> BRLowArray[32];
std::atomic<float*> PassTwiddleArray[64];

long fftPassTwiddleOffset (long L)
{
    // The passes before L have lengths L0, 8 L0, ..., L / 8: (L - L0) / 7 in all.
    long order = 0;
    while ((1L << order) < L)
        ++order;
    const long first = 1L << (1 + (order - 1) % 3);
    return 6 * (L - first) / 7;
}

namespace
{
// Guards building, freeing and the user count; never taken by a transform.
std::mutex& tableMutex()
{
    static std::mutex m;
    return m;
}

long compteurFFT = 0;

long cosTableSize (long M)
{
    return ((1L << M) >> 2) + 1;
}
long bitRevTableSize (long m)
{
    return m < 2 ? 1 : 1L << (m - 1);
}

void fftCosInit (long M, float* table)
{
    const long quarter = (1L << M) >> 2;
    const double step = 2.0 * 3.14159265358979323846 / static_cast<double> (1L << M);
    table[0] = 1.0f;
    for (long k = 1; k < quarter; ++k)
        table[k] = static_cast<float> (std::cos (step * static_cast<double> (k)));
    if (quarter > 0)
        table[quarter] = 0.0f;
}

// mPrime is the order of the complex transform the table serves.
void fftBRInit (long mPrime, std::int16_t* table)
{
    const long m = mPrime / 2;
    if (mPrime < 4)
    {
        for (long i = 0; i < bitRevTableSize (m); ++i)
            table[i] = 0;
        return;
    }
    const long b = 1L << (m - 1);
    for (long i = 0; i < b; ++i)
    {
        long entry = 0;
        for (long j = 1; j <= m - 1; ++j)
            if (i & (1L << (j - 1)))
                entry += b >> j;
        table[i] = static_cast<std::int16_t> (entry);
    }
}

// The radix-8 passes of order M end where the complex transform does; order 8
// adds the twiddles of its 8 x 16 transform after them.
long passTwiddleSize (long M)
{
    return fftPassTwiddleOffset (1L << (M - 1)) + (M == 8 ? kFft128TwiddleSize : 0);
}

// cos and sin of 2 pi i / N for 0 <= i <= N/2, from the quarter-wave table.
void tableCosSin (const float* table, long quarter, long i, float& c, float& s)
{
    if (i <= quarter)
    {
        c = table[i];
        s = table[quarter - i];
    }
    else
    {
        c = -table[2 * quarter - i];
        s = table[i - quarter];
    }
}

void fftPassTwiddleInit (long M, const float* cosines, float* table)
{
    const long quarter = (1L << M) >> 2;
    for (long L = 2L << ((M - 2) % 3); L < (1L << (M - 1)); L *= 8)
    {
        float* pass = table + fftPassTwiddleOffset (L);
        const long step = quarter / (2 * L); // table index of W_{8L}^1
        for (long k = 0; k < L; ++k)
            for (long d = 1, row = 0; d <= 4; d *= 2, row += 2)
            {
                float c, s;
                tableCosSin (cosines, quarter, d * k * step, c, s);
                pass[row * L + k] = c;
                pass[(row + 1) * L + k] = -s;
            }
    }
}

// W_128^(a b) for a = 1 ... 7 and b < 16, four b at a time: (c, c) per point,
// then (s, -s) per point, with W = c - i s.
void fft128TwiddleInit (float* table)
{
    for (long a = 1; a < 8; ++a)
        for (long g = 0; g < 4; ++g)
        {
            float* row = table + ((a - 1) * 4 + g) * 16;
            for (long e = 0; e < 4; ++e)
            {
                const double angle = 2.0 * 3.14159265358979323846 * double (a * (4 * g + e)) / 128.0;
                const float c = static_cast<float> (std::cos (angle)), s = static_cast<float> (std::sin (angle));
                row[2 * e] = row[2 * e + 1] = c;
                row[8 + 2 * e] = s;
                row[8 + 2 * e + 1] = -s;
            }
        }
}

bool tablesComplete (long M)
{
    if (UtblArray[M].load (std::memory_order_acquire) == nullptr)
        return false;
    if (M >= 5 && PassTwiddleArray[M].load (std::memory_order_acquire) == nullptr)
        return false;
    if (M > 1 && BRLowArray[M / 2].load (std::memory_order_acquire) == nullptr)
        return false;
    if (M > 2 && BRLowArray[(M - 1) / 2].load (std::memory_order_acquire) == nullptr)
        return false;
    return true;
}

// Returns false when the allocation fails; an existing table is kept.
bool buildBitRev (long mPrime)
{
    std::atomic<std::int16_t*>& slot = BRLowArray[mPrime / 2];
    if (slot.load (std::memory_order_relaxed) != nullptr)
        return true;
    auto* table = new (std::nothrow) std::int16_t[static_cast<std::size_t> (bitRevTableSize (mPrime / 2))];
    if (table == nullptr)
        return false;
    fftBRInit (mPrime, table);
    slot.store (table, std::memory_order_release);
    return true;
}

bool buildCos (long M)
{
    std::atomic<float*>& slot = UtblArray[M];
    if (slot.load (std::memory_order_relaxed) != nullptr)
        return true;
    auto* table = new (std::nothrow) float[static_cast<std::size_t> (cosTableSize (M))];
    if (table == nullptr)
        return false;
    fftCosInit (M, table);
    slot.store (table, std::memory_order_release);
    return true;
}

bool buildPassTwiddles (long M)
{
    std::atomic<float*>& slot = PassTwiddleArray[M];
    if (M < 5 || slot.load (std::memory_order_relaxed) != nullptr)
        return true;
    auto* table = new (std::nothrow) float[static_cast<std::size_t> (passTwiddleSize (M))];
    if (table == nullptr)
        return false;
    fftPassTwiddleInit (M, UtblArray[M].load (std::memory_order_relaxed), table);
    if (M == 8)
        fft128TwiddleInit (table + fftPassTwiddleOffset (1L << (M - 1)));
    slot.store (table, std::memory_order_release);
    return true;
}

void freeAllLocked()
{
    for (long m = 31; m >= 0; --m)
        delete[] BRLowArray[m].exchange (nullptr, std::memory_order_acq_rel);
    for (long M = 63; M >= 0; --M)
    {
        delete[] PassTwiddleArray[M].exchange (nullptr, std::memory_order_acq_rel);
        delete[] UtblArray[M].exchange (nullptr, std::memory_order_acq_rel);
    }
}
} // namespace

long fftInit (long M)
{
    if (M < 0 || M > kFftMaxOrder)
        return 1;
    // The frame-size change asks again for sizes that exist: no lock then.
    if (tablesComplete (M))
        return 0;

    std::lock_guard<std::mutex> lock (tableMutex());
    // Every missing table is built, even when the cosine table exists: a
    // bit-reversal table whose allocation failed earlier must not stay missing.
    if (! buildCos (M))
        return 2;
    if (M > 1 && ! buildBitRev (M))
        return 2;
    if (M > 2 && ! buildBitRev (M - 1))
        return 2;
    if (! buildPassTwiddles (M))
        return 2;
    return 0;
}

void fftFree()
{
    std::lock_guard<std::mutex> lock (tableMutex());
    freeAllLocked();
}

void fftAttachUser()
{
    std::lock_guard<std::mutex> lock (tableMutex());
    ++compteurFFT;
}

void fftDetachUser()
{
    std::lock_guard<std::mutex> lock (tableMutex());
    if (compteurFFT > 0 && --compteurFFT == 0)
        freeAllLocked();
}

long fftUserCount()
{
    std::lock_guard<std::mutex> lock (tableMutex());
    return compteurFFT;
}
} // namespace olv
