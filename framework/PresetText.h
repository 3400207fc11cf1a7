#pragma once

// The preset text that carries one preset through the clipboard, and the super
// slider's slot search and display text.
//
// Preset text: the product word, a blank, the preset number (1 to 16), a blank,
// then every byte of the preset record as two lower-case hexadecimal digits,
// bytes separated by one blank.

#include <juce_core/juce_core.h>

#include <cstdint>

namespace olv
{
constexpr int kMaxPresetWordEnd = 20; // position of the first blank, at most
constexpr int kMaxPresetNumberEnd = 30; // position of the second blank, at most

juce::String MakePresetString (const juce::String& word, int index, const void* bytes, int size);

// Positions of the first two blanks, within their limits; false otherwise.
bool FindPresetTextBlanks (const juce::String& text, int& first, int& second);

// The part after the second blank holds exactly size bytes written as the text
// writes them: pairs of hexadecimal digits separated by single blanks.
bool IsPresetByteText (const juce::String& bytes, int size);

// Decodes the byte part of text into size bytes of dst (missing bytes become 0).
// false, dst untouched, when the blanks are missing or too far.
bool DecodePresetString (const juce::String& text, void* dst, int size);

//==============================================================================
// Super slider: eight slots holding preset indices 0 to 15, -1 (or anything out
// of range) for an empty one.
constexpr int kNumSuperSlots = 8;
constexpr int kNumPresets = 16;

// A slot value from a record or a panel: outside -1..15 becomes -1.
int64_t RepairSuperSlot (int64_t preset);

// The non-empty slots around position v (clamped to [0, 1]): the upper searched
// upward from min(trunc(1 + 7v), 7), the lower downward from trunc(7v). A search
// that reaches an end without a preset takes the nearest one on the other side.
// false when every slot is empty.
bool FindSuperSlots (float v, const int64_t* slots, int& lower, int& upper);

// The fractional preset number (1 to 16) at position v: 1 when every slot is empty.
float SuperSliderPresetNumber (float v, const int64_t* slots, const float* positions);

// "%5.2f" of SuperSliderPresetNumber, at most size bytes.
void FormatSuperText (float v, const int64_t* slots, const float* positions, char* text, int size);
} // namespace olv
