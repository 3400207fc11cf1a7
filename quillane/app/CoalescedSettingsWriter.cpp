/*
 * Compares each fresh collection with the last one seen and the last one written, and lets a write
 * happen once the differences have settled or waited too long.
 */
#include "quillane/app/CoalescedSettingsWriter.h"

namespace olv
{
CoalescedSettingsWriter::CoalescedSettingsWriter (juce::PropertySet& s, Collect c, Save sv, Timing t)
    : settings (s)
    , collect (std::move (c))
    , save (std::move (sv))
    , timing (t)
{
    collect (scratch);
    latest = written = scratch.getAllProperties();
}

void CoalescedSettingsWriter::tick (double ms)
{
    // The first tick polls whatever its time, since lastPollMs holds no real poll yet.
    if (! polled || ms - lastPollMs >= timing.pollMs)
        poll (ms);
}

void CoalescedSettingsWriter::poll (double ms)
{
    polled = true;
    lastPollMs = ms;
    scratch.clear();
    collect (scratch);
    const auto& now = scratch.getAllProperties();
    if (now != latest)
    {
        latest = now;
        lastChangeMs = ms;
        // Kept through later changes: with a change every 500 ms from 0 and the default timing,
        // quietMs never passes and the write comes at 2000.
        if (! pending)
            firstChangeMs = ms;
        pending = true;
    }
    // Changed and changed back: nothing left to write.
    if (pending && latest == written)
        pending = false;
    if (pending && (ms - lastChangeMs >= timing.quietMs || ms - firstChangeMs >= timing.maxDelayMs))
        write();
}

void CoalescedSettingsWriter::write()
{
    const auto& keys = latest.getAllKeys();
    const auto& values = latest.getAllValues();
    for (int k = 0; k < keys.size(); ++k)
        settings.setValue (keys[k], values[k]);
    save();
    ++saves;
    written = latest;
    pending = false;
}
} // namespace olv
