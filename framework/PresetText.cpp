/*
 * Turns a preset record into clipboard text and back, and a super-slider position into a preset
 * number. Decoding checks only the two blanks, so a caller that needs well-formed bytes has to ask
 * IsPresetByteText as well. For the slider, the slot search feeds the interpolation, whose result
 * is then formatted; nothing is kept between calls.
 */
#include "framework/PresetText.h"

#include "framework/NumericHelpers.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace olv
{
juce::String MakePresetString (const juce::String& word, int index, const void* bytes, int size)
{
    if (bytes == nullptr || size <= 0)
        return {};

    // Group size 1 puts a blank between bytes but none after the last: index 0 with the bytes 0x0a
    // and 0xff gives the word, then "1 0a ff".
    return word + " " + juce::String (index + 1) + " " + juce::String::toHexString (bytes, size, 1);
}

bool FindPresetTextBlanks (const juce::String& text, int& first, int& second)
{
    first = text.indexOfChar (' ');
    if (first < 0 || first > kMaxPresetWordEnd)
        return false;

    second = text.indexOfChar (first + 1, ' ');
    return second >= 0 && second <= kMaxPresetNumberEnd;
}

bool IsPresetByteText (const juce::String& bytes, int size)
{
    if (size <= 0 || bytes.length() != 3 * size - 1)
        return false;

    auto isHex = [] (juce::juce_wchar c) { return juce::CharacterFunctions::getHexDigitValue (c) >= 0; };

    for (int k = 0; k < size; ++k)
    {
        const int at = 3 * k;
        if (! isHex (bytes[at]) || ! isHex (bytes[at + 1]))
            return false;
        if (k + 1 < size && bytes[at + 2] != ' ')
            return false;
    }
    return true;
}

bool DecodePresetString (const juce::String& text, void* dst, int size)
{
    int first = 0, second = 0;
    if (dst == nullptr || size <= 0 || ! FindPresetTextBlanks (text, first, second))
        return false;

    juce::MemoryBlock decoded;
    decoded.loadFromHexString (text.substring (second + 1));

    // A longer text is cut at size, so dst is never overrun.
    const size_t n = juce::jmin ((size_t) size, decoded.getSize());
    std::memset (dst, 0, (size_t) size);
    if (n > 0)
        std::memcpy (dst, decoded.getData(), n);
    return true;
}

//==============================================================================
int64_t RepairSuperSlot (int64_t preset)
{
    return preset >= 0 && preset < kNumPresets ? preset : -1;
}

bool FindSuperSlots (float v, const int64_t* slots, int& lower, int& upper)
{
    auto holds = [slots] (int k) { return RepairSuperSlot (slots[k]) >= 0; };

    v = Clip (0.0f, 1.0f, v);
    const int last = kNumSuperSlots - 1;
    // At v = 0.5 the upper search starts at slot 4 and the lower at slot 3; at v = 1 both start at
    // slot 7.
    const int upperStart = juce::jmin ((int) (1.0f + 7.0f * v), last);
    const int lowerStart = juce::jmin ((int) (7.0f * v), last);

    auto searchUp = [&] (int from)
    {
        for (int k = from; k <= last; ++k)
            if (holds (k))
                return k;
        return -1;
    };
    auto searchDown = [&] (int from)
    {
        for (int k = from; k >= 0; --k)
            if (holds (k))
                return k;
        return -1;
    };

    // Both searches may end on the same slot: with only slots 1 and 2 filled and v = 0.5, upper
    // and lower are both 2.
    upper = searchUp (upperStart);
    if (upper < 0)
        upper = searchDown (upperStart);

    lower = searchDown (lowerStart);
    if (lower < 0)
        lower = searchUp (lowerStart);

    return upper >= 0 && lower >= 0;
}

float SuperSliderPresetNumber (float v, const int64_t* slots, const float* positions)
{
    int lower = 0, upper = 0;
    if (! FindSuperSlots (v, slots, lower, upper))
        return 1.0f;

    v = Clip (0.0f, 1.0f, v);
    const float a = (float) (RepairSuperSlot (slots[upper]) + 1);
    const float b = (float) (RepairSuperSlot (slots[lower]) + 1);

    const float span = positions[upper] - positions[lower];
    // These cases have no usable span to divide by, or sit at the very end, so the upper slot's
    // number stands alone. The negated comparison also catches a NaN span.
    if (v == 1.0f || upper == lower || ! (std::abs (span) > 0.0f) || ! std::isfinite (span))
        return a;

    // t is the lower slot's weight: with positions 0.2 and 0.6, v = 0.3 gives 0.75, so presets
    // numbered 4 and 8 read as 5.
    const float t = Clip (0.0f, 1.0f, (positions[upper] - v) / span);
    return b * t + a * (1.0f - t);
}

void FormatSuperText (float v, const int64_t* slots, const float* positions, char* text, int size)
{
    if (text == nullptr || size <= 0)
        return;

    char buffer[kDisplayTextSize];
    FormatDisplayText (buffer, "%5.2f", (double) SuperSliderPresetNumber (v, slots, positions));
    std::snprintf (text, (size_t) size, "%s", buffer);
}
} // namespace olv
