#pragma once

#include "framework/MyEffect.h"
#include "tests/support/WholeValueSetHolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <initializer_list>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

namespace olv
{
inline juce::MemoryBlock WrittenState (MyEffect& fx)
{
    juce::MemoryBlock block;
    fx.getStateInformation (block);
    return block;
}

// The state of a new processor given these parameter values.
template <typename Make>
juce::MemoryBlock StateWithValues (Make make, std::initializer_list<std::pair<int, float>> values)
{
    auto fx = make();
    for (const auto& [parameter, value] : values)
        fx->setIndexedParameter (parameter, value);
    return WrittenState (*fx);
}

// Calls made inside processBlock while another thread holds the lock: they
// return without waiting, the state written inside the block is the one kept
// (written last before), a comparison is refused, and nothing has changed yet
// (whileHeld checks that).
// The next agitator step applies them: the processor it returns then writes
// the same state as a twin that made the calls directly.
template <typename Make, typename Calls, typename WhileHeld>
auto CallsInsideABlockRunAtTheNextStep (Make make, Calls calls, WhileHeld whileHeld)
{
    auto fx = make();
    const juce::MemoryBlock initial = WrittenState (*fx);
    {
        WholeValueSetHolder holder (*fx);
        juce::MemoryBlock kept;
        EXPECT_TRUE (holder.returnsInsideBlock (
            [&]
            {
                calls (*fx);
                fx->getStateInformation (kept);
                // A comparison cannot wait: it is refused.
                EXPECT_FALSE (
                    fx->compareStateInformation (const_cast<void*> (initial.getData()), (int) initial.getSize()));
            }));
        EXPECT_TRUE (kept == initial) << "inside the block: the state written last";
        whileHeld (*fx);
    }
    fx->interpolTask();

    auto direct = make();
    calls (*direct);
    EXPECT_TRUE (WrittenState (*fx) == WrittenState (*direct));
    return fx;
}

// A host's value change as its wrappers make it (VST 2's setParameter, VST 3's
// parameter queue in process): through the parameter's notifying setter.
inline void HostSetsValue (MyEffect& fx, int parameter, float value)
{
    fx.getParameters()[parameter]->setValueNotifyingHost (value);
}

// Changes a host delivers on its audio thread between blocks (calls: values
// through HostSetsValue, program changes) while another thread holds the lock:
// they return while it is still held and nothing has changed yet (whileHeld
// checks that). The next agitator step applies them: the processor then writes
// the same state as a twin given the same calls on the message thread.
template <typename Make, typename Calls, typename WhileHeld>
auto HostDeliveriesRunAtTheNextStep (Make make, Calls calls, WhileHeld whileHeld)
{
    auto fx = make();
    {
        WholeValueSetHolder holder (*fx);
        EXPECT_TRUE (holder.returnsOnAnotherThread ([&] { calls (*fx); })) << "a delivery waited for the lock";
        EXPECT_GT (fx->wholeValueSet.getNumQueued(), 0);
        whileHeld (*fx);
    }
    fx->interpolTask();
    EXPECT_EQ (fx->wholeValueSet.getNumQueued(), 0);

    auto direct = make();
    calls (*direct);
    EXPECT_TRUE (WrittenState (*fx) == WrittenState (*direct));
    return fx;
}

// Two threads on one processor: one inside processBlock recalls presets (none
// of which changes what is stored), compares states and asks for the state; the
// other restores states and changes programs. Every restore and program change
// must be what the restoring thread's next getStateInformation returns: the
// same bytes as on a processor that ran the same calls alone.
template <typename Make>
void RaceRestoresAgainstABlock (Make make, const std::vector<juce::MemoryBlock>& states,
                                const std::vector<int>& programs, int rounds)
{
    struct Call
    {
        size_t state;
        int program;
    };
    std::vector<Call> calls;
    for (int round = 0; round < rounds; ++round)
        calls.push_back ({ (size_t) round % states.size(), programs[(size_t) round % programs.size()] });

    // What the calls give with nothing else running.
    std::vector<juce::MemoryBlock> afterRestore, afterProgram;
    {
        auto reference = make();
        for (const auto& call : calls)
        {
            reference->setStateInformation (states[call.state].getData(), (int) states[call.state].getSize());
            afterRestore.push_back (WrittenState (*reference));
            reference->setCurrentProgram (call.program);
            afterProgram.push_back (WrittenState (*reference));
        }
    }

    auto fx = make();
    std::atomic<bool> stop { false };
    std::atomic<int> blockCalls { 0 };
    std::thread block (
        [&]
        {
            const MyEffect::AudioThreadScope scope (*fx);
            juce::MemoryBlock kept;
            for (int n = 0; ! stop.load(); ++n)
            {
                // A host block asks at most once per block; this loop far more
                // often, so it leaves the queue room (its bound has a test of its own).
                if (fx->wholeValueSet.getNumQueued() < WholeValueSet::capacity / 2)
                    fx->SetPreset (n % 16, 0);
                fx->getStateInformation (kept);
                fx->compareStateInformation (kept.getData(), (int) kept.getSize());
                blockCalls.fetch_add (1);
            }
        });

    // The block thread is running before the first restore.
    const auto started = std::chrono::steady_clock::now();
    while (blockCalls.load() == 0 && std::chrono::steady_clock::now() - started < std::chrono::seconds (20))
        std::this_thread::yield();

    for (size_t k = 0; k < calls.size(); ++k)
    {
        fx->setStateInformation (states[calls[k].state].getData(), (int) states[calls[k].state].getSize());
        EXPECT_TRUE (WrittenState (*fx) == afterRestore[k]) << "restore " << k;
        fx->setCurrentProgram (calls[k].program);
        EXPECT_TRUE (WrittenState (*fx) == afterProgram[k]) << "program change " << k;
    }

    stop.store (true);
    block.join();
    EXPECT_GT (blockCalls.load(), 0);
    EXPECT_EQ (fx->wholeValueSet.getNumRefused(), 0);
}
} // namespace olv
