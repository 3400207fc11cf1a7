#pragma once

#include <juce_core/juce_core.h>

namespace olv
{
// Identifies the host application from its path, once per process. The codes are
// a fixed table that stored behaviour depends on; they are not JUCE's host types.
class MyPluginHostType
{
public:
    enum : int
    {
        unknown = 0,
        adobeAudition = 5,
        finalCut = 15,
        fruityLoops = 16,
        izotopeRX7 = 17,
        reaper = 22,
        studioOne = 44,
        max = 51,
        lastCode = 51
    };

    explicit MyPluginHostType (int code = unknown) noexcept
        : type (code)
    {
    }

    // Detects the host of this process from JUCE's host-application path.
    static int getHostType();

    // The detection table itself, on a given full path (the file name is its last component).
    static int detectFromPath (const juce::String& fullPath);

    static const char* getDescription (int code) noexcept;

    // Ableton Live in any version (codes 1 to 4).
    static constexpr bool isLiveFamily (int code) noexcept { return code >= 1 && code <= 4; }
    juce::String getHostDescription() const { return getDescription (type); }

    int type;
};
} // namespace olv
