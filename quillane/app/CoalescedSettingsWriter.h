#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <functional>

namespace olv
{
// Writes a window's settings to disk soon after they change, so that a crash or
// a kill loses at most the last second or two of a session. The window's refresh
// ticks it (no timer of its own to wake the message thread); every pollMs the
// values are collected afresh; once they differ from what was last written and
// have stayed put for quietMs, or at the latest maxDelayMs after the first change
// not written yet (a value that keeps moving), they go into the settings and the
// file is saved, which JUCE does by writing a temporary file and renaming it over
// the old one. What the first collection finds counts as written: a session that
// changes nothing writes nothing. Message thread only.
class CoalescedSettingsWriter
{
public:
    // Writes every value the settings should hold now into the set given.
    using Collect = std::function<void (juce::PropertySet&)>;
    // Saves the settings file; false when it could not be written.
    using Save = std::function<bool()>;

    struct Timing
    {
        int pollMs = 500;
        int quietMs = 1000;
        int maxDelayMs = 2000;
    };

    CoalescedSettingsWriter (juce::PropertySet& settings, Collect collect, Save save, Timing timing);
    CoalescedSettingsWriter (juce::PropertySet& settings, Collect collect, Save save)
        : CoalescedSettingsWriter (settings, std::move (collect), std::move (save), Timing())
    {
    }
    // As often as the owner likes, with the millisecond counter: polls once
    // pollMs have passed since the last poll.
    void tick (double nowMs);
    // Collects now and writes when due.
    void poll (double nowMs);
    // How often the file was saved, failures included.
    int getNumSaves() const { return saves; }

private:
    void write();

    juce::PropertySet& settings;
    Collect collect;
    Save save;
    Timing timing;
    juce::PropertySet scratch;
    juce::StringPairArray latest, written;
    bool pending = false;
    double firstChangeMs = 0.0, lastChangeMs = 0.0, lastPollMs = 0.0;
    bool polled = false;
    int saves = 0;

    JUCE_DECLARE_NON_COPYABLE (CoalescedSettingsWriter)
};
} // namespace olv
