/*
 * Checks how many sources a speaker layout and the input count yield together, and how the input
 * and output channel maps are set, reset and read. The source tests draw their layouts from a bank
 * of 32 slots, and one runs without a bank. The map tests rest on one rule: each map is a
 * permutation of 64 channels, whatever prefix was given. The last two tests take the reader's
 * side, where reading must not allocate and must yield both maps from the same publication while
 * two other threads replace them.
 */
#include "nuvolet/engine/IOConfig.h"
#include "nuvolet/engine/SourcesManager.h"
#include "nuvolet/engine/SpeakersManager.h"
#include "framework/NumericHelpers.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>
#include <numeric>
#include <thread>
#include <vector>

namespace olv
{
namespace
{
class SourcesManagerTest : public testing::Test
{
protected:
    // The bank is declared before the manager that gets its raw pointer, so it is built first and
    // destroyed last.
    SourcesManagerTest() { sources.setSpeakersManager (bank.get()); }
    std::unique_ptr<SpeakersManager> bank = std::make_unique<SpeakersManager> (2);
    SourcesManager sources { 1 };
};

// Sorts a copy and compares each value with its index, so a duplicate or an out-of-range entry
// shows up: 1, 1, 0 sorts to 0, 1, 1 and fails at index 2. Reads all kSize entries, so a bare
// prefix must not be passed.
bool IsPermutation (const uint32_t* map)
{
    std::vector<uint32_t> v (map, map + IOMaps::kSize);
    std::sort (v.begin(), v.end());
    for (uint32_t i = 0; i < uint32_t (IOMaps::kSize); ++i)
        if (v[i] != i)
            return false;
    return true;
}

bool IsIdentity (const IOMaps& maps)
{
    for (uint32_t i = 0; i < uint32_t (IOMaps::kSize); ++i)
        if (maps.inputMap[i] != i || maps.outputMap[i] != i)
            return false;
    return true;
}

// The shortest prefix that differs from the identity, so a later reset is visible.
const uint32_t kSwapped[2] = { 1, 0 };
} // namespace

TEST_F (SourcesManagerTest, SourceCountFollowsTheLayoutAndTheInputs)
{
    // The return value is the chosen slot scaled to 0..1 over 32 slots: two inputs choose slot 1,
    // hence 1/31.
    EXPECT_FLOAT_EQ (sources.setNumSources (2), 1.0f / 31.0f);
    EXPECT_EQ (sources.getCurrentSet(), 1);
    EXPECT_EQ (sources.getNumActive(), 2);
    EXPECT_EQ (sources.getCurrentSourcesSetName(), juce::String ("Front Stereo"));

    const struct
    {
        // With two inputs, slot 0 still gives one source and the larger layouts stop at two. The
        // last row goes back to slot 1, which the refused indices below must leave selected.
        int slot, active;
    } table[] = { { 0, 1 }, { 2, 2 }, { 4, 2 }, { 6, 2 }, { 1, 2 } };
    for (const auto& c : table)
    {
        EXPECT_TRUE (sources.setSourcesSet (c.slot));
        EXPECT_EQ (sources.getCurrentSet(), c.slot);
        EXPECT_EQ (sources.getNumActive(), c.active) << c.slot;
    }
    // Not allowed does not mean refused: the table above selected slot 2 and got true.
    EXPECT_TRUE (sources.sourceSetNotAllowed (2));
    EXPECT_FALSE (sources.sourceSetNotAllowed (6));

    // The nearest indices outside 0..31. For these, false from sourceSetNotAllowed does not mean
    // that the slot can be used.
    for (int bad : { -1, 32 })
    {
        EXPECT_FALSE (sources.setSourcesSet (bad));
        EXPECT_EQ (sources.getCurrentSet(), 1);
        EXPECT_FALSE (sources.sourceSetNotAllowed (bad));
    }

    EXPECT_FLOAT_EQ (sources.setNumSources (1), 0.0f);
    EXPECT_EQ (sources.getNumActive(), 1);
    // Six inputs choose slot 3, hence 3/31, but only five sources become active: here the layout
    // is the limit, not the inputs.
    EXPECT_FLOAT_EQ (sources.setNumSources (6), 3.0f / 31.0f);
    EXPECT_EQ (sources.getNumActive(), 5);
    // The count is clamped to 0..64 rather than refused.
    sources.setNumSources (1000);
    EXPECT_EQ (sources.getNumSources(), 64);
    sources.setNumSources (-2);
    EXPECT_EQ (sources.getNumSources(), 0);
    EXPECT_EQ (sources.getNumActive(), 0);
}

TEST_F (SourcesManagerTest, ActiveListMarksUsableLayoutsOnly)
{
    sources.setNumSources (2);
    bank->initSetToDefault (9, 0);
    const auto active = sources.getActiveList();
    for (int slot = 0; slot < 32; ++slot)
    {
        // Slot 9 was emptied just above; slots 2 to 5 do not suit two inputs.
        const bool usable = slot != 2 && slot != 3 && slot != 4 && slot != 5 && slot != 9;
        EXPECT_EQ (active[size_t (slot)], usable) << slot;
    }
    // A layout without speakers gives no source at all (the grain manager is told
    // at least one).
    sources.setSourcesSet (9);
    EXPECT_EQ (sources.getNumActive(), 0);
}

TEST (SourcesManagerWithoutBank, ChoosesButCannotCount)
{
    SourcesManager sources (2);
    EXPECT_EQ (sources.getNumActive(), 2);
    EXPECT_EQ (sources.getCurrentSet(), 1);
    // Without a bank, false does not mean that the choice was dropped: slot 0 is current
    // afterwards, unlike after an index out of range.
    EXPECT_FALSE (sources.setSourcesSet (0));
    EXPECT_EQ (sources.getCurrentSet(), 0);
    EXPECT_FLOAT_EQ (sources.setNumSources (2), 1.0f / 31.0f);
    for (bool a : sources.getActiveList())
        EXPECT_FALSE (a);
    EXPECT_TRUE (sources.getCurrentSourcesSetName().isEmpty());
    EXPECT_FALSE (sources.sourceSetNotAllowed (4));
}

TEST (IOConfigTest, CountChangesResetBothMaps)
{
    IOConfig io;
    EXPECT_TRUE (IsIdentity (io.getMaps()));

    struct Step
    {
        bool input;
        // For an output step second is the speaker count, for an input step the source count.
        int channels, second;
        bool resets;
    };
    // Changing either number of a pair resets both maps, the other side's too; repeating the same
    // pair keeps them. The third step changes only the speakers, from 4 to 5, and still resets.
    const Step steps[] = {
        { false, 6, 4, true }, { false, 6, 4, false }, { false, 6, 5, true }, { false, 2, 5, true },
        { true, 2, 2, true },  { true, 2, 2, false },  { true, 2, 1, true },  { true, 1, 1, true },
    };
    for (const Step& s : steps)
    {
        // Both maps are moved off the identity before each step; otherwise a missing reset would
        // go unseen.
        ASSERT_TRUE (io.setInputMap (kSwapped, 2));
        ASSERT_TRUE (io.setOutputMap (kSwapped, 2));
        if (s.input)
            io.setNumInput (s.channels, s.second);
        else
            io.setNumOutput (s.channels, s.second);
        EXPECT_EQ (IsIdentity (io.getMaps()), s.resets) << s.input << " " << s.channels << " " << s.second;
    }
    EXPECT_EQ (io.getNumInputs(), 1);
    EXPECT_EQ (io.getNumSources(), 1);
    EXPECT_EQ (io.getNumOutputs(), 2);
    EXPECT_EQ (io.getNumSpeakers(), 5);

    io.setOutputMap (kSwapped, 2);
    io.resetIOMatrix();
    for (int c = 0; c < 64; ++c)
        EXPECT_EQ (io.reorderOut (c, 2, nullptr), c);
    // Channels outside 0..63 map to 0, which is also a valid result, so a caller cannot tell the
    // two apart.
    EXPECT_EQ (io.reorderOut (64), 0);
    EXPECT_EQ (io.reorderOut (-1), 0);
}

TEST (IOConfigTest, OnlyPermutationsCanBeSet)
{
    IOConfig io;
    const uint32_t fromState[4] = { 3, 0, 1, 2 };
    ASSERT_TRUE (io.setInputMap (fromState, 4));
    const IOMaps maps = io.getMaps();
    EXPECT_TRUE (std::equal (fromState, fromState + 4, maps.inputMap));
    for (uint32_t i = 4; i < 64; ++i)
        EXPECT_EQ (maps.inputMap[i], i);

    // A stored prefix may reach past itself: the rest is completed in order.
    const uint32_t reaching[2] = { 40, 0 };
    // Unused values fill the remaining places in ascending order: 1 goes to place 2, and so on up
    // to 39 at place 40. Since 40 is already taken, 41 lands on its own place again.
    ASSERT_TRUE (io.setOutputMap (reaching, 2));
    const IOMaps out = io.getMaps();
    EXPECT_TRUE (IsPermutation (out.outputMap));
    EXPECT_EQ (out.outputMap[0], 40u);
    EXPECT_EQ (out.outputMap[2], 1u);
    EXPECT_EQ (out.outputMap[40], 39u);
    EXPECT_EQ (out.outputMap[41], 41u);

    const uint32_t duplicate[3] = { 1, 1, 0 };
    const uint32_t outOfRange[2] = { 0, 64 };
    const uint32_t huge[1] = { 0xFFFFFFFFu };
    // A refused call must leave the stored map alone, which the last check of this group confirms.
    // The count of 65 has to be refused before any entry is read, as fromState holds only four.
    EXPECT_FALSE (io.setInputMap (duplicate, 3));
    EXPECT_FALSE (io.setInputMap (outOfRange, 2));
    EXPECT_FALSE (io.setInputMap (huge, 1));
    EXPECT_FALSE (io.setInputMap (fromState, 0));
    EXPECT_FALSE (io.setInputMap (fromState, 65));
    EXPECT_FALSE (io.setInputMap (nullptr, 2));
    EXPECT_FALSE (io.setMaps (fromState, duplicate, 3));
    EXPECT_TRUE (std::equal (fromState, fromState + 4, io.getMaps().inputMap));

    std::vector<uint32_t> reversed (64);
    // Counting up from the back puts 63 first and 0 last, so channel 1 maps to 62.
    std::iota (reversed.rbegin(), reversed.rend(), 0u);
    ASSERT_TRUE (io.setMaps (reversed.data(), reversed.data(), 64));
    EXPECT_EQ (io.getMaps().outputMap[0], 63u);
    EXPECT_EQ (io.reorderOut (1), 62);
}

TEST (IOConfigTest, ReadingTheMapsAllocatesNothing)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting is off under sanitizers";
    IOConfig io;
    uint32_t sum = 0;
    // Opened after the configuration is built, so that only the reads are counted.
    AllocationCounter::Scope scope;
    for (int k = 0; k < 1000; ++k)
    {
        const auto maps = io.readMaps();
        sum += maps->inputMap[k % 64] + maps->outputMap[k % 64];
    }
    EXPECT_EQ (scope.count(), 0);
    EXPECT_GT (sum, 0u);
}

TEST (IOConfigConcurrency, AudioThreadSeesWholeMapsOnly)
{
    IOConfig io;
    // Each publication pairs an input map with its mirror as output map, so a
    // reader can tell a whole publication from a mixed one.
    std::vector<uint32_t> rotated (64);
    std::atomic<bool> done { false };
    std::atomic<long> reads { 0 }, bad { 0 };
    std::thread audio (
        [&]
        {
            while (! done.load())
            {
                const auto maps = io.readMaps();
                bool ok = IsPermutation (maps->inputMap) && IsPermutation (maps->outputMap);
                // Accepts a mirrored pair, or the identity in both maps that a reset leaves. Input
                // 5 with output 58 at index 0 is whole; input 5 with output 0 mixes a rotation
                // with a reset and counts as bad.
                for (int i = 0; i < 64 && ok; ++i)
                    ok = maps->outputMap[i] == 63 - maps->inputMap[i] ||
                        (maps->inputMap[i] == uint32_t (i) && maps->outputMap[i] == uint32_t (i));
                if (! ok)
                    bad.fetch_add (1);
                reads.fetch_add (1);
            }
        });
    std::thread prepare (
        [&]
        {
            // The speaker count cycles through 2, 3, 4, 5, so each call differs from the one
            // before and resets the maps, competing with the loop below as a second writer.
            for (int k = 0; k < 2000 && ! done.load(); ++k)
                io.setNumOutput (6, 2 + k % 4);
        });
    for (int k = 0; k < 20000; ++k)
    {
        std::vector<uint32_t> in (64), out (64);
        for (int i = 0; i < 64; ++i)
        {
            // A rotation by k, and its mirror, are both permutations, so setMaps has no ground to
            // refuse them.
            in[size_t (i)] = uint32_t ((i + k) % 64);
            out[size_t (i)] = 63 - in[size_t (i)];
        }
        io.setMaps (in.data(), out.data(), 64);
    }
    prepare.join();
    // Waits until the reader has made at least 1000 checks, however late it was scheduled. Only
    // then is done set, and it must be set before the join, or the reader would loop forever.
    while (reads.load() < 1000)
        std::this_thread::yield();
    done = true;
    audio.join();
    EXPECT_EQ (bad.load(), 0);
}
} // namespace olv
