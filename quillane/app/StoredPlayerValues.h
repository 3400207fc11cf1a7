#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <memory>

namespace olv
{
// The player's values as read back from its settings file. The file may hold
// anything (edited by hand, or left by a run that crashed and never wrote
// again), so each value is made finite and clamped to its range, and a stored
// effect state is decoded only when its stated size fits its text.
struct StoredPlayerValues
{
    double variableSpeed = 1.0; // -2 .. 2, the speed slider's range
    double loopBegin = 0.0; // seconds within the file, begin <= end
    double loopEnd = 1.0;
    float gain = 0.0f; // normalised 0 .. 1
    juce::MemoryBlock effectState; // empty when none or refused

    static constexpr double maxSpeed = 2.0;
    // The effect's state is some 18 KB.
    static constexpr size_t maxStateBytes = 64 * 1024;

    // fileSeconds: the length of the file the loop belongs to.
    static StoredPlayerValues read (const juce::PropertySet& settings, double fileSeconds, float defaultGain);

    // The value of a key as a number, read by the shared XML reader's bounded
    // parser (JUCE's overflows an int on a long exponent and reads it wrongly);
    // fallback when the key is missing or its value is no number a double holds.
    static double number (const juce::PropertySet& settings, juce::StringRef key, double fallback);
    // The same for a whole number within the key's range (see limitsOf).
    static int wholeNumber (const juce::PropertySet& settings, juce::StringRef key, int fallback);

    // What the player itself writes under a key: values of at most
    // longestValue bytes, and for a whole number one from lo to hi in steps
    // of step. A key the player does not know takes any int, and values as
    // long as the longest the player writes.
    struct KeyLimits
    {
        const char* key;
        size_t longestValue;
        int lo, hi, step;
    };
    static KeyLimits limitsOf (juce::StringRef key);
    // Removes every value longer than the player could have written under its
    // key: JUCE's writer parses and escapes each value again at every save,
    // which took seconds for one of 4 MB.
    static void dropOverlongValues (juce::PropertySet& settings);

    // The device setup, kept as XML text inside the "audioSetup" value: read by
    // the shared XML reader (the file's own check saw this text escaped), its
    // numbers made plain. A value the reader refuses is removed, so that the
    // player starts on the default device and the file is written without it;
    // nullptr then, or when there is none.
    static std::unique_ptr<juce::XmlElement> deviceSetup (juce::PropertySet& settings);

    // A value that is not finite is the fallback; the result lies in lo .. hi.
    static double finiteIn (double value, double fallback, double lo, double hi);
    // JUCE's "<size>.<base 64>" form, refused when the size is not a plain
    // number the text can hold: JUCE's reader allocates whatever it states.
    static bool decodeState (const juce::String& text, juce::MemoryBlock& out);
};
} // namespace olv
