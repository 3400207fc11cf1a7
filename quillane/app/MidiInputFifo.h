#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <cstdint>
#include <mutex>

namespace olv
{
// Short MIDI messages from the MIDI input threads to the audio thread. The
// input threads are serialised among themselves by a mutex the audio thread
// never takes; the audio thread drains without a lock or an allocation into a
// buffer reserved beforehand (reserve()). A message that finds the FIFO full,
// and any long message (SysEx), is dropped.
class MidiInputFifo
{
public:
    static constexpr int capacity = 1024;

    // MIDI input threads.
    void push (const juce::MidiMessage& message);

    // Message thread, while no block runs: room in dest for a full drain.
    static void reserve (juce::MidiBuffer& dest);
    // Audio thread: clears dest and moves every waiting message into it at sample 0.
    void drainInto (juce::MidiBuffer& dest);
    // Drops whatever waits (any thread but the producers and the consumer at once).
    void reset();

    int getNumReady() const { return fifo.getNumReady(); }

private:
    struct Event
    {
        uint8_t data[3];
        uint8_t size;
    };

    juce::AbstractFifo fifo { capacity };
    std::array<Event, capacity> events {};
    std::mutex producers;
};
} // namespace olv
