// The whole-value-set lock and the requests left inside processBlock or by a
// host's delivery: nothing waits there, nothing is lost, and what was left runs
// later in the order asked.
#include "tests/support/TestEffect.h"
#include "tests/support/WholeValueSetHolder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace olv
{
namespace
{
using Kind = WholeValueSet::Kind;
using Request = WholeValueSet::Request;

// Records each replayed request as a product would run it: inside a scope of
// its own, which must run as part of the drain that replays it.
struct RecordingReplayer : WholeValueSet::Replayer
{
    explicit RecordingReplayer (MyEffect& e)
        : effect (e)
    {
        effect.wholeValueSet.setReplayer (this);
    }
    ~RecordingReplayer() override { effect.wholeValueSet.setReplayer (nullptr); }

    void replay (const Request& request, const void* data, int size) override
    {
        const WholeValueSet::Scoped scope (effect.wholeValueSet, request, data, size);
        EXPECT_TRUE (scope.runs()) << "a replayed request is queued again";
        std::string entry =
            std::to_string ((int) request.kind) + ":" + std::to_string (request.a) + ":" + std::to_string (request.b);
        if (data != nullptr)
            entry += ":" + std::string (static_cast<const char*> (data), (size_t) size);
        log.push_back (entry);
    }

    MyEffect& effect;
    std::vector<std::string> log;
};

std::string Entry (Kind kind, int a = 0, int b = 0, const char* state = nullptr)
{
    std::string entry = std::to_string ((int) kind) + ":" + std::to_string (a) + ":" + std::to_string (b);
    if (state != nullptr)
        entry += std::string (":") + state;
    return entry;
}

// One request as an operation asks for it; true when it ran at once.
bool Ask (MyEffect& fx, const Request& request, const char* state = nullptr)
{
    const WholeValueSet::Scoped scope (fx.wholeValueSet, request, state,
                                       state != nullptr ? (int) std::strlen (state) : 0);
    return scope.runs();
}

class WholeValueSetRequests : public ::testing::Test
{
protected:
    WholeValueSetRequests() { fx.wholeValueSet.reserveStateStorage (16); }

    TestEffect fx;
    RecordingReplayer replayer { fx };
};
} // namespace

TEST_F (WholeValueSetRequests, InsideABlockNothingWaitsAndEveryRequestRunsLaterInOrder)
{
    {
        WholeValueSetHolder holder (fx);
        EXPECT_TRUE (holder.returnsInsideBlock (
            [this]
            {
                EXPECT_FALSE (Ask (fx, Request::preset (3, 0)));
                EXPECT_FALSE (Ask (fx, Request::superSlider()));
                EXPECT_FALSE (Ask (fx, Request::program (2)));
                EXPECT_FALSE (Ask (fx, Request::restore (true), "bank"));
                EXPECT_FALSE (Ask (fx, Request::preset (4, 1)));
                EXPECT_FALSE (Ask (fx, Request::restore (false), "one"));
                EXPECT_FALSE (Ask (fx, Request::resetPresets()));
                EXPECT_FALSE (Ask (fx, Request::stopGlide()));
                // A glide step is skipped and a comparison refused: neither is kept.
                EXPECT_FALSE (Ask (fx, Request::glideStep()));
                EXPECT_FALSE (Ask (fx, Request::query()));
            }));
        EXPECT_EQ (fx.wholeValueSet.getNumQueued(), 8);
        EXPECT_TRUE (replayer.log.empty());
    }

    fx.wholeValueSet.applyPending(); // the next timer tick
    const std::vector<std::string> expected {
        Entry (Kind::preset, 3, 0),        Entry (Kind::superSlider),  Entry (Kind::program, 2),
        Entry (Kind::state, 0, 0, "bank"), Entry (Kind::preset, 4, 1), Entry (Kind::programState, 0, 0, "one"),
        Entry (Kind::resetPresets),        Entry (Kind::stopGlide),
    };
    EXPECT_EQ (replayer.log, expected);
    EXPECT_EQ (fx.wholeValueSet.getNumQueued(), 0);
    EXPECT_EQ (fx.wholeValueSet.getNumRefused(), 0);
}

TEST_F (WholeValueSetRequests, InsideABlockAFreeLockRunsPresetWorkButNeverAProgramChangeOrARestore)
{
    const MyEffect::AudioThreadScope block (fx);
    EXPECT_TRUE (Ask (fx, Request::preset (1, 0)));
    EXPECT_TRUE (Ask (fx, Request::glideStep()));
    EXPECT_FALSE (Ask (fx, Request::program (1)));
    EXPECT_FALSE (Ask (fx, Request::restore (true), "s"));
    // Behind them in the queue, preset work waits its turn.
    EXPECT_FALSE (Ask (fx, Request::preset (2, 0)));
    EXPECT_FALSE (Ask (fx, Request::query()));

    // A step inside the block applies nothing: the program change comes first.
    fx.wholeValueSet.applyPending();
    EXPECT_TRUE (replayer.log.empty());
    EXPECT_EQ (fx.wholeValueSet.getNumQueued(), 3);
}

TEST_F (WholeValueSetRequests, InsideABlockAStepAppliesThePresetWorkAtTheFrontOfTheQueue)
{
    {
        WholeValueSetHolder holder (fx);
        EXPECT_TRUE (holder.returnsInsideBlock (
            [this]
            {
                Ask (fx, Request::preset (5, 3));
                Ask (fx, Request::superSlider());
                Ask (fx, Request::program (1));
                Ask (fx, Request::preset (6, 0));
            }));
    }
    {
        const MyEffect::AudioThreadScope block (fx);
        fx.wholeValueSet.applyPending(); // an offline step
    }
    EXPECT_EQ (replayer.log, (std::vector<std::string> { Entry (Kind::preset, 5, 3), Entry (Kind::superSlider) }));

    fx.wholeValueSet.applyPending();
    EXPECT_EQ (replayer.log.size(), 4u);
    EXPECT_EQ (replayer.log.back(), Entry (Kind::preset, 6, 0));
}

// A host may deliver values and program changes on its audio thread between
// blocks: off the message thread such a delivery never waits either.
TEST_F (WholeValueSetRequests, AHostDeliveryOffTheMessageThreadNeverWaitsAndRunsLaterInOrder)
{
    {
        WholeValueSetHolder holder (fx);
        EXPECT_TRUE (holder.returnsOnAnotherThread (
            [this]
            {
                const MyEffect::HostDeliveryScope delivery (fx);
                EXPECT_FALSE (Ask (fx, Request::program (2)));
                EXPECT_FALSE (Ask (fx, Request::superSlider()));
                EXPECT_FALSE (Ask (fx, Request::preset (3, 0)));
            }));
        EXPECT_EQ (fx.wholeValueSet.getNumQueued(), 3);
        EXPECT_TRUE (replayer.log.empty());
    }

    fx.wholeValueSet.applyPending();
    EXPECT_EQ (
        replayer.log,
        (std::vector<std::string> { Entry (Kind::program, 2), Entry (Kind::superSlider), Entry (Kind::preset, 3, 0) }));
}

// With the lock free a delivery runs at once, but never ahead of what is queued,
// and it leaves a queued restore to the next step rather than run it itself.
TEST_F (WholeValueSetRequests, AHostDeliveryRunsOnAFreeLockButNeverAheadOfWhatIsQueued)
{
    std::thread host (
        [this]
        {
            const MyEffect::HostDeliveryScope delivery (fx);
            EXPECT_TRUE (Ask (fx, Request::program (1)));
            EXPECT_TRUE (Ask (fx, Request::preset (2, 0)));
            {
                const MyEffect::AudioThreadScope block (fx);
                Ask (fx, Request::restore (true), "left");
            }
            EXPECT_FALSE (Ask (fx, Request::preset (4, 0)));
            EXPECT_FALSE (Ask (fx, Request::program (5)));
        });
    host.join();
    EXPECT_TRUE (replayer.log.empty()) << "the host's thread ran queued work";

    fx.wholeValueSet.applyPending();
    EXPECT_EQ (replayer.log,
               (std::vector<std::string> { Entry (Kind::state, 0, 0, "left"), Entry (Kind::preset, 4, 0),
                                           Entry (Kind::program, 5) }));
}

// The message thread is where an application's own changes run: it still waits.
TEST (WholeValueSetDelivery, OnlyADeliveryOffTheMessageThreadMayNotWait)
{
    TestEffect fx, other;
    {
        const MyEffect::HostDeliveryScope delivery (fx);
        EXPECT_FALSE (fx.isHostDelivery());
        EXPECT_TRUE (fx.mayWait());
    }
    std::thread host (
        [&fx, &other]
        {
            EXPECT_TRUE (fx.mayWait());
            {
                const MyEffect::HostDeliveryScope delivery (fx);
                EXPECT_TRUE (fx.isHostDelivery());
                EXPECT_FALSE (fx.mayWait());
                EXPECT_TRUE (other.mayWait()) << "a delivery to another processor counted";
            }
            EXPECT_TRUE (fx.mayWait());
        });
    host.join();
}

TEST_F (WholeValueSetRequests, ACallerThatWaitsAppliesWhatWasLeftBeforeItsOwnWork)
{
    {
        const MyEffect::AudioThreadScope block (fx);
        Ask (fx, Request::restore (true), "left");
    }
    {
        const WholeValueSet::Scoped own (fx.wholeValueSet, Request::program (0));
        ASSERT_TRUE (own.runs());
        EXPECT_EQ (replayer.log, (std::vector<std::string> { Entry (Kind::state, 0, 0, "left") }));
    }
    EXPECT_EQ (replayer.log.size(), 1u);
}

TEST_F (WholeValueSetRequests, ARequestWithNoRoomLeftIsCountedAsRefused)
{
    const MyEffect::AudioThreadScope block (fx);
    // Two state blocks at once, each up to the storage reserved.
    EXPECT_FALSE (Ask (fx, Request::restore (true), "first"));
    EXPECT_FALSE (Ask (fx, Request::restore (true), "second"));
    EXPECT_FALSE (Ask (fx, Request::restore (true), "third"));
    EXPECT_FALSE (Ask (fx, Request::restore (true), "seventeen bytes!!"));
    EXPECT_EQ (fx.wholeValueSet.getNumRefused(), 2);

    for (int k = fx.wholeValueSet.getNumQueued(); k < WholeValueSet::capacity; ++k)
        Ask (fx, Request::program (1));
    EXPECT_EQ (fx.wholeValueSet.getNumQueued(), WholeValueSet::capacity);
    Ask (fx, Request::program (1));
    EXPECT_EQ (fx.wholeValueSet.getNumRefused(), 3);
}

// A host that keeps setting values while a slow holder has the lock: each
// parameter keeps its last value, however long the burst, and nothing is refused.
TEST_F (WholeValueSetRequests, ABurstOfValuesOfAnyLengthLosesOnlyValuesALaterOneReplaced)
{
    constexpr int kParameters = 8;
    constexpr int kChanges = 50 * WholeValueSet::capacity;
    {
        WholeValueSetHolder holder (fx);
        EXPECT_TRUE (holder.returnsOnAnotherThread (
            [this]
            {
                const MyEffect::HostDeliveryScope delivery (fx);
                for (int k = 0; k < kChanges; ++k)
                    EXPECT_FALSE (Ask (fx, Request::parameter (k % kParameters, (float) k / (float) kChanges)));
            }));
        EXPECT_EQ (fx.wholeValueSet.getNumQueued(), kParameters) << "one pending value per parameter";
    }
    fx.wholeValueSet.applyPending();

    std::vector<std::string> expected;
    for (int k = kChanges - kParameters; k < kChanges; ++k)
    {
        const auto request = Request::parameter (k % kParameters, (float) k / (float) kChanges);
        expected.push_back (Entry (Kind::parameter, request.a, request.b));
    }
    EXPECT_EQ (replayer.log, expected) << "each parameter's last value, in the order of their last changes";
    EXPECT_EQ (fx.wholeValueSet.getNumRefused(), 0);
    EXPECT_EQ (fx.wholeValueSet.getNumQueued(), 0);
}

// A pending value keeps its place around the requests asked before and after
// it: a value asked before a program change is applied before it, one asked
// after it after it, and a later value of the same parameter only replaces one
// asked since the last such request.
TEST_F (WholeValueSetRequests, PendingValuesKeepTheirPlaceAroundOtherRequests)
{
    const auto value = [] (int i, float v) { return Request::parameter (i, v); };
    const auto entry = [] (const Request& r) { return Entry (r.kind, r.a, r.b); };
    {
        WholeValueSetHolder holder (fx);
        EXPECT_TRUE (holder.returnsInsideBlock (
            [&]
            {
                Ask (fx, value (1, 0.1f));
                Ask (fx, value (2, 0.2f));
                Ask (fx, value (1, 0.15f));
                Ask (fx, Request::program (2));
                Ask (fx, value (1, 0.3f));
                Ask (fx, value (3, 0.4f));
                Ask (fx, value (1, 0.5f));
                Ask (fx, Request::preset (4, 0));
                // Inside a block it waits behind the values that may not run there.
                EXPECT_FALSE (Ask (fx, value (WholeValueSet::maxParameters, 0.9f))) << "no room for its index";
            }));
    }
    EXPECT_EQ (fx.wholeValueSet.getNumRefused(), 1);
    {
        // A step inside a block applies none of the values a host left.
        const MyEffect::AudioThreadScope block (fx);
        fx.wholeValueSet.applyPending();
        EXPECT_TRUE (replayer.log.empty());
    }
    fx.wholeValueSet.applyPending();
    EXPECT_EQ (
        replayer.log,
        (std::vector<std::string> { entry (value (2, 0.2f)), entry (value (1, 0.15f)), Entry (Kind::program, 2),
                                    entry (value (3, 0.4f)), entry (value (1, 0.5f)), Entry (Kind::preset, 4, 0) }));
}

TEST_F (WholeValueSetRequests, StorageIsFreedOnceAStateHasBeenRead)
{
    for (int round = 0; round < 5; ++round)
    {
        {
            const MyEffect::AudioThreadScope block (fx);
            Ask (fx, Request::restore (true), "a");
            Ask (fx, Request::restore (false), "b");
        }
        fx.wholeValueSet.applyPending();
    }
    EXPECT_EQ (fx.wholeValueSet.getNumRefused(), 0);
    EXPECT_EQ (replayer.log.size(), 10u);
    EXPECT_EQ (replayer.log.back(), Entry (Kind::programState, 0, 0, "b"));
}

TEST_F (WholeValueSetRequests, AStateWriterInsideABlockGivesTheStateWrittenLast)
{
    int written = 0;
    auto writer = [&written] (juce::MemoryBlock& block)
    {
        ++written;
        const std::string text = "state " + std::to_string (written);
        block.replaceAll (text.data(), text.size());
    };
    auto asText = [] (const juce::MemoryBlock& block) { return block.toString().toStdString(); };

    juce::MemoryBlock outside, inside, program;
    fx.wholeValueSet.writeState (true, outside, writer);
    fx.wholeValueSet.writeState (true, outside, writer);
    EXPECT_EQ (asText (outside), "state 2");
    {
        const MyEffect::AudioThreadScope block (fx);
        fx.wholeValueSet.writeState (true, inside, writer);
        fx.wholeValueSet.writeState (false, program, writer);
    }
    EXPECT_EQ (written, 2);
    EXPECT_EQ (asText (inside), "state 2");
    EXPECT_EQ (program.getSize(), 0u) << "no program state was written yet";
}

// Producers on several audio threads at once, one consumer: every request
// arrives once, and each thread's requests in its own order.
TEST (WholeValueSetConcurrency, RequestsFromSeveralBlocksAllArriveInTheirOrder)
{
    TestEffect fx;
    struct Counter : WholeValueSet::Replayer
    {
        void replay (const Request& request, const void*, int) override
        {
            EXPECT_EQ (request.b, next[request.a]) << "thread " << request.a;
            next[request.a] = request.b + 1;
            ++count;
        }
        int next[3] {};
        int count = 0;
    } counter;
    fx.wholeValueSet.setReplayer (&counter);

    constexpr int perThread = 2000;
    std::atomic<bool> done { false };
    std::vector<std::thread> blocks;
    for (int t = 0; t < 3; ++t)
        blocks.emplace_back (
            [&fx, t]
            {
                const MyEffect::AudioThreadScope block (fx);
                for (int k = 0; k < perThread; ++k)
                {
                    // Room for the three producers' next requests.
                    while (fx.wholeValueSet.getNumQueued() >= WholeValueSet::capacity - 8)
                        std::this_thread::yield();
                    // A program change is always left for later.
                    const WholeValueSet::Scoped scope (fx.wholeValueSet, { Kind::program, t, k });
                }
            });
    std::thread consumer (
        [&]
        {
            while (! done.load())
                fx.wholeValueSet.applyPending();
            fx.wholeValueSet.applyPending();
        });
    for (auto& b : blocks)
        b.join();
    done.store (true);
    consumer.join();
    fx.wholeValueSet.setReplayer (nullptr);

    EXPECT_EQ (counter.count, 3 * perThread);
    EXPECT_EQ (fx.wholeValueSet.getNumRefused(), 0);
}
} // namespace olv
