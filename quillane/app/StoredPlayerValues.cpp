/*
 * Turns the text values of a settings file into bounded numbers, a device setup and an effect
 * state. One table of limits per key serves both the length check that removes overlong values and
 * the range check for whole numbers. A number is parsed by the shared XML reader, then either
 * clamped into its range or, as a whole number, refused for the fallback when it does not fit.
 * Only removing overlong values and reading the device setup change the property set passed in.
 */
#include "quillane/app/StoredPlayerValues.h"

#include "framework/SafeXml.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace olv
{
namespace
{
constexpr int intLo = std::numeric_limits<int>::min(), intHi = std::numeric_limits<int>::max();
constexpr size_t numberBytes = (size_t) SafeXml::kMaxNumberLength;
// A full path on Linux, and the ten of the recent list with their line ends.
constexpr size_t pathBytes = 4096;
constexpr size_t recentFilesBytes = 10 * (pathBytes + 1);
// JUCE's "<size>.<base 64>" form of the largest state.
constexpr size_t stateTextBytes = 10 + (StoredPlayerValues::maxStateBytes * 4 + 2) / 3;

// The int range and step matter only to keys read as whole numbers; read() takes variableSpeed,
// Gain and the loop ends as fractions with bounds of its own. The step of 2 lets playMode be 0 or
// 2 but not 1.
constexpr StoredPlayerValues::KeyLimits keyLimits[] = {
    // The window's corner, on any desktop there is.
    { "windowX", numberBytes, -100000, 100000, 1 },
    { "windowY", numberBytes, -100000, 100000, 1 },
    { "fileOption", numberBytes, 0, 2, 1 },
    { "bitsOption", numberBytes, 0, 2, 1 },
    { "srMode", numberBytes, 0, 1, 1 },
    { "srQuality", numberBytes, 0, 1, 1 },
    { "playMode", numberBytes, 0, 2, 2 },
    { "splitFiles", numberBytes, 0, 1, 1 },
    { "LiveInput", numberBytes, 0, 1, 1 },
    { "TimeOnCursor", numberBytes, 0, 1, 1 },
    { "TimeOnMouse", numberBytes, 0, 1, 1 },
    { "variableSpeed", numberBytes, intLo, intHi, 1 },
    { "Gain", numberBytes, intLo, intHi, 1 },
    { "BeginLoop", numberBytes, intLo, intHi, 1 },
    { "EndLoop", numberBytes, intLo, intHi, 1 },
    { "CurrentFiles", pathBytes, intLo, intHi, 1 },
    { "initialFile", pathBytes, intLo, intHi, 1 },
    { "OpeningFile", pathBytes, intLo, intHi, 1 },
    { "RecentFiles", recentFilesBytes, intLo, intHi, 1 },
    // JUCE's device setup: device and channel names, and one element per MIDI input.
    { "audioSetup", 64 * 1024, intLo, intHi, 1 },
    { "filterState", stateTextBytes, intLo, intHi, 1 },
};
} // namespace

StoredPlayerValues::KeyLimits StoredPlayerValues::limitsOf (juce::StringRef key)
{
    size_t longest = 0;
    for (const auto& limits : keyLimits)
    {
        if (key == juce::StringRef (limits.key))
            return limits;
        longest = std::max (longest, limits.longestValue);
    }
    // The loop has passed every entry by now, so longest is the table's maximum: filterState's 10
    // + 87382 = 87392 bytes.
    return { "", longest, intLo, intHi, 1 };
}

void StoredPlayerValues::dropOverlongValues (juce::PropertySet& settings)
{
    const auto& all = settings.getAllProperties();
    // The keys are collected first: removing one inside the loop would shift the entries that the
    // index still has to visit.
    juce::StringArray overlong;
    for (int k = 0; k < all.size(); ++k)
        if (all.getAllValues()[k].getNumBytesAsUTF8() > limitsOf (all.getAllKeys()[k]).longestValue)
            overlong.add (all.getAllKeys()[k]);
    for (const auto& key : overlong)
        settings.removeValue (key);
}

double StoredPlayerValues::finiteIn (double value, double fallback, double lo, double hi)
{
    // The fallback is clamped too, so it may lie outside the range, but it must be a number and lo
    // must not exceed hi.
    return std::clamp (std::isfinite (value) ? value : fallback, lo, hi);
}

double StoredPlayerValues::number (const juce::PropertySet& settings, juce::StringRef key, double fallback)
{
    double value = 0.0;
    return settings.containsKey (key) && SafeXml::readNumber (settings.getValue (key), value) ? value : fallback;
}

int StoredPlayerValues::wholeNumber (const juce::PropertySet& settings, juce::StringRef key, int fallback)
{
    const auto limits = limitsOf (key);
    const double value = number (settings, key, std::numeric_limits<double>::quiet_NaN());
    // NaN, standing for a missing or unreadable value, fails the comparisons and is refused. The
    // range is tested before the cast, which is undefined for a double too large for int64_t.
    if (! (value >= (double) limits.lo && value <= (double) limits.hi) || value != std::trunc (value) ||
        ((int64_t) value - limits.lo) % limits.step != 0)
        return fallback;
    return (int) value;
}

std::unique_ptr<juce::XmlElement> StoredPlayerValues::deviceSetup (juce::PropertySet& settings)
{
    const char* const key = "audioSetup";
    const auto text = settings.getValue (key);
    if (text.isEmpty())
        return nullptr;
    auto setup = SafeXml::parseText (text);
    if (setup == nullptr)
    {
        settings.removeValue (key);
        return nullptr;
    }

    // JUCE's device manager reads these with its own number reader: an
    // unreadable one is dropped, and the device's own value is taken.
    for (const char* name : { "audioDeviceRate", "audioDeviceBufferSize" })
    {
        double value = 0.0;
        if (! setup->hasAttribute (name))
            continue;
        // The bound keeps the cast of the buffer size to int defined.
        if (SafeXml::readNumber (setup->getStringAttribute (name), value) && std::abs (value) <= 1.0e9)
            setup->setAttribute (
                name, std::strcmp (name, "audioDeviceRate") == 0 ? juce::String (value) : juce::String ((int) value));
        else
            setup->removeAttribute (name);
    }
    return setup;
}

bool StoredPlayerValues::decodeState (const juce::String& text, juce::MemoryBlock& out)
{
    out.reset();
    const int dot = text.indexOfChar ('.');
    if (dot <= 0 || dot > 9)
        return false;
    const auto digits = text.substring (0, dot);
    if (! digits.containsOnly ("0123456789"))
        return false;

    // Six bits a character, so the text holds at most this many bytes.
    const auto stated = (size_t) digits.getLargeIntValue();
    const auto characters = (size_t) (text.length() - dot - 1);
    // 100 characters give a limit of 100 * 6 / 8 + 1 = 76 bytes, so a stated 60000 is refused
    // before the decoder allocates it.
    if (stated == 0 || stated > maxStateBytes || stated > characters * 6 / 8 + 1)
        return false;
    return out.fromBase64Encoding (text) && out.getSize() == stated;
}

StoredPlayerValues StoredPlayerValues::read (const juce::PropertySet& settings, double fileSeconds, float defaultGain)
{
    StoredPlayerValues v;
    const double length = std::isfinite (fileSeconds) && fileSeconds > 0.0 ? fileSeconds : 0.0;
    v.variableSpeed = finiteIn (number (settings, "variableSpeed", 1.0), 1.0, -maxSpeed, maxSpeed);
    v.loopBegin = finiteIn (number (settings, "BeginLoop", 0.0), 0.0, 0.0, length);
    // Clamped after the begin, its lower bound: in a file of 10 s, a stored begin of 12 and end of
    // 3 both become 10.
    v.loopEnd = finiteIn (number (settings, "EndLoop", 1.0), length, v.loopBegin, length);
    v.gain = (float) finiteIn (number (settings, "Gain", defaultGain), defaultGain, 0.0, 1.0);
    // A refusal after decoding can leave bytes in the block, so it is emptied again.
    if (! decodeState (settings.getValue ("filterState"), v.effectState))
        v.effectState.reset();
    return v;
}
} // namespace olv
