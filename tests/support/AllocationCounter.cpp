/*
 * Replaces the C and C++ allocation functions with ones that note each request and pass it to
 * glibc. A Scope remembers the thread's running total and switches counting on, and count()
 * subtracts the remembered total. Flag and total are thread_local, so no locking is needed, but a
 * scope must be read and destroyed on the thread that opened it. In sanitizer builds the
 * replacements are compiled out and isAvailable() returns false.
 */
#include "tests/support/AllocationCounter.h"

#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define OLV_COUNT_ALLOCATIONS 0
#else
#define OLV_COUNT_ALLOCATIONS 1
#endif

namespace olv
{
namespace
{
thread_local bool countingThisThread = false;
thread_local int64_t allocationsThisThread = 0;

inline void noteAllocation()
{
    if (countingThisThread)
        ++allocationsThisThread;
}
} // namespace

namespace AllocationCounter
{
bool isAvailable()
{
    return OLV_COUNT_ALLOCATIONS != 0;
}

Scope::Scope()
    : start (allocationsThisThread)
    , wasCounting (countingThisThread)
{
    countingThisThread = true;
}

Scope::~Scope()
{
    // Restoring the earlier flag, not clearing it, keeps an outer scope counting after a nested
    // one ends.
    countingThisThread = wasCounting;
}

int64_t Scope::count() const
{
    // The total is never reset: opened at 10 and read at 13, a scope reports 3.
    return allocationsThisThread - start;
}
} // namespace AllocationCounter
} // namespace olv

#if OLV_COUNT_ALLOCATIONS
// glibc 2.36 has no malloc hooks: interpose the allocator and forward to glibc.
extern "C"
{
    void* __libc_malloc (size_t);
    void* __libc_calloc (size_t, size_t);
    void* __libc_realloc (void*, size_t);
    void __libc_free (void*);
    void* __libc_memalign (size_t, size_t);

    void* malloc (size_t size)
    {
        using namespace olv;
        noteAllocation();
        return __libc_malloc (size);
    }

    void* calloc (size_t n, size_t size)
    {
        using namespace olv;
        noteAllocation();
        return __libc_calloc (n, size);
    }

    void* realloc (void* p, size_t size)
    {
        using namespace olv;
        // Counts one per call, even if the block is resized in place.
        noteAllocation();
        return __libc_realloc (p, size);
    }

    void free (void* p)
    {
        __libc_free (p);
    }
}

void* operator new (std::size_t size)
{
    using namespace olv;
    noteAllocation();
    // Going through malloc here would count the request twice. A zero size becomes 1 because new
    // must not return null.
    if (void* p = __libc_malloc (size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}

void* operator new[] (std::size_t size)
{
    // The call below does the counting, so none is added here.
    return operator new (size);
}

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    using namespace olv;
    noteAllocation();
    return __libc_malloc (size == 0 ? 1 : size);
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    using namespace olv;
    noteAllocation();
    return __libc_malloc (size == 0 ? 1 : size);
}

void operator delete (void* p) noexcept
{
    __libc_free (p);
}
void operator delete[] (void* p) noexcept
{
    __libc_free (p);
}
void operator delete (void* p, std::size_t) noexcept
{
    __libc_free (p);
}
void operator delete[] (void* p, std::size_t) noexcept
{
    __libc_free (p);
}
#endif
