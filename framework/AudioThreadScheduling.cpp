/*
 * Passes the audio thread's scheduling to helper threads through one atomic word.
 * noteCallingThread() raises the generation only when a look finds a difference, and follow() acts
 * only on a generation it has not seen, so helpers make no scheduling calls while nothing changes.
 */
#include "framework/AudioThreadScheduling.h"
#include "framework/RelaxedOrder.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace olv
{
namespace
{
constexpr int kNiceOffset = 20;

uint64_t pack (uint32_t generation, const ThreadScheduling& s)
{
    // The offset keeps negative nice values within an unsigned byte: -5 is stored as 15, and
    // unpack() takes the 20 off again.
    return ((uint64_t) generation << 32) | ((uint64_t) (s.policy & 0xff) << 16) |
        ((uint64_t) (s.priority & 0xff) << 8) | (uint64_t) ((s.nice + kNiceOffset) & 0xff);
}

ThreadScheduling unpack (uint64_t word)
{
    return { (int) ((word >> 16) & 0xff), (int) ((word >> 8) & 0xff), (int) (word & 0xff) - kNiceOffset };
}

uint32_t generationOf (uint64_t word)
{
    return (uint32_t) (word >> 32);
}
} // namespace

void AudioThreadScheduling::noteCallingThread() noexcept
{
    const long self = syscall (SYS_gettid);
    const int since = blocksSinceLook.load (relaxed) + 1;
    if (lastThread.load (relaxed) == self && since < kBlocksBetweenLooks)
    {
        blocksSinceLook.store (since, relaxed);
        return;
    }
    lastThread.store (self, relaxed);
    blocksSinceLook.store (0, relaxed);

    const auto now = currentThreadScheduling();
    const uint64_t word = packed.load (relaxed);
    if (generationOf (word) != 0 && unpack (word) == now)
        return;
    uint32_t generation = generationOf (word) + 1;
    // Zero means that nothing was noted, so the counter skips it when it wraps.
    if (generation == 0)
        generation = 1;
    packed.store (pack (generation, now), std::memory_order_release);
}

bool AudioThreadScheduling::noted (ThreadScheduling& out) const
{
    const uint64_t word = packed.load (std::memory_order_acquire);
    if (generationOf (word) == 0)
        return false;
    out = unpack (word);
    return true;
}

bool AudioThreadScheduling::Follower::follow()
{
    const uint64_t word = audio.packed.load (std::memory_order_acquire);
    const uint32_t generation = generationOf (word);
    if (generation == 0 || generation == seen)
        return false;
    // Intermediate generations may be missed; only the latest word matters.
    seen = generation;
    setCurrentThreadScheduling (schedulingBelow (unpack (word), steps));
    return true;
}
} // namespace olv
