#include "tests/support/TestEffect.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

namespace olv
{
// Records written here keep channel == number, and note is 60 or 60 + channel: a
// record mixed from two of them, or half-written, breaks that.
namespace
{
constexpr int kParameters = 7; // TestEffect's default table

bool isWhole (const MidiBinding& b)
{
    return b.channel == b.number && (b.note == 60 || b.note == 60 + b.channel);
}

// The records of the binding chunk that ends the test product's state.
std::vector<MidiBinding> bindingsOf (const juce::MemoryBlock& state)
{
    myMemoryBlock reader;
    reader.setDataBlock (state.getData(), 0, state.getSize());
    reader.getNextBlock(); // header
    reader.getNextBlock(); // values
    const uint8_t* chunk = reader.getNextBlock();
    std::vector<MidiBinding> records (chunk != nullptr ? reader.getLastLength() / sizeof (MidiBinding) : 0);
    if (! records.empty())
        std::memcpy (records.data(), chunk, records.size() * sizeof (MidiBinding));
    return records;
}

// Learns a control change on channel c, controller c for parameter p, the way
// the timer does: the event is queued as by a block, then the tick applies it.
void learn (TestEffect& effect, int p, int c)
{
    effect.setMidiBind (true);
    effect.setParameterNotifyingHost (p, 0.5f); // p becomes the current parameter
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::controllerEvent (c, c, 64), 0);
    effect.midiCollector.addBlock (midi, 64);
    effect.processMidiMessages();
    effect.setMidiBind (false);
}

// A panel's edit through the record itself, one field at a time; the next tick
// publishes it.
void editInPlace (TestEffect& effect, int p, int c)
{
    auto* b = effect.getMidiBinding (p);
    b->type = MidiBinding::key;
    b->channel = (uint32_t) c;
    b->number = (uint32_t) c;
    b->note = (uint32_t) (60 + c);
}
} // namespace

// This (message) thread learns and edits bindings while the host's thread writes
// states: every record of every state is one that was written whole.
TEST (MidiBindingConcurrency, StateWritersReadWholeRecordsWhileBindingsAreLearnt)
{
    TestEffect effect;
    ASSERT_NE (effect.getMidiBinding (kParameters - 1), nullptr);

    std::atomic<bool> done { false };
    std::atomic<int> states { 0 };
    int torn = 0, wrongSize = 0;

    std::thread host (
        [&]
        {
            while (! done.load())
            {
                juce::MemoryBlock state;
                effect.getStateInformation (state);
                const auto records = bindingsOf (state);
                if (records.size() != (size_t) kParameters)
                    ++wrongSize;
                for (const auto& b : records)
                    if (! isWhole (b))
                        ++torn;
                states.fetch_add (1, std::memory_order_relaxed);
            }
        });

    // Until the host has written enough states alongside, with a bound far above need.
    for (int g = 0; g < 100000 && (g < 5000 || states.load (std::memory_order_relaxed) < 5000); ++g)
    {
        const int c = 1 + g % 16;
        learn (effect, g % kParameters, c);
        // A panel's burst of edits between two ticks.
        for (int k = 0; k < 64; ++k)
            editInPlace (effect, k % kParameters, 1 + (c + k) % 16);
        effect.processMidiMessages();
    }
    done.store (true);
    host.join();

    EXPECT_GE (states.load(), 1);
    EXPECT_EQ (wrongSize, 0);
    EXPECT_EQ (torn, 0);
}

// States restored on the host's thread while this thread learns: the records end
// whole on both sides, and a state written after a restore on the host's thread
// holds what it restored.
TEST (MidiBindingConcurrency, RestoresOnTheHostThreadArePublishedWhole)
{
    TestEffect source, effect;
    for (int p = 0; p < kParameters; ++p)
        *source.getMidiBinding (p) = { MidiBinding::controlChange, 9, 9, 69, 0 };
    juce::MemoryBlock restored;
    source.getStateInformation (restored);

    std::atomic<bool> done { false };
    int mismatches = 0, restores = 0;
    std::thread host (
        [&]
        {
            for (; restores < 2000; ++restores)
            {
                effect.setStateInformation (restored.getData(), (int) restored.getSize());
                juce::MemoryBlock written;
                effect.getStateInformation (written);
                // Learning and edits may rewrite a record after the restore, but
                // never half of one.
                for (const auto& b : bindingsOf (written))
                    if (! isWhole (b))
                        ++mismatches;
            }
            done.store (true);
        });
    for (int g = 0; ! done.load(); ++g)
    {
        learn (effect, g % kParameters, 1 + g % 16);
        for (int k = 0; k < 64; ++k)
            editInPlace (effect, k % kParameters, 1 + (g + k) % 16);
        effect.processMidiMessages();
    }
    host.join();

    EXPECT_EQ (restores, 2000);
    EXPECT_EQ (mismatches, 0);

    // Once nothing learns any more, the next restore is what both sides see.
    std::thread last ([&] { effect.setStateInformation (restored.getData(), (int) restored.getSize()); });
    last.join();
    for (int p = 0; p < kParameters; ++p)
    {
        const auto* b = effect.getMidiBinding (p);
        EXPECT_EQ (b->type, (uint32_t) MidiBinding::controlChange);
        EXPECT_EQ (b->channel, 9u);
        EXPECT_EQ (b->note, 69u);
    }
    juce::MemoryBlock written;
    effect.getStateInformation (written);
    EXPECT_EQ (bindingsOf (written).size(), (size_t) kParameters);
    for (const auto& b : bindingsOf (written))
        EXPECT_EQ (b.number, 9u);
}
} // namespace olv
