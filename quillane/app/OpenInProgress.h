#pragma once

#include <juce_data_structures/juce_data_structures.h>

namespace olv
{
// The sound file being opened, recorded in the settings on disk for as long
// as the open lasts: a decoder that takes the process down with it leaves the
// record behind, and the next start leaves that file closed rather than die
// on it again. The record is written to disk at once, before the decoder sees
// the file, whatever else writes the settings and when. Message thread only.
class OpenInProgress
{
public:
    static constexpr const char* key = "OpeningFile";

    // Takes the record an earlier run left, then records this file (none for
    // an empty one), and writes the settings file now.
    OpenInProgress (juce::PropertySet& settings, const juce::File& file);
    // The open has ended, whichever way: the record goes, on disk too.
    ~OpenInProgress();

    // True when an earlier run died opening this same file.
    bool diedOpeningBefore() const { return died; }

    OpenInProgress (const OpenInProgress&) = delete;
    OpenInProgress& operator= (const OpenInProgress&) = delete;

private:
    void writeNow();

    juce::PropertySet& settings;
    bool died = false;
    bool recorded = false;
};
} // namespace olv
