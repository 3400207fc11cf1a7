#pragma once

#include <juce_core/juce_core.h>

namespace olv
{
// Test processes run in parallel, so a temporary name must be unique to its
// user: "first free name" races when two processes pick the same one and the
// first to finish deletes the other's files.
inline juce::File uniqueTemporaryFile (const juce::String& prefix, const juce::String& suffix = {})
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory)
        .getChildFile (prefix + "-" + juce::Uuid().toDashedString() + suffix);
}

// A folder of its own in the temporary directory, deleted with its contents.
class ScratchFolder
{
public:
    explicit ScratchFolder (const juce::String& prefix = "olv-test")
        : folder (uniqueTemporaryFile (prefix))
    {
        folder.createDirectory();
    }
    ~ScratchFolder() { folder.deleteRecursively(); }
    ScratchFolder (const ScratchFolder&) = delete;
    ScratchFolder& operator= (const ScratchFolder&) = delete;

    const juce::File& path() const { return folder; }
    juce::File file (const char* name) const { return folder.getChildFile (name); }

private:
    juce::File folder;
};
} // namespace olv
