#pragma once

#include "framework/MidiBinding.h"

#include <juce_core/juce_core.h>

#include <cstddef>
#include <cstdint>

namespace olv
{
// The rules of MIDI learn that do not depend on the effect: which events drive
// parameters, the value each gives, the binding texts, and the reading of a
// binding block from a state. MyEffect applies them to its table.
namespace MidiLearn
{
constexpr int maxChannel = 16;

// One incoming event in the form of a binding record, and its value.
struct Event
{
    MidiBinding binding; // type, channel, number, note; reserved 0
    float value; // normalised, 0..1
    int data; // key, program or controller value
};

// False for every kind that drives nothing (note-off, velocity 0, aftertouch,
// system messages, anything malformed).
bool classify (const uint8_t* data, int size, Event& out);

// Whether an event drives a parameter bound by binding: same type, channel and number.
bool matches (const MidiBinding& binding, const Event& event);

// What an event does to a parameter whose binding it matches.
enum class Action
{
    ignore, // a key outside a discrete parameter's steps, or not the bound key of a switch
    set, // set the value written to out
    keyboard // a key on a continuous parameter: the product converts it
};
Action valueFor (const Event& event, const MidiBinding& binding, bool discrete, int steps, float present, float& out);

// "3 : CC 74" and the like; empty for an unbound record.
juce::String bindingText (const MidiBinding& binding);

// A record from outside made valid: an unknown type gives {0, 1, 0, 0}, a channel
// outside 1..16 becomes 1. The reserved word is not read.
MidiBinding repaired (const MidiBinding& raw);

// Copies the whole records present in data (20 bytes each, host order) into the
// first of count table entries, repaired; returns how many were read. The other
// entries keep their bindings.
int readBindings (MidiBinding* table, int count, const uint8_t* data, size_t length);
} // namespace MidiLearn
} // namespace olv
