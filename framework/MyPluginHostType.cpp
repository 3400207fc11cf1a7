/*
 * Turns the path of the host program into an integer code, and a code into display text. The path
 * and its last component are run through an ordered table of text tests, and the first row that
 * matches supplies the code. The same code then indexes a separate array of descriptions, so both
 * tables must agree on the numbering.
 */
#include "framework/MyPluginHostType.h"

namespace olv
{
namespace
{
enum class Where
{
    // Tested against the whole path, so enclosing folder and bundle names can match too.
    path,
    name,
    nameStart
};

// Row order matters beyond versions: a search for "Rack" that ignores case also hits "Tracktion",
// so the Tracktion rows have to stay above it.
struct HostTest
{
    Where where;
    const char* text;
    bool exactCase;
    int code;
};

// First match wins: more specific versions come before the family names.
constexpr HostTest hostTests[] = {
    { Where::path, "Final Cut Pro.app", false, 15 },
    { Where::path, "Final Cut Pro Trial.app", false, 15 },
    { Where::path, "Live 6.", false, 1 },
    { Where::path, "Live 7.", false, 2 },
    { Where::path, "Live 8.", false, 3 },
    { Where::name, "Live", false, 4 },
    { Where::name, "Adobe Premiere", false, 6 },
    { Where::name, "Audition", false, 5 },
    { Where::name, "Logic", true, 7 },
    { Where::name, "Pro Tools", false, 13 },
    { Where::name, "Nuendo 3", false, 34 },
    { Where::name, "Nuendo 4", false, 35 },
    { Where::name, "Nuendo 5", false, 36 },
    { Where::name, "Nuendo", false, 37 },
    { Where::name, "Cubase 4", false, 25 },
    { Where::name, "Cubase 5", false, 26 },
    { Where::name, "Cubase 6", false, 28 },
    { Where::name, "Cubase 7", false, 29 },
    { Where::path, "Cubase 8.app", false, 30 },
    { Where::path, "Cubase 8.5.app", false, 31 },
    { Where::path, "Cubase 9.app", false, 32 },
    { Where::name, "Cubase", false, 33 },
    { Where::path, "Wavelab 7", false, 40 },
    { Where::path, "Wavelab 8", false, 41 },
    { Where::name, "Wavelab", false, 42 },
    { Where::name, "WaveBurner", false, 49 },
    { Where::path, "Digital Performer", false, 14 },
    { Where::name, "reaper", false, 22 },
    { Where::path, "Studio One", false, 44 },
    { Where::nameStart, "Waveform", false, 47 },
    { Where::path, "Tracktion 3", false, 45 },
    { Where::name, "Tracktion", false, 46 },
    { Where::name, "Renoise", false, 23 },
    { Where::name, "Resolve", false, 12 },
    { Where::nameStart, "Bitwig", true, 9 },
    { Where::name, "Max", false, 51 },
    { Where::name, "Usine", false, 50 },
    { Where::name, "Rack", false, 21 },
    { Where::name, "RX7", false, 17 },
};

// Indexed directly by code, so entries must not be reordered or removed. "Unknown" also fills
// slots 8 and 47, so compare the code, not the text, to learn whether a host was recognised.
const char* const hostDescriptions[] = {
    "Unknown",
    "Ableton Live 6",
    "Ableton Live 7",
    "Ableton Live 8",
    "Ableton Live",
    "Adobe Audition",
    "Adobe Premiere",
    "Apple Logic",
    "Unknown",
    "Bitwig Studio",
    "Cakewalk Sonar 8",
    "Cakewalk Sonar",
    "DaVinci Resolve",
    "ProTools",
    "DigitalPerformer",
    "Final Cut",
    "FruityLoops",
    "iZotope RX7",
    "Magix Samplitude",
    "Pyramix",
    "Muse Receptor",
    "Rack",
    "Reaper",
    "Renoise",
    "SADiE",
    "Steinberg Cubase 4",
    "Steinberg Cubase 5",
    "Steinberg Cubase 5 Bridged",
    "Steinberg Cubase 6",
    "Steinberg Cubase 7",
    "Steinberg Cubase 8",
    "Steinberg Cubase 8.5",
    "Steinberg Cubase 9",
    "Steinberg Cubase",
    "Steinberg Nuendo 3",
    "Steinberg Nuendo 4",
    "Steinberg Nuendo 5",
    "Steinberg Nuendo",
    "Steinberg Wavelab 5",
    "Steinberg Wavelab 6",
    "Steinberg Wavelab 7",
    "Steinberg Wavelab 8",
    "Steinberg Wavelab",
    "Steinberg TestHost",
    "Studio One",
    "Tracktion 3",
    "Tracktion",
    "Unknown",
    "VBVSTScanner",
    "WaveBurner",
    "Usine",
    "Max",
};
// Catches a missing or extra entry (52 entries for codes 0 to 51), but not two that are swapped.
static_assert (sizeof (hostDescriptions) / sizeof (hostDescriptions[0]) == MyPluginHostType::lastCode + 1,
               "one description per code");

bool matches (const HostTest& test, const juce::String& path, const juce::String& name)
{
    const juce::String& subject = test.where == Where::path ? path : name;
    const juce::String text (test.text);

    if (test.where == Where::nameStart)
        return test.exactCase ? subject.startsWith (text) : subject.startsWithIgnoreCase (text);

    return test.exactCase ? subject.contains (text) : subject.containsIgnoreCase (text);
}
} // namespace

// For example, "/Applications/Ableton Live 8.app/Contents/MacOS/Live" contains "Live 8." and gives
// 3 before the name test for "Live" could give 4.
int MyPluginHostType::detectFromPath (const juce::String& fullPath)
{
    // Without a slash the whole string is the name.
    const auto name = fullPath.fromLastOccurrenceOf ("/", false, false);

    for (const auto& test : hostTests)
        if (matches (test, fullPath, name))
            return test.code;

    return unknown;
}

// Nothing is kept between calls: each one fetches the path and scans the table again.
int MyPluginHostType::getHostType()
{
    return detectFromPath (juce::File::getSpecialLocation (juce::File::hostApplicationPath).getFullPathName());
}

const char* MyPluginHostType::getDescription (int code) noexcept
{
    // A negative or too large code gets the text of code 0 instead of reading outside the array.
    if (code < 0 || code > lastCode)
        return hostDescriptions[0];

    return hostDescriptions[code];
}
} // namespace olv
