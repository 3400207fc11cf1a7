#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <atomic>
#include <cstdint>

namespace olv
{
// Hand-over of incoming MIDI from the audio thread to the thread that applies
// the bindings. One producer (the audio thread) and one consumer (the 50 ms
// timer); fixed capacity, no lock and no allocation on either side. Events that
// find the queue full are dropped and counted.
class MidiEventQueue
{
public:
    struct Event
    {
        int64_t time; // samples since the queue was built, at the event
        uint8_t data[3]; // a short message; longer ones (SysEx) are not queued
        uint8_t size;
    };

    static constexpr int capacity = 4096;

    MidiEventQueue();

    // The products call this from prepareToPlay. Pending events are kept: they are
    // the user's input, and the next drain applies them.
    void reset (double sampleRate);

    // Audio thread: queues every short event of the block and advances the clock.
    void addBlock (const juce::MidiBuffer& midi, int numSamples);

    // Consumer: hands every queued event, oldest first, to handler (void (const Event&)).
    template <typename Handler>
    int drain (Handler&& handler)
    {
        // What is ready now; events that arrive meanwhile wait for the next drain.
        const auto scope = fifo.read (fifo.getNumReady());
        for (int k = 0; k < scope.blockSize1; ++k)
            handler (events[(size_t) (scope.startIndex1 + k)]);
        for (int k = 0; k < scope.blockSize2; ++k)
            handler (events[(size_t) (scope.startIndex2 + k)]);
        return scope.blockSize1 + scope.blockSize2;
    }

    int getNumReady() const { return fifo.getNumReady(); }
    int64_t getNumDropped() const { return dropped.load (std::memory_order_relaxed); }
    double getSampleRate() const { return rate.load (std::memory_order_relaxed); }

private:
    juce::AbstractFifo fifo { capacity };
    std::array<Event, capacity> events {};
    std::atomic<int64_t> sampleTime { 0 };
    std::atomic<int64_t> dropped { 0 };
    std::atomic<double> rate { 44100.0 };
};
} // namespace olv
