#include "framework/WakeupSemaphore.h"

#include <cerrno>
#include <ctime>

namespace olv
{
WakeupSemaphore::WakeupSemaphore() noexcept
{
    sem_init (&semaphore, 0, 0);
}

WakeupSemaphore::~WakeupSemaphore()
{
    sem_destroy (&semaphore);
}

void WakeupSemaphore::post() noexcept
{
    // The count stays at one while the waiter is busy: it takes all input at once.
    int value = 0;
    if (sem_getvalue (&semaphore, &value) == 0 && value > 0)
        return;
    sem_post (&semaphore);
}

bool WakeupSemaphore::wait (int timeoutMs) noexcept
{
    bool posted = sem_trywait (&semaphore) == 0;
    if (! posted && timeoutMs > 0)
    {
        // sem_timedwait counts on the real-time clock; a step of that clock only
        // lengthens or shortens one idle wait, and posts still end it.
        timespec until {};
        clock_gettime (CLOCK_REALTIME, &until);
        until.tv_sec += timeoutMs / 1000;
        until.tv_nsec += (long) (timeoutMs % 1000) * 1000000L;
        if (until.tv_nsec >= 1000000000L)
        {
            until.tv_sec += 1;
            until.tv_nsec -= 1000000000L;
        }
        int r = 0;
        while ((r = sem_timedwait (&semaphore, &until)) != 0 && errno == EINTR)
        {
        }
        posted = r == 0;
    }
    // Posts made meanwhile are part of this wake.
    while (posted && sem_trywait (&semaphore) == 0)
    {
    }
    return posted;
}
} // namespace olv
