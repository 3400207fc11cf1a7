/*
 * Turns raw MIDI bytes into parameter changes and keeps stored bindings valid. An incoming message
 * goes through classify, which gives it the form of a binding record with a value; matches then
 * compares that record with a parameter's binding, and valueFor works out what the parameter gets.
 * On the state side, readBindings passes each stored record through repaired before it enters the
 * table. The functions share no state: everything they need comes in as arguments.
 */
#include "framework/MidiLearn.h"

#include <cmath>
#include <cstring>

namespace olv
{
namespace MidiLearn
{
// Use out only after a true result: a message refused in the switch has already overwritten
// out.binding, while value and data are left as they were.
bool classify (const uint8_t* data, int size, Event& out)
{
    if (data == nullptr || size < 2)
        return false;

    const uint8_t status = data[0];
    const uint32_t channel = (uint32_t) (status & 0x0f) + 1;
    const int d1 = data[1] & 0x7f;
    // A program change has only two bytes, so a missing third byte reads as 0 here; the cases that
    // need it check the size themselves.
    const int d2 = size >= 3 ? (data[2] & 0x7f) : 0;

    // Unused fields hold what learning writes: number 0, note 60.
    out.binding = MidiBinding { MidiBinding::none, channel, 0, 60, 0 };

    switch (status & 0xf0)
    {
        case 0xb0:
            if (size < 3)
                return false;
            out.binding.type = MidiBinding::controlChange;
            out.binding.number = (uint32_t) d1;
            out.data = d2;
            // 127 is full scale, so a controller reaches 1.0; 64 gives 0.5.
            out.value = d2 == 127 ? 1.0f : (float) d2 / 128.0f;
            return true;

        case 0xe0:
        {
            if (size < 3)
                return false;
            // The low seven bits come first: data bytes 0 and 64 give 8192, about 0.5, and 127 and
            // 127 give 16383, exactly 1.0.
            const int position = d1 | (d2 << 7);
            out.binding.type = MidiBinding::pitchWheel;
            out.data = position;
            out.value = (float) position / 16383.0f;
            return true;
        }

        case 0x90:
            if (size < 3 || d2 == 0)
                return false; // velocity 0 is a note-off
            out.binding.type = MidiBinding::key;
            out.binding.note = (uint32_t) d1;
            out.data = d1;
            out.value = (float) d1 / 127.0f;
            return true;

        case 0xc0:
            out.binding.type = MidiBinding::programChange;
            out.data = d1;
            out.value = (float) d1 / 127.0f;
            return true;

        default:
            return false;
    }
}

// The note is left out on purpose of the comparison: any key on the bound channel matches, and
// valueFor then decides by its distance from the bound key. For types other than control change
// the event's number is 0, so the binding's must be 0 too.
bool matches (const MidiBinding& binding, const Event& event)
{
    return binding.type != MidiBinding::none && binding.type == event.binding.type &&
        binding.channel == event.binding.channel && binding.number == event.binding.number;
}

Action valueFor (const Event& event, const MidiBinding& binding, bool discrete, int steps, float present, float& out)
{
    switch (event.binding.type)
    {
        case MidiBinding::key:
        {
            if (! discrete)
                return Action::keyboard;

            const int key = event.data;
            const int boundKey = (int) binding.note;

            if (steps < 3)
            {
                // A switch: only its own key, and each press toggles.
                if (key != boundKey)
                    return Action::ignore;
                out = 1.0f - present;
                return Action::set;
            }

            // The bound key and the keys above it select the steps in order.
            const int step = key - boundKey;
            if (step < 0 || step > steps - 1)
                return Action::ignore;
            // With 5 steps and bound key 60, key 62 gives 2 / 4 = 0.5 and key 64 gives 1.0; key 65
            // was ignored above. The divisor is at least 2, since fewer than 3 steps were handled
            // as a switch.
            out = (float) step / (float) (steps - 1);
            return Action::set;
        }

        case MidiBinding::programChange:
            // A stepped parameter takes the program number as its step: with 5 steps, program 2
            // gives 0.5, and program 4 or higher gives 1.0.
            if (! discrete)
                out = event.value;
            else if (steps < 2)
                out = event.data > 0 ? 1.0f : 0.0f; // one step: nothing to divide
            else
                out = std::fmin (1.0f, (float) event.data / (float) (steps - 1));
            return Action::set;

        case MidiBinding::controlChange:
        case MidiBinding::pitchWheel:
            out = event.value;
            return Action::set;

        default:
            return Action::ignore;
    }
}

juce::String bindingText (const MidiBinding& binding)
{
    const juce::String channel ((int) binding.channel);

    switch (binding.type)
    {
        case MidiBinding::controlChange:
            switch (binding.number)
            {
                case 0:
                    return channel + " : Bank Select";
                case 1:
                    return channel + " : Modulation";
                case 2:
                    return channel + " : Breath Controller";
                case 4:
                    return channel + " : Foot Controller";
                case 5:
                    return channel + " : Portamento Time";
                case 7:
                    return channel + " : Main Volume";
                case 10:
                    return channel + " : Pan";
                case 11:
                    return channel + " : Expression";
                case 12:
                    return channel + " : Effect 1";
                case 13:
                    return channel + " : Effect 2";
                default:
                    return channel + " : CC " + juce::String ((int) binding.number);
            }

        case MidiBinding::key:
            return channel + " : Keyboard " + juce::String ((int) binding.note);
        case MidiBinding::pitchWheel:
            return channel + " : Pitch Wheel";
        case MidiBinding::programChange:
            return channel + " : Program Change";
        default:
            return {};
    }
}

MidiBinding repaired (const MidiBinding& raw)
{
    // This relies on programChange being the highest type; a type added after it would be wiped
    // here until the bound moves.
    if (raw.type > MidiBinding::programChange)
        return MidiBinding { MidiBinding::none, 1, 0, 0, 0 };
    // An unbound record keeps its number and note (they match nothing), so a
    // state read back and written again gives the same bytes.

    MidiBinding b { raw.type, raw.channel, raw.number, raw.note, 0 };
    if (b.channel < 1 || b.channel > (uint32_t) maxChannel)
        b.channel = 1;
    return b;
}

int readBindings (MidiBinding* table, int count, const uint8_t* data, size_t length)
{
    if (table == nullptr || data == nullptr || count <= 0)
        return 0;

    // A trailing partial record is dropped: 50 bytes hold two records of 20. The smaller count is
    // taken in size_t, before the cast, so a huge length cannot overflow the int.
    const size_t whole = length / sizeof (MidiBinding);
    const int n = (int) juce::jmin ((size_t) count, whole);

    for (int p = 0; p < n; ++p)
    {
        MidiBinding raw;
        // Copied out bytewise because data need not be aligned for a MidiBinding.
        std::memcpy (&raw, data + (size_t) p * sizeof (MidiBinding), sizeof (raw));
        const auto reserved = table[p].reserved;
        table[p] = repaired (raw);
        table[p].reserved = reserved; // not read from outside
    }
    return n;
}
} // namespace MidiLearn
} // namespace olv
