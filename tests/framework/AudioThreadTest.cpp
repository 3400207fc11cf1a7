#include "tests/support/TestEffect.h"

#include <gtest/gtest.h>

#include <functional>
#include <thread>

namespace olv
{
namespace
{
// A product that marks its block as products do and runs a probe at three points:
// before the base's processBlock, inside it (the base reads the host time there)
// and after it returned.
class ProbeEffect : public TestEffect
{
public:
    // The agitator's thread calls virtual functions: it stops before this part goes.
    ~ProbeEffect() override { stopFrameworkServices(); }

    std::function<void()> beforeBase, insideBase, afterBase;

    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        const AudioThreadScope audioThreadScope (*this);
        run (beforeBase);
        TestEffect::processBlock (buffer, midi);
        run (afterBase);
    }

    bool ReadTimeInfo() override
    {
        run (insideBase);
        return TestEffect::ReadTimeInfo();
    }

private:
    static void run (const std::function<void()>& probe)
    {
        if (probe)
            probe();
    }
};

bool askedFromAnotherThread (const MyEffect& effect)
{
    bool answer = true;
    std::thread other ([&] { answer = effect.isAudioThread(); });
    other.join();
    return answer;
}

enum class Entry
{
    block,
    bypassedBlock
};

void runBlock (MyEffect& effect, Entry entry)
{
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    if (entry == Entry::block)
        effect.processBlock (buffer, midi);
    else
        effect.processBlockBypassed (buffer, midi);
}
} // namespace

TEST (AudioThread, OnlyTheThreadInsideTheBlockIsTheAudioThread)
{
    for (const Entry entry : { Entry::block, Entry::bypassedBlock })
    {
        SCOPED_TRACE (entry == Entry::block ? "processBlock" : "processBlockBypassed");
        ProbeEffect effect;
        EXPECT_FALSE (effect.isAudioThread()) << "before any block";

        int probes = 0;
        const auto expectInside = [&]
        {
            ++probes;
            EXPECT_TRUE (effect.isAudioThread());
            EXPECT_FALSE (askedFromAnotherThread (effect)) << "another thread meanwhile";
        };
        effect.beforeBase = expectInside;
        effect.insideBase = expectInside;
        // The base's scope has closed by now; the product's own still holds.
        effect.afterBase = expectInside;

        runBlock (effect, entry);
        EXPECT_EQ (probes, 3);
        EXPECT_FALSE (effect.isAudioThread()) << "the same thread after the block";

        runBlock (effect, entry);
        EXPECT_EQ (probes, 6);
        EXPECT_FALSE (effect.isAudioThread()) << "a thread that ran blocks is not marked for good";
    }
}

TEST (AudioThread, TwoProcessorsDoNotMarkEachOther)
{
    ProbeEffect first, second;

    // One after the other on one thread.
    bool firstInside = false, secondSeenInFirst = true;
    first.insideBase = [&]
    {
        firstInside = first.isAudioThread();
        secondSeenInFirst = second.isAudioThread();
    };
    runBlock (first, Entry::block);
    EXPECT_TRUE (firstInside);
    EXPECT_FALSE (secondSeenInFirst);
    EXPECT_FALSE (first.isAudioThread());

    // At the same time on two threads: each asks about the other while both are
    // inside their blocks.
    juce::WaitableEvent secondEntered, firstEntered, secondAsked;
    bool secondInside = false, firstSeenInSecond = true;
    second.insideBase = [&]
    {
        secondEntered.signal();
        if (! firstEntered.wait (30000))
            return;
        secondInside = second.isAudioThread();
        firstSeenInSecond = first.isAudioThread();
        secondAsked.signal();
    };
    first.insideBase = [&]
    {
        firstEntered.signal();
        secondAsked.wait (30000);
        firstInside = first.isAudioThread();
        secondSeenInFirst = second.isAudioThread();
    };
    std::thread secondThread ([&] { runBlock (second, Entry::block); });
    ASSERT_TRUE (secondEntered.wait (30000));

    firstInside = false;
    secondSeenInFirst = true;
    runBlock (first, Entry::block);
    secondThread.join();

    EXPECT_TRUE (firstInside);
    EXPECT_FALSE (secondSeenInFirst) << "the second is inside its block, on another thread";
    EXPECT_TRUE (secondInside);
    EXPECT_FALSE (firstSeenInSecond) << "the first is inside its block, on another thread";
    EXPECT_FALSE (second.isAudioThread());
}
} // namespace olv
