#include "framework/MyEffect.h"

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;
} // namespace

//==============================================================================
// Tick clock

double MyEffect::millisecondTicks() const
{
    return millisecondSource() * 60.0 / 1000.0;
}

double MyEffect::TickCount()
{
    const double audio = audioTicks.load (relaxed);
    const double last = lastAudioTicks.exchange (audio, relaxed);

    if (! audioAdvanced.exchange (false, relaxed))
        return followAudioClock.load (relaxed) ? audio : millisecondTicks();

    const bool changed = audio != last;

    if (! followAudioClock.load (relaxed))
    {
        if (! changed)
            return millisecondTicks();

        // Rebase the glides so they do not jump by the difference between clocks.
        interpolationStartTick.store ((int64_t) audio, relaxed);
        agitationStartTick.store ((int64_t) audio, relaxed);
        followAudioClock.store (true, relaxed);
        return audio;
    }

    if (changed)
        return audio;

    // A block of zero samples: back to the millisecond clock.
    const double ms = millisecondTicks();
    interpolationStartTick.store ((int64_t) ms, relaxed);
    agitationStartTick.store ((int64_t) ms, relaxed);
    followAudioClock.store (false, relaxed);
    return ms;
}

double MyEffect::MillisecondCount()
{
    return TickCount() * 1000.0 / 60.0;
}
