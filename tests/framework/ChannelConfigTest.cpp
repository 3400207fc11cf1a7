/*
 * Checks how an effect's channel counts, block size and host type turn into surround output
 * pointers, channel-count answers, a stored block size and a reported latency. The tests mostly
 * write the fields of a fresh TestEffect directly, call one method and read the result back, so no
 * host or audio stream is needed. The block size and latency tests share one static setting, the
 * host type: they set it before building the effect and put it back to -1 at the end, so that
 * later tests do not inherit it.
 */
#include "tests/support/TestEffect.h"

#include <gtest/gtest.h>

#include <array>

namespace olv
{
namespace
{
// The framework slot that each host channel's pointer landed in, -1 for none.
std::array<int, 8> slotsOfChannels (MyEffect& effect, juce::AudioBuffer<float>& buffer)
{
    // Slots are matched by address, not by sample content, so a silent buffer works too. The
    // result has eight entries, so the buffer may have at most eight channels.
    std::array<int, 8> slots;
    slots.fill (-1);
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int s = 0; s < 8; ++s)
            if (effect.surroundOut[s] == buffer.getReadPointer (c))
                slots[(size_t) c] = s;
    return slots;
}
} // namespace

TEST (ChannelConfiguration, SurroundOutputsMapHostChannelsToFrameworkSlots)
{
    struct Case
    {
        int outputs;
        bool centreFromFifth;
        std::array<int, 8> slots;
    };
    // Read each row by host channel: with 6 outputs, channel 2 lands in slot 2, channel 3 in slot
    // 7, channels 4 and 5 in slots 3 and 4. With 5 outputs the flag decides whether channel 2 or
    // channel 4 feeds slot 2. Counts 1, 3 and 7 map channel 0 alone.
    const Case cases[] = {
        { 8, false, { 0, 1, 5, 6, 2, 7, 3, 4 } },        { 6, false, { 0, 1, 2, 7, 3, 4, -1, -1 } },
        { 5, false, { 0, 1, 2, 3, 4, -1, -1, -1 } },     { 5, true, { 0, 1, 3, 4, 2, -1, -1, -1 } },
        { 4, false, { 0, 1, 3, 4, -1, -1, -1, -1 } },    { 2, false, { 0, 1, -1, -1, -1, -1, -1, -1 } },
        { 1, false, { 0, -1, -1, -1, -1, -1, -1, -1 } }, { 3, false, { 0, -1, -1, -1, -1, -1, -1, -1 } },
        { 7, false, { 0, -1, -1, -1, -1, -1, -1, -1 } },
    };

    for (const auto& c : cases)
    {
        TestEffect effect;
        effect.numOutputs = c.outputs;
        effect.centreFromFifthChannel = c.centreFromFifth;
        juce::AudioBuffer<float> buffer (c.outputs, 16);

        effect.allocateSurroundOut (buffer);

        EXPECT_EQ (slotsOfChannels (effect, buffer), c.slots) << c.outputs << " outputs";
    }
}

TEST (ChannelConfiguration, NeverPointsPastTheChannelsTheBufferHas)
{
    TestEffect effect;
    effect.numOutputs = 8;
    juce::AudioBuffer<float> buffer (2, 16); // stale count during a reconfiguration

    effect.allocateSurroundOut (buffer);

    EXPECT_EQ (effect.surroundOut[0], buffer.getReadPointer (0));
    EXPECT_EQ (effect.surroundOut[1], buffer.getReadPointer (1));
    // Eight configured outputs would fill all eight slots, so the six without a channel in this
    // buffer must be null.
    for (int s = 2; s < 8; ++s)
        EXPECT_EQ (effect.surroundOut[s], nullptr) << s;
}

TEST (ChannelConfiguration, CountTestsFollowTheConfiguredChannels)
{
    TestEffect effect;
    effect.numInputs = 1;
    effect.numOutputs = 2;
    EXPECT_TRUE (effect.isMonoStereo());
    EXPECT_TRUE (effect.isInMono());
    EXPECT_TRUE (effect.isOutStereo());
    EXPECT_FALSE (effect.isMono());
    EXPECT_FALSE (effect.isStereo());

    // Each test is asked at each count, 36 checks in all, so a test that is also true for a
    // neighbouring layout fails here.
    const std::pair<int, bool (MyEffect::*)() const> outputs[] = {
        { 1, &MyEffect::isOutMono }, { 4, &MyEffect::isOutQuad }, { 5, &MyEffect::isOut5 },
        { 6, &MyEffect::isOut5p1 },  { 7, &MyEffect::isOut7 },    { 8, &MyEffect::isOut8 },
    };
    for (const auto& [count, test] : outputs)
    {
        effect.numOutputs = count;
        for (const auto& [other, otherTest] : outputs)
            EXPECT_EQ ((effect.*otherTest)(), other == count) << count << " vs " << other;
    }
}

TEST (ChannelConfiguration, BlockSizeIsCappedAndChangesRaiseTheLatencyFlag)
{
    MyEffect::setHostTypeForTesting (0);
    TestEffect effect;

    effect.setBlockSize (4096);
    EXPECT_EQ (effect.getBlockSize(), 1024);
    // The exchange also clears the flag, so the next check sees only what the second call raises;
    // 4096 and 2048 are both capped to 1024.
    EXPECT_TRUE (effect.latencyChanged.exchange (false));

    effect.setBlockSize (2048);
    EXPECT_FALSE (effect.latencyChanged.load()) << "the same capped size changes nothing";

    effect.setBlockSize (256);
    EXPECT_EQ (effect.getBlockSize(), 256);
    EXPECT_TRUE (effect.latencyChanged.load());
    MyEffect::setHostTypeForTesting (-1);
}

TEST (ChannelConfiguration, BlockSizeRulesOfParticularHosts)
{
    MyEffect::setHostTypeForTesting (22);
    {
        TestEffect effect;
        effect.setBlockSize (512);
        EXPECT_EQ (effect.getBlockSize(), 0) << "that host's block sizes are not followed";
    }

    MyEffect::setHostTypeForTesting (16);
    {
        TestEffect effect;
        effect.setBlockSize (512);
        EXPECT_EQ (effect.getBlockSize(), 512);
        EXPECT_FALSE (effect.latencyChanged.load()) << "stored without a latency change";
    }
    MyEffect::setHostTypeForTesting (-1);
}

TEST (ChannelConfiguration, LatencyOfFrameBasedEffects)
{
    struct Case
    {
        int blockSize;
        int frame;
        int expected;
    };
    // Each sum ends in the 512 passed as last argument. A 512 block takes 4096 - 512 = 3584 from
    // the frame, blocks of 2048 and 0 leave the whole 4096, and a 1024 block longer than its 512
    // frame counts itself.
    const Case cases[] = {
        { 512, 4096, 3584 + 512 }, { 2048, 4096, 4096 + 512 }, { 0, 4096, 4096 + 512 }, { 1024, 512, 1024 + 512 }
    };

    MyEffect::setHostTypeForTesting (0);
    for (const auto& c : cases)
    {
        TestEffect effect;
        effect.blockSize = c.blockSize; // as a product that keeps its own block size sets it
        effect.updateLatency (c.frame, 0.75f, 512);
        EXPECT_EQ (effect.getLatencySamples(), c.expected) << "block " << c.blockSize;
    }
    MyEffect::setHostTypeForTesting (-1);
}
} // namespace olv
