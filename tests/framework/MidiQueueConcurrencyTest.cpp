/*
 * Runs the MIDI queue with an audio thread writing and this thread reading at the same time, first
 * the bare queue and then the whole effect with its timer. In the first test the writer waits for
 * room, and every event carries a serial number that the reader checks. The second relies on the
 * message loop to drain the queue and checks the value that the last event leaves behind.
 */
#include "tests/support/MessageLoop.h"
#include "tests/support/TestEffect.h"

#include "framework/MidiEventQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace olv
{
TEST (MidiQueueConcurrency, EveryEventArrivesOnceAndInOrderWhileBothSidesRun)
{
    MidiEventQueue queue;
    // 2000 * 8 = 16000 events stay below the 128 * 128 = 16384 serials that two data bytes can
    // hold, so no serial repeats.
    constexpr int blocks = 2000, perBlock = 8;
    std::atomic<bool> done { false };

    std::thread audio (
        [&]
        {
            juce::MidiBuffer midi;
            midi.ensureSize (perBlock * 8);
            for (int b = 0; b < blocks; ++b)
            {
                midi.clear();
                for (int k = 0; k < perBlock; ++k)
                {
                    // The serial is split over controller number and value: 300 becomes 44 and 2,
                    // and the reader gets back 44 + 128 * 2 = 300.
                    const int serial = b * perBlock + k;
                    midi.addEvent (juce::MidiMessage::controllerEvent (1, serial % 128, (serial / 128) % 128), k);
                }
                // Back off while the queue is nearly full, so nothing is dropped.
                while (queue.getNumReady() > MidiEventQueue::capacity - 2 * perBlock)
                    std::this_thread::yield();
                queue.addBlock (midi, 64);
            }
            done = true;
        });

    int next = 0;
    bool inOrder = true;
    int64_t lastTime = -1;
    auto check = [&] (const MidiEventQueue::Event& e)
    {
        const int serial = e.data[1] + 128 * e.data[2];
        // Once false, inOrder stays false, so a single lost, doubled or swapped event fails the
        // test. Times may be equal but must not go back.
        inOrder = inOrder && serial == next % (128 * 128) && e.time >= lastTime;
        lastTime = e.time;
        ++next;
    };

    while (! done.load())
        queue.drain (check);
    audio.join();
    // Events can arrive between the last drain and the moment done is seen, so one more drain
    // after the join collects the rest.
    queue.drain (check);

    EXPECT_EQ (next, blocks * perBlock);
    EXPECT_TRUE (inOrder);
    EXPECT_EQ (queue.getNumDropped(), 0);
}

TEST (MidiQueueConcurrency, AudioLoopFeedsTheBindingsWhileTheTimerDrains)
{
    TestEffect effect;
    *effect.getMidiBinding (1) = { 1, 1, 7, 60, 0 };
    std::atomic<bool> done { false };

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 128);
            buffer.clear();
            juce::MidiBuffer midi;
            midi.ensureSize (64);
            for (int b = 0; b < 400; ++b)
            {
                midi.clear();
                midi.addEvent (juce::MidiMessage::controllerEvent (1, 7, b % 127), 0);
                effect.processBlock (buffer, midi);
                // Spreads the 400 blocks over at least 200 ms, so that the timer can drain while
                // the audio thread is still writing.
                std::this_thread::sleep_for (std::chrono::microseconds (500));
            }
            juce::MidiBuffer last;
            last.addEvent (juce::MidiMessage::controllerEvent (1, 7, 96), 0);
            effect.processBlock (buffer, last);
            done = true;
        });

    pumpMessagesUntil ([&] { return done.load(); }, 10000);
    audio.join();
    // The last event is 96, and 96 / 128 = 0.75. The wait starts after the join, so the value that
    // settles is the one from the final block.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return effect.getIndexedParameter (1) == 0.75f; }));
    EXPECT_EQ (effect.midiCollector.getNumDropped(), 0);
}
} // namespace olv
