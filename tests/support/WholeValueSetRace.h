#pragma once

#include "framework/MyEffect.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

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

    auto written = [] (MyEffect& fx) {
        juce::MemoryBlock block;
        fx.getStateInformation (block);
        return block;
    };

    // What the calls give with nothing else running.
    std::vector<juce::MemoryBlock> afterRestore, afterProgram;
    {
        auto reference = make();
        for (const auto& call : calls)
        {
            reference->setStateInformation (states[call.state].getData(), (int) states[call.state].getSize());
            afterRestore.push_back (written (*reference));
            reference->setCurrentProgram (call.program);
            afterProgram.push_back (written (*reference));
        }
    }

    auto fx = make();
    std::atomic<bool> stop { false };
    std::atomic<int> blockCalls { 0 };
    std::thread block ([&] {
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
        EXPECT_TRUE (written (*fx) == afterRestore[k]) << "restore " << k;
        fx->setCurrentProgram (calls[k].program);
        EXPECT_TRUE (written (*fx) == afterProgram[k]) << "program change " << k;
    }

    stop.store (true);
    block.join();
    EXPECT_GT (blockCalls.load(), 0);
    EXPECT_EQ (fx->wholeValueSet.getNumRefused(), 0);
}
