/*
 * Counts, per thread, the calls that may block, by defining the pthread and semaphore functions
 * itself so that callers reach these first. Each wrapper raises a thread-local counter if a Scope
 * is open on the calling thread, then forwards to the next definition, which dlsym finds and an
 * atomic caches. A Scope remembers the counter at its opening and count() returns the difference,
 * so it must be opened, read and closed on one thread.
 */
#include "tests/support/LockCounter.h"

#include <dlfcn.h>
#include <pthread.h>
#include <semaphore.h>

#include <atomic>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// With 0 the wrappers below are left out and nothing raises the counter, so count() stays 0
// whatever the thread does; isAvailable() tells that 0 from a real one.
#define OLV_COUNT_LOCKS 0
#else
#define OLV_COUNT_LOCKS 1
#endif

namespace olv
{
namespace
{
thread_local bool countingThisThread = false;
// Never reset, only compared with a Scope's start, which is what lets scopes nest.
thread_local int64_t locksThisThread = 0;

inline void noteLock()
{
    // Runs before the real call, so an uncontended lock, a wait that times out and a call that
    // fails all count the same.
    if (countingThisThread)
        ++locksThisThread;
}
} // namespace

namespace LockCounter
{
bool isAvailable()
{
    return OLV_COUNT_LOCKS != 0;
}

// Nested scopes both see the inner locks: if the outer opens at 3 and the inner at 5, one more
// lock makes the counter 6, and they count 3 and 1.
Scope::Scope()
    : start (locksThisThread)
    , wasCounting (countingThisThread)
{
    countingThisThread = true;
}

Scope::~Scope()
{
    // Restores the earlier flag instead of clearing it, so closing an inner scope leaves the outer
    // one counting. Scopes must therefore close in reverse order of opening.
    countingThisThread = wasCounting;
}

int64_t Scope::count() const
{
    return locksThisThread - start;
}
} // namespace LockCounter
} // namespace olv

#if OLV_COUNT_LOCKS
// glibc's own entry points, found once, lazily (dlsym's own lock is internal to
// glibc and does not come back here).
namespace
{
template <typename Function>
Function nextSymbol (const char* name)
{
    // RTLD_NEXT searches the objects after this one; calling the function by its plain name would
    // come back to the wrapper and recurse without end.
    return reinterpret_cast<Function> (dlsym (RTLD_NEXT, name));
}

template <typename Function>
Function cachedNext (std::atomic<Function>& cache, const char* name)
{
    // Threads that meet an empty cache together may each do the lookup, but they store the same
    // pointer, so no lock is needed here, where taking one would re-enter the wrappers.
    auto f = cache.load (std::memory_order_acquire);
    if (f == nullptr)
    {
        f = nextSymbol<Function> (name);
        cache.store (f, std::memory_order_release);
    }
    return f;
}

using MutexLock = int (*) (pthread_mutex_t*);
using TimedLock = int (*) (pthread_mutex_t*, const timespec*);
using RwLock = int (*) (pthread_rwlock_t*);
using CondWait = int (*) (pthread_cond_t*, pthread_mutex_t*);
using CondTimedWait = int (*) (pthread_cond_t*, pthread_mutex_t*, const timespec*);
using SemWait = int (*) (sem_t*);
using SemTimedWait = int (*) (sem_t*, const timespec*);
using MutexClockLock = int (*) (pthread_mutex_t*, clockid_t, const timespec*);
using RwTimedLock = int (*) (pthread_rwlock_t*, const timespec*);
using RwClockLock = int (*) (pthread_rwlock_t*, clockid_t, const timespec*);
using CondClockWait = int (*) (pthread_cond_t*, pthread_mutex_t*, clockid_t, const timespec*);
using SemClockWait = int (*) (sem_t*, clockid_t, const timespec*);

// Constant-initialised, so a lock taken by another file's static constructor already finds valid,
// empty caches.
std::atomic<MutexLock> realMutexLock { nullptr };
std::atomic<TimedLock> realTimedLock { nullptr };
// The read and write caches share a type, so the compiler would not notice a swap: each must stay
// paired with its own function's name.
std::atomic<RwLock> realRdLock { nullptr }, realWrLock { nullptr };
std::atomic<CondWait> realCondWait { nullptr };
std::atomic<CondTimedWait> realCondTimedWait { nullptr };
std::atomic<SemWait> realSemWait { nullptr };
std::atomic<SemTimedWait> realSemTimedWait { nullptr };
std::atomic<MutexClockLock> realMutexClockLock { nullptr };
std::atomic<RwTimedLock> realTimedRdLock { nullptr }, realTimedWrLock { nullptr };
std::atomic<RwClockLock> realClockRdLock { nullptr }, realClockWrLock { nullptr };
std::atomic<CondClockWait> realCondClockWait { nullptr };
std::atomic<SemClockWait> realSemClockWait { nullptr };
} // namespace

// C linkage keeps the names unmangled, which is what makes other code's calls bind to these
// definitions.
extern "C"
{
    int pthread_mutex_lock (pthread_mutex_t* m)
    {
        olv::noteLock();
        return cachedNext (realMutexLock, "pthread_mutex_lock") (m);
    }

    int pthread_mutex_timedlock (pthread_mutex_t* m, const timespec* t)
    {
        olv::noteLock();
        return cachedNext (realTimedLock, "pthread_mutex_timedlock") (m, t);
    }

    int pthread_rwlock_rdlock (pthread_rwlock_t* l)
    {
        olv::noteLock();
        return cachedNext (realRdLock, "pthread_rwlock_rdlock") (l);
    }

    int pthread_rwlock_wrlock (pthread_rwlock_t* l)
    {
        olv::noteLock();
        return cachedNext (realWrLock, "pthread_rwlock_wrlock") (l);
    }

    // The wait adds one of its own, on top of the caller's earlier lock of the mutex: locking and
    // then waiting once counts 2.
    int pthread_cond_wait (pthread_cond_t* c, pthread_mutex_t* m)
    {
        olv::noteLock();
        return cachedNext (realCondWait, "pthread_cond_wait") (c, m);
    }

    int pthread_cond_timedwait (pthread_cond_t* c, pthread_mutex_t* m, const timespec* t)
    {
        olv::noteLock();
        return cachedNext (realCondTimedWait, "pthread_cond_timedwait") (c, m, t);
    }

    // The clock and timed forms: what std::timed_mutex, std::shared_timed_mutex,
    // std::condition_variable's timed waits and juce::WaitableEvent's timeouts
    // come down to with this glibc.
    int pthread_mutex_clocklock (pthread_mutex_t* m, clockid_t c, const timespec* t)
    {
        olv::noteLock();
        return cachedNext (realMutexClockLock, "pthread_mutex_clocklock") (m, c, t);
    }

    int pthread_rwlock_timedrdlock (pthread_rwlock_t* l, const timespec* t)
    {
        olv::noteLock();
        return cachedNext (realTimedRdLock, "pthread_rwlock_timedrdlock") (l, t);
    }

    int pthread_rwlock_timedwrlock (pthread_rwlock_t* l, const timespec* t)
    {
        olv::noteLock();
        return cachedNext (realTimedWrLock, "pthread_rwlock_timedwrlock") (l, t);
    }

    int pthread_rwlock_clockrdlock (pthread_rwlock_t* l, clockid_t c, const timespec* t)
    {
        olv::noteLock();
        return cachedNext (realClockRdLock, "pthread_rwlock_clockrdlock") (l, c, t);
    }

    int pthread_rwlock_clockwrlock (pthread_rwlock_t* l, clockid_t c, const timespec* t)
    {
        olv::noteLock();
        return cachedNext (realClockWrLock, "pthread_rwlock_clockwrlock") (l, c, t);
    }

    int pthread_cond_clockwait (pthread_cond_t* cv, pthread_mutex_t* m, clockid_t c, const timespec* t)
    {
        olv::noteLock();
        return cachedNext (realCondClockWait, "pthread_cond_clockwait") (cv, m, c, t);
    }

    int sem_clockwait (sem_t* s, clockid_t c, const timespec* t)
    {
        olv::noteLock();
        return cachedNext (realSemClockWait, "sem_clockwait") (s, c, t);
    }

    // Counted even when the semaphore is already positive and the call returns at once.
    int sem_wait (sem_t* s)
    {
        olv::noteLock();
        return cachedNext (realSemWait, "sem_wait") (s);
    }

    int sem_timedwait (sem_t* s, const timespec* t)
    {
        olv::noteLock();
        return cachedNext (realSemTimedWait, "sem_timedwait") (s, t);
    }
}
#endif
