// The player's settings as read back at start: crafted and mutated settings
// files give finite values in range and no stored state of a size its text
// cannot hold.
#include "framework/SafeXml.h"
#include "framework/TextHelpers.h"
#include "quillane/app/CreatePluginFilter.h"
#include "quillane/app/StoredPlayerValues.h"
#include "tests/support/Fuzz.h"

#include <gtest/gtest.h>

#include <climits>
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
    // The device setup inside a value goes through the shared reader too.
    const auto setupText = settings.getValue ("audioSetup");
    const auto setup = StoredPlayerValues::deviceSetup (settings);
    if ((setup != nullptr) != (SafeXml::parseText (setupText) != nullptr))
        return "a device setup the shared reader refuses was taken";
    if (setup == nullptr && settings.containsKey ("audioSetup"))
        return "a refused device setup was kept";
    return {};
}

// The settings the player writes, with its device setup escaped inside a value.
juce::String SettingsWithSetup (const juce::String& setup)
{
    juce::PropertySet settings;
    settings.setValue ("Gain", 0.3);
    settings.setValue ("audioSetup", setup);
    return settings.createXml ("PROPERTIES")->toString();
}

juce::String Nested (int levels)
{
    return juce::String::repeatedString ("<a>", levels) + juce::String::repeatedString ("</a>", levels);
}

juce::String DistinctAttributes (int n)
{
    juce::MemoryOutputStream text;
    text << "<DEVICESETUP deviceType=\"JACK\"";
    for (int k = 0; k < n; ++k)
        text << " a" << k << "=\"1\"";
    text << "/>";
    return text.toString();
}

// The device setups that crashed or hung the player at every start, as they
// stand inside the value: JUCE's parser recursed through 100,000 levels,
// never returned from the instruction, and took 14 s over the names.
const char* const instructionSetup = "<DEVICESETUP deviceType=\"JACK\"><?x?>a</DEVICESETUP>";

// Exponents JUCE's number reader overflows an int on (undefined behaviour),
// reading 1e4, 1e-4 and 0, and other texts that are no number a double holds.
const char* const unreadableNumbers[] = { "1e4294967300", "1e-4294967300",
                                          "1e2147483648", "-1e2147483648",
                                          "1e400",        "1e-400",
                                          "nan",          "inf",
                                          "0.5x",         "",
                                          "--1",          "1e" };
} // namespace

TEST (StoredPlayerValues, NumbersNoDoubleHoldsKeepTheirDefaults)
{
    for (const char* text : unreadableNumbers)
    {
        SCOPED_TRACE (text);
        juce::PropertySet settings;
        for (const char* key : { "variableSpeed", "BeginLoop", "EndLoop", "Gain", "windowX" })
            settings.setValue (key, text);
        const auto v = StoredPlayerValues::read (settings, 3.0, 0.5f);
        EXPECT_EQ (v.variableSpeed, 1.0);
        EXPECT_EQ (v.loopBegin, 0.0);
        EXPECT_EQ (v.loopEnd, 1.0);
        EXPECT_EQ (v.gain, 0.5f);
        EXPECT_EQ (StoredPlayerValues::wholeNumber (settings, "windowX", -100), -100);
    }

    const struct
    {
        const char* text;
        double value;
        int whole; // -100: not a whole number in range
    } sound[] = {
        { "0.25", 0.25, -100 },
        { " -1.5 ", -1.5, -100 },
        { "2", 2.0, 2 },
        { "1e-3", 0.001, -100 },
        { "40", 40.0, 40 },
        { "-2147483648", -2147483648.0, INT_MIN },
        { "4294967298", 4294967298.0, -100 }, // JUCE's reader wraps this to 2
    };
    for (const auto& c : sound)
    {
        SCOPED_TRACE (c.text);
        juce::PropertySet settings;
        settings.setValue ("n", c.text);
        if (c.whole == -100)
            EXPECT_EQ (StoredPlayerValues::wholeNumber (settings, "n", -100), -100);
        else
        {
            EXPECT_EQ (StoredPlayerValues::number (settings, "n", 9.0), c.value);
            EXPECT_EQ (StoredPlayerValues::wholeNumber (settings, "n", -100), c.whole);
        }
    }
    juce::PropertySet settings;
    settings.setValue ("Gain", "0.25");
    settings.setValue ("variableSpeed", "-1.5");
    EXPECT_EQ (StoredPlayerValues::read (settings, 3.0, 0.5f).gain, 0.25f);
    EXPECT_EQ (StoredPlayerValues::read (settings, 3.0, 0.5f).variableSpeed, -1.5);
}

// Each whole number the player writes is read within its range, and one
// outside it is the key's fallback: the window applied srQuality -2147483648
// and wrote it back at every quit.
TEST (StoredPlayerValues, WholeNumbersOutsideTheirRangeKeepTheirDefaults)
{
    const struct
    {
        const char* key;
        const char* text;
        int read; // -7: the fallback
    } cases[] = {
        { "srQuality", "-2147483648", -7 },
        { "srQuality", "0", 0 },
        { "srQuality", "1", 1 },
        { "srQuality", "2", -7 },
        { "srMode", "1", 1 },
        { "srMode", "-1", -7 },
        { "fileOption", "2", 2 },
        { "fileOption", "3", -7 },
        { "bitsOption", "-1", -7 },
        { "bitsOption", "2", 2 },
        { "playMode", "0", 0 },
        { "playMode", "1", -7 },
        { "playMode", "2", 2 },
        { "playMode", "4", -7 },
        { "windowX", "-100000", -100000 },
        { "windowX", "2147483647", -7 },
        { "windowY", "100000", 100000 },
        { "windowY", "100001", -7 },
        // A key the player does not know takes any int.
        { "someoneElses", "-2147483648", INT_MIN },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.key) + " " + c.text);
        juce::PropertySet settings;
        settings.setValue (c.key, c.text);
        EXPECT_EQ (StoredPlayerValues::wholeNumber (settings, c.key, -7), c.read);
    }
}

TEST (StoredPlayerValues, DeviceSetupsTheSharedReaderRefusesAreDropped)
{
    const struct
    {
        const char* what;
        juce::String setup;
    } refused[] = {
        { "100,000 levels", "<DEVICESETUP>" + Nested (100000) + "</DEVICESETUP>" },
        { "a processing instruction", instructionSetup },
        { "100,000 distinct attribute names", DistinctAttributes (100000) },
        { "distinct names past the cap", DistinctAttributes (SafeXml::kMaxDistinctNames) },
        { "not XML", "DEVICESETUP" },
    };
    for (const auto& c : refused)
    {
        SCOPED_TRACE (c.what);
        juce::PropertySet settings;
        settings.setValue ("audioSetup", c.setup);
        settings.setValue ("Gain", 0.3);
        EXPECT_EQ (StoredPlayerValues::deviceSetup (settings), nullptr);
        EXPECT_FALSE (settings.containsKey ("audioSetup"));
        EXPECT_TRUE (settings.containsKey ("Gain"));
    }

    // A sound setup is taken whole; numbers JUCE would read wrongly are dropped.
    juce::PropertySet settings;
    EXPECT_EQ (StoredPlayerValues::deviceSetup (settings), nullptr);
    settings.setValue ("audioSetup",
                       "<DEVICESETUP deviceType=\"ALSA\" audioOutputDeviceName=\"hw:0\" "
                       "audioDeviceRate=\"48000.0\" audioDeviceBufferSize=\"256\" "
                       "audioDeviceOutChans=\"11\"><MIDIINPUT name=\"m\"/></DEVICESETUP>");
    auto setup = StoredPlayerValues::deviceSetup (settings);
    ASSERT_NE (setup, nullptr);
    EXPECT_EQ (setup->getStringAttribute ("deviceType"), "ALSA");
    EXPECT_EQ (setup->getStringAttribute ("audioOutputDeviceName"), "hw:0");
    EXPECT_EQ (setup->getDoubleAttribute ("audioDeviceRate"), 48000.0);
    EXPECT_EQ (setup->getIntAttribute ("audioDeviceBufferSize"), 256);
    EXPECT_EQ (setup->getStringAttribute ("audioDeviceOutChans"), "11");
    EXPECT_NE (setup->getChildByName ("MIDIINPUT"), nullptr);
    for (const char* text : unreadableNumbers)
    {
        SCOPED_TRACE (text);
        settings.setValue ("audioSetup",
                           juce::String ("<DEVICESETUP deviceType=\"ALSA\" audioDeviceRate=\"") + text +
                               "\" audioDeviceBufferSize=\"" + text + "\"/>");
        setup = StoredPlayerValues::deviceSetup (settings);
        ASSERT_NE (setup, nullptr);
        EXPECT_FALSE (setup->hasAttribute ("audioDeviceRate"));
        EXPECT_FALSE (setup->hasAttribute ("audioDeviceBufferSize"));
        EXPECT_EQ (setup->getStringAttribute ("deviceType"), "ALSA");
    }
}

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

// The cap on a stored state drops what the player could not have written: the
// effect's own state must stay well inside it, or a start would lose it.
TEST (StoredPlayerValues, TheEffectsStateFitsWellInsideWhatThePlayerKeeps)
{
    std::unique_ptr<juce::AudioProcessor> effect (createPluginFilter());
    juce::MemoryBlock state;
    effect->getStateInformation (state);
    ASSERT_GT (state.getSize(), 0u);
    EXPECT_LE (state.getSize() * 2, StoredPlayerValues::maxStateBytes);

    juce::PropertySet settings;
    settings.setValue ("filterState", state.toBase64Encoding());
    EXPECT_EQ (StoredPlayerValues::read (settings, 3.0, 0.5f).effectState, state);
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
    // Hostile XML inside the device setup's value, and numbers JUCE reads wrongly.
    for (const auto& setup : { "<DEVICESETUP>" + Nested (100000) + "</DEVICESETUP>", juce::String (instructionSetup),
                               DistinctAttributes (100000) })
        crafted.push_back (fuzz::bytesOf (SettingsWithSetup (setup)));
    for (const char* number : unreadableNumbers)
        crafted.push_back (fuzz::bytesOf (SettingsText (number, number, number, number, "0.")));
    fuzz::run ("Player settings", { fuzz::bytesOf (sound) }, crafted, 0x5e77, 2000,
               [] (const fuzz::Bytes& input) { return StoredValuesProblem (input, 3.0); });
}
} // namespace olv
