#pragma once

#include <juce_core/juce_core.h>

namespace olv
{
// The one millisecond source of the kit's timing rules (wheel gestures, elastic
// steps, pads, the About box). Stamps are unsigned 32-bit and compared by
// unsigned difference, so a wrap of the counter does no harm. Tests drive it.
namespace KitClock
{
// Milliseconds now: JUCE's millisecond counter, or the manual time in tests.
juce::uint32 now();

// Milliseconds from stamp to now, right across a wrap.
inline juce::uint32 elapsedSince (juce::uint32 stamp, juce::uint32 nowMs)
{
    return nowMs - stamp;
}

// Tests: stop the clock at ms; from then on it moves only by advance().
void setManual (juce::uint32 ms);
void advance (juce::uint32 ms);
// Back to JUCE's millisecond counter.
void useSystemClock();
} // namespace KitClock
} // namespace olv
