/*
 * Exercises parameter agitation, in which generators make assigned parameters glide around a
 * centre, from the coding of one assignment value up to several threads sharing one effect. The
 * first tests take the encoding and the lists alone; later ones drive a whole effect, where audio
 * blocks supply the time and agitator steps spend it. An assignment value names a generator and a
 * state, the lists hold a node for a parameter under agitation, and changes that meet busy lists
 * wait until a step applies them. Helpers that look into the lists take their lock, so a test must
 * not call them while holding it.
 */
#include "framework/AgitationID.h"
#include "framework/AgitationLists.h"
#include "framework/OlvParameter.h"
#include "framework/RandomGenerator.h"
#include "framework/ValueConverters.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/HostCopy.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/TestEffect.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <thread>
#include <vector>

namespace olv
{
namespace
{
// Indices of TestEffect::agitationConfig().
constexpr int gain = 0, mix = 1, timeParam = 3, master = 4, ampl = 5, speed = 7;
// The assignment parameters of gain, mix and timeParam: the value of each holds both a generator
// and whether that generator drives its target.
constexpr int gainAgit = 8, mixAgit = 9, timeAgit = 10;

double frozenMilliseconds()
{
    return 1000.0;
}

// The normalised value of a display number, through the family's parser.
float parsed (void (*parser) (const char*, float*), const char* number)
{
    // The parser gets a terminated copy no longer than a display text, as it would from a text
    // field. If it writes nothing, the result stays 0.
    char text[kDisplayTextSize];
    std::snprintf (text, sizeof (text), "%s", number);
    float v = 0.0f;
    parser (text, &v);
    return v;
}

float amplitudeValue (const char* percent)
{
    return parsed (AgitationAmplStrToFloat, percent);
}
float speedValue (const char* seconds)
{
    return parsed (AgitationSpeedStrToFloat, seconds);
}

// Values for on count down from 7/7 and values for off count up from 0: onIn (0) is 1, onIn (2) is
// 5/7, offIn (2) is 2/7 and offIn (0) is 0.
float onIn (int generator)
{
    return AgitationIDValueFromStateAndID (true, generator);
}
float offIn (int generator)
{
    return AgitationIDValueFromStateAndID (false, generator);
}

// A TestEffect whose time comes only from the audio blocks it is given: the
// millisecond clock stands still, and each block is three ticks (2205 samples
// at 44.1 kHz), one more than a step needs.
struct AgitatedEffect
{
    TestEffect effect { TestEffect::agitationConfig() };
    juce::AudioBuffer<float> block { 2, 2205 };
    juce::MidiBuffer midi;

    // 2205 samples at 44.1 kHz last 50 ms, and at 60 ticks a second that is 3. The block length
    // and this count must change together, since the glide times are checked against it.
    static constexpr int ticksPerBlock = 3;

    AgitatedEffect()
    {
        // A fixed seed makes the random targets repeat from run to run, so single-threaded checks
        // that need a certain draw, such as one clipped at 1, do not depend on chance.
        SeedRand (20240611u);
        effect.setMillisecondSource (frozenMilliseconds);
    }

    // Acts as a change by the user: on an agitated parameter it moves the centre, unlike the
    // values the agitator writes itself.
    void set (int i, float v) { effect.setParameterNotifyingHost (i, v); }

    // Mix agitated by the first generator around centre, master switch on.
    void agitateMix (float amplitude, const char* seconds, float centre)
    {
        set (ampl, amplitude);
        set (speed, speedValue (seconds));
        // Set before the assignment, because a new node takes its centre from the value the
        // parameter has at that moment.
        set (mix, centre);
        set (mixAgit, onIn (0));
        set (master, 1.0f);
    }

    void processBlock()
    {
        block.clear();
        effect.processBlock (block, midi);
    }

    // One audio block, then one agitator step.
    void step()
    {
        // The audio comes first: it moves the clock on, and the agitator then finds time to spend.
        // The other way round, the first step would have no audio time to work with.
        processBlock();
        effect.threadCallback();
    }

    // Returns a copy made under the lock, as the agitator may change or move the node once the
    // lock is gone. A parameter in no list gives a default node, so a caller that relies on the
    // node should check its param.
    AgitationNode node (int param)
    {
        AgitationLists::ScopedLock lock (effect.agitationLists, true);
        int generator = -1;
        const auto* found = effect.agitationLists.find (param, &generator);
        return found != nullptr ? *found : AgitationNode {};
    }

    // The parameters of one generator in list order, at most 16 of them, read under the lock.
    std::vector<int> list (int generator)
    {
        AgitationLists::ScopedLock lock (effect.agitationLists, true);
        int params[16] {};
        const int n = effect.agitationLists.getParameters (generator, params, 16);
        return std::vector<int> (params, params + n);
    }

    // Gives direct access to setValue, the call by which a host automates a parameter. The effect
    // must have made its parameters as OlvParameter, or the dereferenced cast fails.
    OlvParameter& parameter (int i) { return *dynamic_cast<OlvParameter*> (effect.getParameters()[i]); }
};
} // namespace

//==============================================================================
TEST (AgitationID, EncodingRoundTripsEveryGeneratorAndState)
{
    for (const bool on : { false, true })
        for (int g = 0; g < 4; ++g)
        {
            // On takes the sevenths 7 to 4 and off takes 0 to 3, so the eight combinations share
            // no value and both parts can be read back from one float.
            const float v = AgitationIDValueFromStateAndID (on, g);
            EXPECT_FLOAT_EQ (v, (float) (on ? 7 - g : g) / 7.0f);
            EXPECT_EQ (AgitationIDFromAgitationIDValue (v), g) << on << " " << g;
            EXPECT_EQ (StateFromAgitationIDValue (v), on) << on << " " << g;
        }
}

TEST (AgitationID, TextsAreBoundedByMaxLength)
{
    struct Case
    {
        float v;
        int maxLength;
        const char* text;
    };
    // 5/7 decodes to generator index 7 - 5 = 2, shown counting from one as 3. With room for three
    // characters the space is dropped before the word is cut; with four it stays.
    const Case cases[] = {
        { 5.0f / 7.0f, 64, "3 on" }, { 5.0f / 7.0f, 3, "3on" },
        { 0.0f, 64, "1 off" },       { 0.0f, 3, "1of" }, // cut to three characters, never past the buffer
        { 3.0f / 7.0f, 4, "4 of" },  { 1.0f, 64, "1 on" },
        { 2.0f, 64, "1 on" }, // clamped to 1 before decoding
        { -1.0f, 64, "1 off" },      { std::nanf (""), 64, "1 off" },
        { 6.0f / 7.0f, 0, "" },
    };

    for (const auto& c : cases)
    {
        // The eight bytes past the display size are a guard area: filled with a mark, they show a
        // write beyond the buffer's nominal end.
        char text[kDisplayTextSize + 8];
        std::memset (text, '#', sizeof (text));
        FloatToAgitationIDStr (c.v, text, c.maxLength);
        EXPECT_STREQ (text, c.text) << c.v << " " << c.maxLength;

        // A text may use maxLength characters and a terminator, and even a length of 0 leaves room
        // for the terminator. For a maxLength of 3 the marks must stand from byte 4 on; a
        // maxLength above the display size is held to that size.
        const size_t limit = (size_t) std::max (c.maxLength + 1, 1);
        for (size_t k = std::min (limit, (size_t) kDisplayTextSize); k < sizeof (text); ++k)
            ASSERT_EQ (text[k], '#') << "wrote byte " << k << " for maxLength " << c.maxLength;
    }
}

//==============================================================================
TEST (AgitationLists, ListsKeepAssignmentOrderWithOneNodePerParameter)
{
    AgitationLists lists;
    lists.prepare (8);
    AgitationLists::ScopedLock lock (lists, true);

    for (const int p : { 5, 2, 7 })
        lists.append (1, AgitationNode { p, 0.0f, 0.0f, 0.0f, 0.5f, 1.0f });

    int out[8] {};
    ASSERT_EQ (lists.getParameters (1, out, 8), 3);
    EXPECT_EQ (std::vector<int> (out, out + 3), (std::vector<int> { 5, 2, 7 }));

    // Appending a listed parameter elsewhere moves it; appending it again puts it last.
    lists.append (3, AgitationNode { 2, 0.0f, 0.0f, 0.0f, 0.1f, 1.0f });
    // The first list was 5, 2, 7. Moving 2 to generator 3 leaves 5, 7, and appending 5 once more
    // takes it out of the front and puts it at the end: 7, 5.
    lists.append (1, AgitationNode { 5, 0.0f, 0.0f, 0.0f, 0.2f, 1.0f });
    ASSERT_EQ (lists.getParameters (1, out, 8), 2);
    EXPECT_EQ (std::vector<int> (out, out + 2), (std::vector<int> { 7, 5 }));
    EXPECT_EQ (lists.getGenerator (2), 3);
    EXPECT_EQ (lists.count (3), 1);

    lists.remove (0, 7); // not in that list: nothing
    EXPECT_EQ (lists.getGenerator (7), 1);
    lists.remove (1, 7);
    EXPECT_EQ (lists.getGenerator (7), -1);
    EXPECT_EQ (lists.find (1, 7), nullptr);
    EXPECT_EQ (lists.count (1), 1);

    EXPECT_EQ (lists.append (0, AgitationNode { 8, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f }), nullptr) << "beyond the pool";
    EXPECT_EQ (lists.append (4, AgitationNode { 1, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f }), nullptr) << "no fifth generator";
}

TEST (AgitationLists, PostedChangesCoalescePerParameterAndNeverOverflow)
{
    AgitationLists lists;
    lists.prepare (5);
    EXPECT_FALSE (lists.hasPending());

    // Far more posts than cells: each parameter waits once, with its latest values.
    for (int round = 0; round < 50; ++round)
        for (int p = 4; p >= 0; --p)
            ASSERT_TRUE (lists.postAssignment (p, (float) round, (float) (round + p)));
    // Parameter 2 is already waiting with an assignment, so the recentre joins that entry instead
    // of taking a second place in the queue.
    lists.postRecentre (2);
    lists.postRestart();
    // Five parameters were prepared, 0 to 4, so a post for 5 is refused and must not turn up in
    // the order below.
    EXPECT_FALSE (lists.postAssignment (5, 0.0f, 0.0f));

    AgitationLists::ScopedLock lock (lists, true);
    std::vector<int> order;
    AgitationLists::Pending pending;
    while (lists.popPending (pending))
    {
        order.push_back (pending.param);
        // Only the last round survives: parameter 3 was last posted with 49 + 3 = 52, and its 49
        // earlier values are overwritten.
        EXPECT_EQ (pending.newValue, (float) (49 + pending.param));
        EXPECT_EQ (pending.kinds,
                   AgitationLists::pendingAssignment | (pending.param == 2 ? AgitationLists::pendingRecentre : 0));
    }
    EXPECT_EQ (order, (std::vector<int> { 4, 3, 2, 1, 0 })) << "first posted, first applied";
    // The restart is held apart from the queue of parameters: popPending has run dry, yet the
    // request is still there to be taken.
    EXPECT_TRUE (lists.takeRestart());
    EXPECT_FALSE (lists.hasPending());

    // Once taken, a parameter is queued again by its next post.
    lists.postAssignment (3, 0.0f, 0.5f);
    ASSERT_TRUE (lists.popPending (pending));
    EXPECT_EQ (pending.param, 3);
}

TEST (AgitationLists, NestedLockOnTheSameThreadIsRefused)
{
    AgitationLists lists;
    lists.prepare (2);
    AgitationLists::ScopedLock outer (lists, true);
    ASSERT_TRUE (outer.isLocked());
    // The outer lock is still alive here, so this request comes from the thread that already holds
    // the lists. It must return unlocked at once, and the caller has to ask isLocked before
    // touching a list.
    AgitationLists::ScopedLock inner (lists, true);
    EXPECT_FALSE (inner.isLocked()) << "a nested change must post, not deadlock";
    EXPECT_TRUE (lists.isHeldByThisThread());
}

//==============================================================================
TEST (Agitation, AssignedParametersGlideAroundTheirCentresWithinTheAmplitude)
{
    // The amplitude is the full width of the spread, half on either side of the centre, cut to the
    // range 0 to 1. A centre of 0.9 with 40 percent gives 0.7 to 1.1, thus 0.7 to 1.0; 0.1 with
    // 100 percent gives -0.4 to 0.6, thus 0 to 0.6.
    struct Case
    {
        float centre;
        const char* amplitude; // percent
        const char* seconds; // glide time
        float lo, hi; // where every target and value must lie
        bool reachesOne; // draws above 1 are clipped to exactly 1
    };
    const Case cases[] = {
        { 0.5f, "40", "10", 0.3f, 0.7f, false },
        { 0.9f, "40", "2", 0.7f, 1.0f, true },
        { 0.1f, "100", "1", 0.0f, 0.6f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.centre);
        AgitatedEffect f;
        f.agitateMix (amplitudeValue (c.amplitude), c.seconds, c.centre);

        const float glideTicks = std::stof (c.seconds) * 60.0f;
        // Enough steps for twelve glides: 10 s are 600 ticks, so 12 * 600 / 3 = 2400 steps. At
        // least ten must finish, which leaves a margin for the rounding of a glide to whole steps.
        const int steps = (int) (12.0f * glideTicks / AgitatedEffect::ticksPerBlock);

        float lowest = 1.0f, highest = 0.0f;
        bool sawOne = false;
        int glides = 0, ticksInGlide = 0;
        float previousT = f.node (mix).t;

        for (int s = 0; s < steps; ++s)
        {
            f.step();
            const float value = f.effect.getIndexedParameter (mix);
            const auto node = f.node (mix);
            ASSERT_EQ (node.param, mix);

            ASSERT_GE (value, c.lo - 1e-5f) << "step " << s;
            ASSERT_LE (value, c.hi + 1e-5f) << "step " << s;
            ASSERT_GE (node.target, c.lo - 1e-5f);
            ASSERT_LE (node.target, c.hi + 1e-5f);
            EXPECT_FLOAT_EQ (node.centre, c.centre) << "agitation never moves the centre";
            lowest = std::min (lowest, value);
            highest = std::max (highest, value);
            sawOne = sawOne || node.target == 1.0f;

            // Only steps that leave t above 0 count towards the glide time; at t = 0 a glide has
            // been set up but has not begun to move.
            if (node.t > 0.0f)
                ticksInGlide += AgitatedEffect::ticksPerBlock;

            // The end of a glide is the step on which t arrives at 1. The comparison with the
            // previous t keeps a node that starts out at 1 from being counted as a finished glide.
            if (node.t >= 1.0f && previousT < 1.0f)
            {
                EXPECT_FLOAT_EQ (value, node.target) << "a glide ends on its target";
                // Time moves in whole blocks, so a glide can only end on a step. Its measured
                // length may therefore miss the set time by one block of three ticks.
                EXPECT_NEAR ((float) ticksInGlide, glideTicks, (float) AgitatedEffect::ticksPerBlock + 0.5f)
                    << "glide " << glides;
                ++glides;
                ticksInGlide = 0;
            }
            previousT = node.t;
        }

        EXPECT_GE (glides, 10);
        EXPECT_GT (highest - lowest, 0.5f * (c.hi - c.lo)) << "the value wanders over the spread";
        // Exactly 1 is reached only where the spread goes beyond the range and is clipped. Targets
        // of the other two rows stay at or below 0.7.
        EXPECT_EQ (sawOne, c.reachesOne);
        EXPECT_FLOAT_EQ (f.effect.getIndexedParameter (gain), 1.0f) << "unassigned parameters stay";
    }
}

TEST (Agitation, TimeComesFromTheAudioClock)
{
    AgitatedEffect f;
    f.agitateMix (1.0f, "1", 0.5f);

    for (int s = 0; s < 5; ++s)
        f.step();
    // Five steps are 15 ticks, a quarter of the one-second glide, so the value is caught between
    // its centre and its target.
    const float moving = f.effect.getIndexedParameter (mix);
    ASSERT_NE (moving, 0.5f);

    // Steps without audio: the clock stands, so nothing moves.
    for (int s = 0; s < 50; ++s)
        f.effect.threadCallback();
    EXPECT_EQ (f.effect.getIndexedParameter (mix), moving);

    // Two ticks of audio are not enough for a step.
    juce::AudioBuffer<float> twoTicks (2, 1470);
    f.effect.processBlock (twoTicks, f.midi);
    f.effect.threadCallback();
    EXPECT_EQ (f.effect.getIndexedParameter (mix), moving);

    f.step();
    EXPECT_NE (f.effect.getIndexedParameter (mix), moving);

    // An amplitude of 0 on every generator stops the glide where it is.
    f.set (ampl, 0.0f);
    const float held = f.effect.getIndexedParameter (mix);
    for (int s = 0; s < 20; ++s)
        f.step();
    EXPECT_EQ (f.effect.getIndexedParameter (mix), held);
}

TEST (Agitation, AssignmentsMoveRemoveAndAppendParameters)
{
    // One assignment and what must hold after it. The rows build on each other, so a row added or
    // removed changes the expected lists of those below.
    struct Step
    {
        int assignment;
        float value;
        std::vector<int> lists[4];
        int currentAgitation;
        bool controlsChanged;
    };
    // The current generator follows an on value that names another generator than the parameter's
    // last value did. Switching gain off and on again in generator 0 therefore leaves it at 1,
    // while mix, last off in 2 and now on in 0, takes it to 0. Off values leave it alone, and
    // controlsChanged is true just on the rows where it moves.
    const Step steps[] = {
        { mixAgit, onIn (0), { { mix }, {}, {}, {} }, 0, false },
        { gainAgit, onIn (0), { { mix, gain }, {}, {}, {} }, 0, false },
        { mixAgit, onIn (2), { { gain }, {}, { mix }, {} }, 2, true },
        { mixAgit, onIn (2), { { gain }, {}, { mix }, {} }, 2, false }, // same value twice
        { timeAgit, onIn (1), { { gain }, { timeParam }, { mix }, {} }, 1, true },
        { mixAgit, offIn (2), { { gain }, { timeParam }, {}, {} }, 1, false },
        { gainAgit, offIn (0), { {}, { timeParam }, {}, {} }, 1, false },
        { gainAgit, onIn (0), { { gain }, { timeParam }, {}, {} }, 1, false },
        { mixAgit, onIn (0), { { gain, mix }, { timeParam }, {}, {} }, 0, true }, // back at the end
        { timeAgit, onIn (3), { { gain, mix }, {}, {}, { timeParam } }, 3, true },
        { timeAgit, offIn (1), { { gain, mix }, {}, {}, {} }, 3, false },
        { gainAgit, 5.0f, { { gain, mix }, {}, {}, {} }, 3, false }, // clamped to 1: on in generator 1
    };

    AgitatedEffect f;
    for (int k = 0; k < 4; ++k)
        f.effect.agitationAmplitudes[k] = 0.5f;
    f.set (mix, 0.25f);
    // Reading the flag also clears it, so this call drops whatever the setup raised and the first
    // row starts from false.
    f.effect.isAgitationControlsChanged();

    int index = 0;
    for (const auto& s : steps)
    {
        SCOPED_TRACE (index);
        const auto mixBefore = f.node (mix);
        // No agitator step runs in this test: with the lists free, a change made here has to reach
        // them before set returns.
        f.set (s.assignment, s.value);

        for (int g = 0; g < 4; ++g)
            EXPECT_EQ (f.list (g), s.lists[g]) << "generator " << g;
        EXPECT_EQ (f.effect.currentAgitation.load(), s.currentAgitation);
        EXPECT_EQ (f.effect.isAgitationControlsChanged(), s.controlsChanged);

        for (const int p : { gain, mix, timeParam })
        {
            // Works out the generator from the row's lists; -1 stands for a parameter that none of
            // them holds, the same answer the effect gives.
            int expected = -1;
            for (int g = 0; g < 4; ++g)
                for (const int q : s.lists[g])
                    if (q == p)
                        expected = g;
            EXPECT_EQ (f.effect.getAgitationForParameter (p), expected) << "parameter " << p;
            EXPECT_EQ (f.parameter (p).agitationGroup, expected) << "parameter " << p;
        }

        EXPECT_EQ (f.effect.getIndexedParameter (s.assignment), juce::jlimit (0.0f, 1.0f, s.value))
            << "the product stores the clamped value";

        // Row 3 is the one that sends the same value twice, so this number has to follow that row
        // if the table changes.
        if (index == 3)
        {
            const auto mixAfter = f.node (mix);
            EXPECT_EQ (mixAfter.target, mixBefore.target) << "repeating a value leaves the node alone";
            EXPECT_EQ (mixAfter.centre, mixBefore.centre);
        }
        ++index;
    }

    // A new node starts with t = 1: its first step draws a target from the present value.
    const auto fresh = f.node (gain);
    EXPECT_EQ (fresh.t, 1.0f);
    EXPECT_EQ (fresh.start, fresh.centre);
    EXPECT_FLOAT_EQ (fresh.centre, f.effect.getIndexedParameter (gain));

    // Non-finite assignment values change nothing.
    f.set (gainAgit, offIn (0));
    // The call hands back the value the assignment keeps, here the off value set just before, and
    // gain must not slip into a list beside mix.
    EXPECT_EQ (f.effect.setAgitationForParam (gain, gainAgit, std::nanf ("")), offIn (0));
    EXPECT_EQ (f.list (0), (std::vector<int> { mix }));
}

TEST (Agitation, UserChangesRecentreAndOriginalValuesAreTheCentres)
{
    AgitatedEffect f;
    f.set (gain, 0.8f);
    f.agitateMix (amplitudeValue ("20"), "0.5", 0.5f);

    // With a glide of 0.5 s, 30 ticks or ten steps, this covers about two glides, enough for the
    // value to leave its centre.
    for (int s = 0; s < 20; ++s)
        f.step();
    ASSERT_NE (f.effect.getIndexedParameter (mix), 0.5f);
    EXPECT_FLOAT_EQ (f.effect.getOriginalValue (mix), 0.5f) << "the value without agitation";
    EXPECT_FLOAT_EQ (f.effect.getOriginalValue (gain), 0.8f) << "not agitated: the live value";

    // A user change re-centres: later targets gather around the new value.
    f.set (mix, 0.2f);
    EXPECT_FLOAT_EQ (f.effect.getOriginalValue (mix), 0.2f);
    // The spread of 20 percent around 0.2 is 0.1 to 0.3. The bounds hold from the first step on,
    // so no glide towards a target drawn around the old centre of 0.5 may go on.
    for (int s = 0; s < 200; ++s)
    {
        f.step();
        const float value = f.effect.getIndexedParameter (mix);
        ASSERT_GE (value, 0.1f - 1e-5f);
        ASSERT_LE (value, 0.3f + 1e-5f);
    }

    // Master off: the value stays where agitation left it; on again: it restarts
    // around that value.
    f.set (master, 0.0f);
    // Read after the master switch is off, as this is the value the agitation must take for its
    // new centre when it is switched on again.
    const float left = f.effect.getIndexedParameter (mix);
    for (int s = 0; s < 20; ++s)
        f.step();
    EXPECT_EQ (f.effect.getIndexedParameter (mix), left);
    f.set (master, 1.0f);
    EXPECT_FLOAT_EQ (f.effect.getOriginalValue (mix), left);
    EXPECT_EQ (f.node (mix).t, 0.0f);

    // Removed: the original value is the live one again.
    f.set (mixAgit, offIn (0));
    EXPECT_FLOAT_EQ (f.effect.getOriginalValue (mix), f.effect.getIndexedParameter (mix));
}

// A host would save a moving value and set it back as a new one: it holds the
// centre, as the state does, and hears of it only when the centre moves.
TEST (Agitation, AnAgitatedValueReachesTheHostAsItsCentreOnly)
{
    AgitatedEffect f;
    HostCopy host (f.effect);
    f.agitateMix (amplitudeValue ("20"), "0.5", 0.4f);
    f.effect.hostValues.tellHost();
    EXPECT_EQ (host.value (mix), 0.4f);
    // Counted after the centre itself has been reported, so a further report during the steps
    // below can only come from the agitation.
    const int reports = host.reportsOf (mix);

    bool moved = false;
    for (int s = 0; s < 40; ++s)
    {
        f.step();
        f.effect.hostValues.tellHost();
        // Without this the test could pass with an agitation that stands still and so has nothing
        // to hide from the host.
        moved = moved || f.effect.getIndexedParameter (mix) != 0.4f;
    }
    ASSERT_TRUE (moved);
    EXPECT_EQ (host.reportsOf (mix), reports) << "no moving value reached the host";
    EXPECT_EQ (host.value (mix), 0.4f);

    // A centre the user moves is the host's to keep; the host's own copy set
    // back (a reopened project) leaves the agitation as it runs.
    f.set (mix, 0.6f);
    f.effect.hostValues.tellHost();
    EXPECT_EQ (host.value (mix), 0.6f);
    f.step();
    const AgitationNode before = f.node (mix);
    // 0.6 equals the copy the host already holds, so it is not taken for a user's change. A
    // recentre would start the glide anew and show as a different t.
    f.effect.getParameters()[mix]->setValueNotifyingHost (0.6f);
    EXPECT_EQ (f.node (mix).t, before.t) << "not re-centred";
}

TEST (Agitation, SuspendedStepsDoNothing)
{
    AgitatedEffect f;
    f.agitateMix (1.0f, "0.2", 0.5f);
    for (int s = 0; s < 4; ++s)
        f.step();

    f.effect.agitationSuspended = true;
    const float held = f.effect.getIndexedParameter (mix);
    // Audio blocks keep coming while the agitation is suspended, so it is the flag and not a lack
    // of time that holds the value.
    for (int s = 0; s < 20; ++s)
        f.step();
    EXPECT_EQ (f.effect.getIndexedParameter (mix), held);

    f.effect.agitationSuspended = false;
    f.step();
    f.step();
    EXPECT_NE (f.effect.getIndexedParameter (mix), held);
}

// The state writers pause agitation: nothing moves while the pause lives, even
// with a step already under way when it starts.
TEST (AgitationConcurrency, APauseHoldsAgitatedParametersStillWhileStepsKeepRunning)
{
    AgitatedEffect f;
    // A glide of 0.05 s is three ticks, one block, so nearly any step that slipped through a pause
    // would move the value visibly.
    f.agitateMix (1.0f, "0.05", 0.5f);
    for (int s = 0; s < 4; ++s)
        f.step();

    std::atomic<bool> stop { false };
    // While this thread runs, the checks below must be EXPECT and not ASSERT: a return before the
    // join would destroy a joinable std::thread, which ends the program.
    std::thread steps (
        [&]
        {
            while (! stop.load())
                f.step();
        });

    for (int round = 0; round < 50; ++round)
    {
        {
            const MyEffect::ScopedAgitationPause pause (f.effect);
            // Read once the pause exists. Its constructor must therefore not return while a step
            // can still write the value, or the two readings would differ.
            const float held = f.effect.getIndexedParameter (mix);
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
            EXPECT_EQ (f.effect.getIndexedParameter (mix), held) << round;
            EXPECT_TRUE (f.effect.agitationSuspended.load());
        }
        EXPECT_FALSE (f.effect.agitationSuspended.load());
        // Lets steps run again between the pauses, so that the next pause can start in the middle
        // of one.
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
    stop.store (true);
    steps.join();
}

//==============================================================================
// Host automation arrives on the audio thread, which never waits for the lists.
TEST (AgitationConcurrency, AudioThreadAssignmentsAllocateNothingAndWaitWhileTheListsAreBusy)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting is unavailable under a sanitizer";

    AgitatedEffect f;
    f.set (ampl, 1.0f);
    f.set (master, 1.0f);
    f.processBlock();

    // Plays one automation block on a thread of its own. The counter's scope opens inside that
    // thread, which keeps the cost of starting it out of the count, and the join makes the result
    // readable here.
    auto automate = [&] (float gainId, float mixId, int64_t& allocations)
    {
        std::thread audio (
            [&]
            {
                AllocationCounter::Scope scope;
                f.parameter (gainAgit).setValue (gainId);
                f.parameter (mixAgit).setValue (mixId);
                f.parameter (gain).setValue (0.4f); // re-centres when agitated
                f.effect.DoAgitation(); // as a product agitating on every block
                allocations = scope.count();
            });
        audio.join();
    };

    // Starts at -1, which no count gives, so a run that never stored its result cannot pass for
    // one without allocations.
    int64_t allocations = -1;
    automate (onIn (1), onIn (1), allocations);
    EXPECT_EQ (allocations, 0);
    EXPECT_EQ (f.list (1), (std::vector<int> { gain, mix })) << "free lists: applied at once";

    {
        // The lists are busy (a step on another thread): the changes wait.
        AgitationLists::ScopedLock busy (f.effect.agitationLists, true);
        // The lock belongs to the test's thread, so the audio thread finds the lists taken. It has
        // to post both changes and return: if it waited, the join inside automate would never end.
        automate (offIn (1), onIn (3), allocations);
        EXPECT_EQ (allocations, 0);
    }
    // The busy lock had to end first, as list takes the same lock and a nested one is refused. The
    // lists still show the state before the posts.
    EXPECT_EQ (f.list (1), (std::vector<int> { gain, mix }));
    EXPECT_TRUE (f.effect.agitationLists.hasPending());
    EXPECT_EQ (f.effect.getIndexedParameter (mixAgit), onIn (3)) << "the value is stored at once";

    f.effect.threadCallback(); // the agitator's next step
    // The step applies both posts: gain is off and in no list, and mix has moved from generator 1
    // to 3.
    EXPECT_EQ (f.list (1), (std::vector<int> {}));
    EXPECT_EQ (f.list (3), (std::vector<int> { mix }));
    EXPECT_FALSE (f.effect.agitationLists.hasPending());
}

TEST (AgitationConcurrency, SetterAgitatorAndAudioThreadsShareTheLists)
{
    AgitatedEffect f;
    f.set (ampl, 1.0f);
    f.set (speed, speedValue ("0.1"));
    f.set (master, 1.0f);
    for (int k = 1; k < 4; ++k)
        f.effect.agitationAmplitudes[k] = 0.7f;

    f.effect.timerCallback(); // the first tick starts the agitator thread
    // An ASSERT is fine here because the test's own threads do not exist yet; after they start,
    // the test goes on to their joins without one.
    ASSERT_TRUE (f.effect.isAgitatorThreadRunning());

    std::atomic<bool> stop { false };

    // Each assignment parameter has one writer, so its stored value and the lists
    // must agree once everything has settled.
    std::thread setter (
        [&]
        {
            SeedRand (7u);
            while (! stop.load())
            {
                f.set (gainAgit, AgitationIDValueFromStateAndID (Rand() > 0.3f, RandIndex (4)));
                f.set (gain, Rand());
                if (Rand() < 0.05f)
                    f.set (master, Rand() > 0.2f ? 1.0f : 0.0f);
                std::this_thread::yield();
            }
        });

    std::thread audio (
        [&]
        {
            SeedRand (11u);
            juce::AudioBuffer<float> buffer (2, 256);
            juce::MidiBuffer midi;
            while (! stop.load())
            {
                f.parameter (mixAgit).setValue (AgitationIDValueFromStateAndID (Rand() > 0.3f, RandIndex (4)));
                f.parameter (mix).setValue (Rand());
                f.effect.processBlock (buffer, midi);
                // Runs agitation on this thread as well, so that it competes with the agitator
                // thread for the lists.
                f.effect.DoAgitation();
            }
        });

    SeedRand (3u);
    const auto end = juce::Time::getMillisecondCounterHiRes() + 400.0;
    float originals = 0.0f;
    while (juce::Time::getMillisecondCounterHiRes() < end)
    {
        f.set (timeAgit, AgitationIDValueFromStateAndID (Rand() > 0.3f, RandIndex (4)));
        f.set (timeParam, Rand());
        // Reads the centres while other threads move them. The sum is checked for being finite at
        // the end, which catches a NaN or infinity from any reading.
        originals += f.effect.getOriginalValue (timeParam) + f.effect.getOriginalValue (mix);
        pumpMessagesFor (1);
    }

    // The order matters: the writers end first so that no new change arrives, then the agitator
    // stops, and last the posts still waiting are applied. Without that last call the lists could
    // lag behind the stored values and the comparison below would fail.
    stop = true;
    setter.join();
    audio.join();
    f.effect.stopFrameworkServices();
    f.effect.applyPendingAgitation();
    EXPECT_TRUE (std::isfinite (originals));

    for (const auto& [assignment, target] : { std::pair { gainAgit, gain }, { mixAgit, mix }, { timeAgit, timeParam } })
    {
        const float id = f.effect.getIndexedParameter (assignment);
        // The stored value decides what the lists must say: its generator when it reads on, and -1
        // when it reads off, whichever generator it names.
        const int expected = StateFromAgitationIDValue (id) ? AgitationIDFromAgitationIDValue (id) : -1;
        EXPECT_EQ (f.effect.getAgitationForParameter (target), expected) << "parameter " << target;

        // Counts the target over all four lists, since a lookup that stops at the first match
        // would not show a parameter left behind in a second list.
        int listed = 0;
        for (int g = 0; g < 4; ++g)
            for (const int p : f.list (g))
                listed += p == target ? 1 : 0;
        EXPECT_EQ (listed, expected >= 0 ? 1 : 0) << "parameter " << target;

        const float value = f.effect.getIndexedParameter (target);
        // Both comparisons are false for NaN, so this also rejects a value that is not a number.
        EXPECT_TRUE (value >= 0.0f && value <= 1.0f);
    }
}
} // namespace olv
