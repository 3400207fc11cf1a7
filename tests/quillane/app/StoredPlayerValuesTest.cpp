// The player's settings as read back at start: crafted and mutated settings
// files give finite values in range and no stored state of a size its text
// cannot hold.
#include "framework/SafeXml.h"
#include "framework/TextHelpers.h"
#include "quillane/app/StoredPlayerValues.h"
#include "tests/support/Fuzz.h"

#include <gtest/gtest.h>

#include <cmath>

namespace olv
{
namespace
{
juce::String SettingsText (const juce::String& speed, const juce::String& begin, const juce::String& end,
                           const juce::String& gain, const juce::String& state)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
           "  <VALUE name=\"variableSpeed\" val=\"" +
        speed +
        "\"/>\n"
        "  <VALUE name=\"BeginLoop\" val=\"" +
        begin +
        "\"/>\n"
        "  <VALUE name=\"EndLoop\" val=\"" +
        end +
        "\"/>\n"
        "  <VALUE name=\"Gain\" val=\"" +
        gain +
        "\"/>\n"
        "  <VALUE name=\"filterState\" val=\"" +
        state + "\"/>\n</PROPERTIES>\n";
}

std::string StoredValuesProblem (const fuzz::Bytes& input, double fileSeconds)
{
    // As the player's settings store does: only what the shared reader takes
    // is parsed, and only by it.
    if (! IsStrictUtf8 (reinterpret_cast<const char*> (input.data()), input.size()))
        return {};
    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (input.data()), (int) input.size());
    juce::PropertySet settings;
    if (auto xml = SafeXml::parseText (text))
        settings.restoreFromXml (*xml);
    const auto v = StoredPlayerValues::read (settings, fileSeconds, 0.5f);
    if (! (std::abs (v.variableSpeed) <= StoredPlayerValues::maxSpeed))
        return "speed " + std::to_string (v.variableSpeed);
    if (! (v.loopBegin >= 0.0 && v.loopBegin <= v.loopEnd && v.loopEnd <= fileSeconds))
        return "loop " + std::to_string (v.loopBegin) + " to " + std::to_string (v.loopEnd);
    if (! (v.gain >= 0.0f && v.gain <= 1.0f))
        return "gain " + std::to_string (v.gain);
    const auto stored = settings.getValue ("filterState");
    if (v.effectState.getSize() > (size_t) stored.length())
        return "a state larger than its text";
    return {};
}
} // namespace

TEST (StoredPlayerValues, SoundSettingsReadAsStored)
{
    juce::MemoryBlock state ("effect state bytes", 18);
    juce::PropertySet settings;
    settings.setValue ("variableSpeed", -1.5);
    settings.setValue ("BeginLoop", 1.25);
    settings.setValue ("EndLoop", 2.5);
    settings.setValue ("Gain", 0.75);
    settings.setValue ("filterState", state.toBase64Encoding());
    const auto v = StoredPlayerValues::read (settings, 3.0, 0.5f);
    EXPECT_EQ (v.variableSpeed, -1.5);
    EXPECT_EQ (v.loopBegin, 1.25);
    EXPECT_EQ (v.loopEnd, 2.5);
    EXPECT_EQ (v.gain, 0.75f);
    EXPECT_EQ (v.effectState, state);

    // Missing values take the defaults; a loop end defaults to the whole file.
    const auto empty = StoredPlayerValues::read (juce::PropertySet(), 3.0, 0.5f);
    EXPECT_EQ (empty.variableSpeed, 1.0);
    EXPECT_EQ (empty.loopEnd, 1.0);
    EXPECT_EQ (empty.gain, 0.5f);
    EXPECT_EQ (empty.effectState.getSize(), 0u);
}

TEST (StoredPlayerValues, StatedStateSizesTheTextCannotHoldAreRefused)
{
    juce::MemoryBlock out;
    const char* refused[] = { "4294967295.AAAA", "-1.AAAA", "99999999.AAAA", "12.", ".AAAA", "0x10.AAAA", "3", "",
                              "1e3.AAAA" };
    for (const auto* text : refused)
    {
        EXPECT_FALSE (StoredPlayerValues::decodeState (text, out)) << text;
        EXPECT_EQ (out.getSize(), 0u) << text;
    }
    const juce::MemoryBlock three ("abc", 3);
    EXPECT_TRUE (StoredPlayerValues::decodeState (three.toBase64Encoding(), out));
    EXPECT_EQ (out, three);
}

TEST (StoredPlayerValues, CraftedAndMutatedSettingsFilesGiveValuesInRange)
{
    const juce::String sound = SettingsText ("1.5", "0.5", "2", "0.7", juce::MemoryBlock ("xyz", 3).toBase64Encoding());
    std::vector<fuzz::Bytes> crafted;
    for (const char* bad : { "nan", "inf", "-inf", "1e300", "-1e300" })
        crafted.push_back (fuzz::bytesOf (SettingsText (bad, bad, bad, bad, "0.")));
    for (const char* state : { "4294967295.AAAA", "-1.AAAA" })
        crafted.push_back (fuzz::bytesOf (SettingsText ("1", "0", "1", "0.5", state)));
    // A processing instruction JUCE's parser never returns from, and more
    // distinct attribute names than the reader takes (minutes in JUCE's pool).
    crafted.push_back (
        fuzz::bytesOf (juce::String ("<PROPERTIES><VALUE name=\"Gain\" val=\"0.3\"/><?x?>a</PROPERTIES>")));
    juce::MemoryOutputStream attributes;
    attributes << "<PROPERTIES><VALUE name=\"Gain\" val=\"0.3\"";
    for (int k = 0; k < SafeXml::kMaxAttributes; ++k)
        attributes << " a" << k << "=\"\"";
    attributes << "/></PROPERTIES>";
    crafted.push_back (fuzz::bytesOf (attributes.toString()));
    fuzz::run ("Player settings", { fuzz::bytesOf (sound) }, crafted, 0x5e77, 2000,
               [] (const fuzz::Bytes& input) { return StoredValuesProblem (input, 3.0); });
}
} // namespace olv
