/*
 * Drives a refresh callback from a window's vertical blanks.
 */
#include "quillane/app/VBlankRefresh.h"

namespace olv
{
VBlankRefresh::VBlankRefresh (juce::Component& window, int period, std::function<void()> r)
    : periodMs (period)
    , refresh (std::move (r))
    , attachment (&window, [this] { blank (juce::Time::getMillisecondCounterHiRes()); })
{
}

void VBlankRefresh::blank (double nowMs)
{
    // The first blank runs at once, since lastRunMs holds no time yet.
    if (runs > 0 && nowMs - lastRunMs < (double) periodMs - kEarlyMs)
        return;
    ++runs;
    lastRunMs = nowMs;
    refresh();
}
} // namespace olv
