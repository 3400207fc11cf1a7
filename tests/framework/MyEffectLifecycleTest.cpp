/*
 * Follows an effect from its start values through timer ticks, audio blocks and shutdown to its
 * destruction. The background step can be reached in three ways: from the agitator thread, which
 * the first timer tick starts, from processBlock when rendering offline, and by calling
 * threadCallback directly. Tests that need exact step counts do not pump messages beforehand, or
 * stop the services first, so the agitator thread cannot add steps of its own. The counters that
 * TestEffect keeps show which of these ran, and the allocation tests check that the audio path
 * stays off the heap.
 */
#include "tests/support/AllocationCounter.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/TestEffect.h"

#include "framework/OlvParameter.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace olv
{
namespace
{
// Counts change messages. The broadcaster keeps a plain pointer to it, so it must be removed
// before it goes out of scope.
struct ChangeCounter : juce::ChangeListener
{
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    int count = 0;
};

void processSilence (MyEffect& effect, int numSamples, int blocks = 1)
{
    // Allocates at least one sample and then sets the real length without reallocating, so that a
    // block of 0 samples still has storage behind it.
    juce::AudioBuffer<float> buffer (2, juce::jmax (1, numSamples));
    buffer.setSize (2, numSamples, false, false, true);
    juce::MidiBuffer midi;
    for (int b = 0; b < blocks; ++b)
        effect.processBlock (buffer, midi);
}
} // namespace

TEST (MyEffectLifecycle, StartsWithTheDesignedValues)
{
    TestEffect effect;

    EXPECT_FLOAT_EQ (effect.interpolationProgress.load(), 1.0f);
    EXPECT_FLOAT_EQ (effect.interpolationSpeed.load(), 1.0f);
    EXPECT_EQ (effect.numInputs.load(), 2);
    EXPECT_EQ (effect.numOutputs.load(), 2);
    EXPECT_DOUBLE_EQ (effect.sampleRate, 44100.0);
    EXPECT_FLOAT_EQ (effect.wholeNoteMs.load(), 4000.0f);
    EXPECT_EQ (effect.getCurrentParameter(), -1);
    EXPECT_EQ (effect.getUndoHistory().getPosition(), -1);
    EXPECT_EQ (effect.getBlockSize(), 0);
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ (effect.getSuperState (k), k);
    // A wait of 0 ms returns at once, and true means that the event was already signalled.
    EXPECT_TRUE (effect.getBlockEvent().wait (0)) << "the block event starts signalled";
    EXPECT_NE (effect.scratchA, nullptr);
    EXPECT_NE (effect.scratchB, nullptr);
    // The timer runs from construction, but the agitator thread waits for its first tick. No
    // messages were pumped here, so that tick cannot have come yet.
    EXPECT_FALSE (effect.isAgitatorThreadRunning());
    EXPECT_TRUE (effect.isTicking());
}

TEST (MyEffectLifecycle, BaseOperationsAreNeutral)
{
    TestEffect effect;

    EXPECT_TRUE (effect.acceptsMidi());
    EXPECT_FALSE (effect.producesMidi());
    EXPECT_TRUE (effect.hasEditor());
    EXPECT_EQ (effect.getIndexedParameterNumSteps (0), 1024) << "continuous parameters get 1024 steps";
    EXPECT_FALSE (effect.isIndexedParameterAutomatable (0));
    EXPECT_FALSE (effect.isMetaIndexedParameter (0));
    EXPECT_EQ (effect.getNumChunk(), 1);
    EXPECT_TRUE (effect.compareStateInformation (nullptr, 0));
    EXPECT_FALSE (effect.undo());
    // The base conversion is key / 127 and ignores the bound note: with 60 bound, key 127 still
    // gives 1.0 and key 0 gives 0.0.
    EXPECT_FLOAT_EQ (effect.convertKeyBoardValue (3, 127, 60), 1.0f);
    EXPECT_FLOAT_EQ (effect.convertKeyBoardValue (3, 0, 60), 0.0f);
    EXPECT_EQ (effect.getMaxInputChannels(), 2);
    EXPECT_EQ (effect.getNaxOutputChannels(), 2);
    EXPECT_EQ (effect.convertIndexValue (17), 17);
    // Without a product's own conversion, value and milliseconds differ by a factor of 1000, and
    // the two calls undo each other.
    EXPECT_FLOAT_EQ (effect.getSyncMsFromValue (0, 1.5f), 1500.0f);
    EXPECT_FLOAT_EQ (effect.getSyncValueFromMs (0, 1500.0f), 1.5f);
}

TEST (MyEffectLifecycle, AgitatorThreadStartsOnTheFirstTimerTickAndRunsTheStep)
{
    TestEffect effect;
    EXPECT_FALSE (effect.isAgitatorThreadRunning());

    ASSERT_TRUE (pumpMessagesUntil ([&] { return effect.isAgitatorThreadRunning(); }, 1000));
    // Three steps take about 90 ms; the 2000 ms limit leaves room for a slow machine.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return effect.interpolTaskCalls.load() >= 3; }, 2000))
        << "the thread steps every 30 ms";
}

TEST (MyEffectLifecycle, SeveralEditorRequestsBetweenTicksGiveOneChangeMessage)
{
    TestEffect effect;
    ChangeCounter counter;
    effect.addChangeListener (&counter);

    effect.updateEditor();
    effect.updateEditor();
    effect.updateEditor();
    pumpMessagesFor (200);
    EXPECT_EQ (counter.count, 1);

    // A sent request must be used up. If it stayed pending, the ticks during this wait would send
    // a second message.
    pumpMessagesFor (120);
    EXPECT_EQ (counter.count, 1) << "no request, no message";

    // The counter is declared after the effect and so is destroyed first; left registered, it
    // would leave a dangling pointer in the effect.
    effect.removeChangeListener (&counter);
}

TEST (MyEffectLifecycle, AgitationStepsOnlyWhenOnWithAmplitudeAndNoInterpolation)
{
    struct Case
    {
        bool on;
        float amplitude;
        float progress;
        bool agitates;
    };
    // Each row after the first changes one condition, so a failure points to the check that is
    // missing. A progress of 1.0 means that no interpolation is running, and 0.4 is one under way.
    const Case cases[] = {
        { true, 0.5f, 1.0f, true },
        { false, 0.5f, 1.0f, false },
        { true, 0.0f, 1.0f, false },
        { true, 0.5f, 0.4f, false },
    };

    for (const auto& c : cases)
    {
        TestEffect effect;
        effect.agitationOn = c.on;
        // One amplitude above zero is enough; it need not be the first.
        effect.agitationAmplitudes[2] = c.amplitude;
        effect.interpolationProgress = c.progress;

        effect.threadCallback();

        // The interpolation task runs on every step. The conditions decide only whether agitation
        // follows.
        EXPECT_EQ (effect.interpolTaskCalls.load(), 1);
        EXPECT_EQ (effect.agitationSteps.load(), c.agitates ? 1 : 0)
            << "on " << c.on << " amplitude " << c.amplitude << " progress " << c.progress;
    }
}

TEST (MyEffectConcurrency, TwoThreadsNeverRunTheStepAtOnce)
{
    TestEffect effect;
    // Makes each step last 2 ms, so that four threads calling it in a loop would overlap if
    // nothing kept them apart.
    effect.stepSleepMs = 2;

    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back (
            [&]
            {
                for (int k = 0; k < 20; ++k)
                    effect.threadCallback();
            });
    for (auto& t : threads)
        t.join();

    EXPECT_EQ (effect.maxConcurrentSteps.load(), 1);
    // Asks only for some steps and not for all 80, so the test holds whether a caller that finds
    // the step busy waits or gives up.
    EXPECT_GT (effect.interpolTaskCalls.load(), 0);
}

TEST (MyEffectLifecycle, BypassedBlockIsSeenByTheProductAndClearedAfterwards)
{
    TestEffect effect;
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;

    effect.processBlockBypassed (buffer, midi);

    EXPECT_EQ (effect.blocksSeenBypassed.load(), 1);
    EXPECT_FALSE (effect.isBypassed());

    // An ordinary block straight after must not raise the count, which shows that the product no
    // longer sees the bypass flag.
    effect.processBlock (buffer, midi);
    EXPECT_EQ (effect.blocksSeenBypassed.load(), 1);
}

TEST (MyEffectLifecycle, OfflineRenderingRunsOneStepPerBlock)
{
    TestEffect effect;
    effect.setNonRealtime (true);

    processSilence (effect, 256, 3);

    EXPECT_TRUE (effect.isRenderingOffline());
    // The count can be exact because no tick has run, so there is no agitator thread to add steps.
    EXPECT_EQ (effect.interpolTaskCalls.load(), 3);

    effect.setNonRealtime (false);
    processSilence (effect, 256, 2);
    EXPECT_EQ (effect.interpolTaskCalls.load(), 3) << "realtime blocks leave the step to the thread";
}

TEST (MyEffectLifecycle, HostsThatAlwaysRenderOfflineStepEveryBlock)
{
    for (const int host : { 5, 17 })
    {
        // The host type is set before the effect is built, so the effect runs under it from the
        // start. The override is global and is put back to -1 after the loop.
        MyEffect::setHostTypeForTesting (host);
        TestEffect effect;
        // The host reports realtime here, so the two steps can only come from its type.
        effect.setNonRealtime (false);
        processSilence (effect, 128, 2);
        EXPECT_EQ (effect.interpolTaskCalls.load(), 2) << "host " << host;
    }
    MyEffect::setHostTypeForTesting (-1);
}

TEST (MyEffectLifecycle, StoppingServicesIsIdempotentAndEndsTheSteps)
{
    TestEffect effect;
    // Waits for the thread, so that stopping has both a running thread and a running timer to end.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return effect.isAgitatorThreadRunning(); }, 1000));

    effect.stopFrameworkServices();
    effect.stopFrameworkServices();

    EXPECT_FALSE (effect.isAgitatorThreadRunning());
    EXPECT_FALSE (effect.isTicking());

    // The count is taken after the stop. Offline blocks, a direct call and 100 ms of messages then
    // try each way of reaching the step, and none may raise it.
    const int calls = effect.interpolTaskCalls.load();
    effect.setNonRealtime (true);
    processSilence (effect, 64, 2);
    effect.threadCallback();
    pumpMessagesFor (100);
    EXPECT_EQ (effect.interpolTaskCalls.load(), calls) << "no step after the services stopped";
}

TEST (MyEffectLifecycle, HundredCreateDestroyCyclesWithTheAgitatorAndAudioRunning)
{
    for (int cycle = 0; cycle < 100; ++cycle)
    {
        auto effect = std::make_unique<TestEffect>();
        effect->agitationOn = true;
        effect->agitationAmplitudes[0] = 0.5f;
        // Called directly, so the cycle does not have to wait for the message loop. The check that
        // follows comes before the audio thread exists; a failure there returns without leaving a
        // thread unjoined.
        effect->timerCallback(); // the first tick starts the agitator thread
        ASSERT_TRUE (effect->isAgitatorThreadRunning());

        // Offline blocks run the step themselves, so the audio thread competes for it with the
        // agitator thread.
        effect->setNonRealtime (true);
        std::atomic<bool> stop { false };
        std::thread audio (
            [&]
            {
                juce::AudioBuffer<float> buffer (2, 64);
                juce::MidiBuffer midi;
                while (! stop.load())
                    effect->processBlock (buffer, midi);
            });

        juce::Thread::sleep (1);
        // Services stop while blocks are still being processed, which is the overlap under test.
        // The audio thread uses the effect, so it must be joined before reset destroys it.
        effect->stopFrameworkServices();
        stop = true;
        audio.join();
        effect.reset();
    }
}

TEST (MyEffectLifecycle, AudioPathAndHostAutomationAllocateNothing)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting is off under sanitizers";

    TestEffect effect;
    // Preparation and buffers come before the scope, as they may allocate. The scope then covers
    // parameter changes, normal blocks and bypassed blocks on this same thread.
    effect.prepareToPlay (48000.0, 512);
    effect.setNonRealtime (true); // includes the offline step
    juce::AudioBuffer<float> buffer (2, 512);
    juce::MidiBuffer midi;
    auto& parameters = effect.getParameters();

    AllocationCounter::Scope scope;
    for (int block = 0; block < 50; ++block)
    {
        parameters[1]->setValue ((float) block / 50.0f);
        effect.processBlock (buffer, midi);
        effect.processBlockBypassed (buffer, midi);
    }
    EXPECT_EQ (scope.count(), 0);
}

TEST (AllocationCounter, CountsAllocationsOfTheCallingThread)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting is off under sanitizers";

    // Through a volatile pointer, so the compiler cannot drop the pairs.
    static int* volatile object;
    static void* volatile block;

    AllocationCounter::Scope scope;
    object = new int (3);
    block = std::malloc (16);
    std::free (block);
    delete object;
    // new and malloc count once each; releasing the memory adds nothing.
    EXPECT_EQ (scope.count(), 2);
}
} // namespace olv
