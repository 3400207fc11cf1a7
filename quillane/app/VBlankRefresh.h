#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>
#include <functional>

namespace olv
{
// Runs a window's regular refresh at the window's vertical blanks, once a period
// has passed since the last run. JUCE ticks every window at the display's rate
// anyway; a timer of the window's own would wake the message thread at moments
// of its own, as often again, for a refresh that has nothing to do while the
// player is stopped. Not at all while the window has no peer. Message thread.
class VBlankRefresh
{
public:
    VBlankRefresh (juce::Component& window, int periodMs, std::function<void()> refresh);

    // Due at the first blank at most this much before the period is up: a blank
    // every 10 ms gives a run every fifth, one every 16.7 ms every third.
    static constexpr double kEarlyMs = 5.0;

    // Called at every blank with the millisecond counter; runs the refresh when due.
    void blank (double nowMs);
    // How often the refresh ran.
    int64_t getNumRuns() const { return runs; }

private:
    const int periodMs;
    std::function<void()> refresh;
    double lastRunMs = 0.0;
    int64_t runs = 0;
    juce::VBlankAttachment attachment;
};
} // namespace olv
