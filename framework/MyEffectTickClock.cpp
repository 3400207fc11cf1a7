#include "framework/MyEffect.h"
#include "framework/RelaxedOrder.h"

namespace olv
{
namespace
{
} // namespace

//==============================================================================
// Tick clock

double MyEffect::millisecondTicks() const
{
    return millisecondSource() * 60.0 / 1000.0;
}

// The blocks word counts blocks with samples in its low 32 bits and blocks of zero
// samples in the next 31; both wrap. The clock state is such a word as its last
// reader saw it, with the clock it chose in the top bit. Every decision between
// the clocks compares the two words, so it rests on one reading of the blocks and
// takes effect by one compare-and-swap: two readers never both act on one change.
namespace
{
constexpr uint64_t kSampleBlocksMask = 0xffffffffull;
constexpr uint64_t kZeroBlocksMask = 0x7fffffffull << 32;
constexpr uint64_t kFollowAudioBit = 1ull << 63;
} // namespace

void MyEffect::advanceAudioClock (int numSamples)
{
    // One writer at a time: the host runs one block of a processor at a time.
    const uint64_t blocks = audioBlocks.load (relaxed);
    uint64_t next;
    if (numSamples > 0)
    {
        audioTicks.store (audioTicks.load (relaxed) + (double) (float) numSamples * 60.0 / getWorkingSampleRate(),
                          relaxed);
        next = (blocks & kZeroBlocksMask) | ((blocks + 1) & kSampleBlocksMask);
    }
    else
    {
        next = (blocks & kSampleBlocksMask) | ((blocks + (1ull << 32)) & kZeroBlocksMask);
    }
    // Release: a reader that sees this count sees the ticks of its block.
    audioBlocks.store (next, std::memory_order_release);
}

bool MyEffect::isFollowingAudioClock() const
{
    return (tickClockState.load (relaxed) & kFollowAudioBit) != 0;
}

double MyEffect::TickCount()
{
    uint64_t state = tickClockState.load (std::memory_order_acquire);
    for (;;)
    {
        const uint64_t blocks = audioBlocks.load (std::memory_order_acquire);
        const double audio = audioTicks.load (relaxed);
        const bool following = (state & kFollowAudioBit) != 0;

        if (blocks == (state & ~kFollowAudioBit))
            return following ? audio : millisecondTicks(); // no block since the last reading

        // A block with samples: the audio clock. Only blocks of zero samples: the
        // millisecond clock.
        const bool follow = (blocks & kSampleBlocksMask) != (state & kSampleBlocksMask);
        const uint64_t next = blocks | (follow ? kFollowAudioBit : 0);
        if (! tickClockState.compare_exchange_weak (state, next, std::memory_order_acq_rel, std::memory_order_acquire))
            continue; // another reader took this change first: decide again on its word

        const double ticks = follow ? audio : millisecondTicks();
        if (follow != following)
        {
            // Rebase the glides so they do not jump by the difference between clocks.
            interpolationStartTick.store ((int64_t) ticks, relaxed);
            agitationStartTick.store ((int64_t) ticks, relaxed);
        }
        return ticks;
    }
}

double MyEffect::MillisecondCount()
{
    return TickCount() * 1000.0 / 60.0;
}
} // namespace olv
