#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace olv
{
// One parameter's MIDI binding; the same record holds the last MIDI event seen.
// Stored whole in state chunks.
struct MidiBinding
{
    enum Type : uint32_t
    {
        none = 0,
        controlChange = 1,
        key = 2,
        pitchWheel = 3,
        programChange = 4
    };

    uint32_t type;
    uint32_t channel; // 1..16
    uint32_t number; // controller number for control changes
    uint32_t note; // key number for keys
    uint32_t reserved; // written as 0, never read
};

static_assert (sizeof (MidiBinding) == 20, "MidiBinding is stored in state chunks");
static_assert (offsetof (MidiBinding, channel) == 4 && offsetof (MidiBinding, number) == 8, "layout");
static_assert (offsetof (MidiBinding, note) == 12 && offsetof (MidiBinding, reserved) == 16, "layout");
static_assert (std::is_trivially_copyable<MidiBinding>::value, "copied as bytes");
} // namespace olv
