/*
 * Checks how a parameter locked to the host tempo snaps to bars and note values, how it is shown,
 * stepped and stored, and how it follows tempo changes. A stub play head supplies tempo and
 * signature, and the effect takes them up when a block is processed, so setting the host alone is
 * not enough: a block has to run before the value or its text is read. Variants of the effect map
 * the value to plain seconds, signed seconds or a frequency. The last tests cover allocations in
 * the audio work and races between audio, automation and editor steps.
 */
#include "tests/support/AllocationCounter.h"
#include "tests/support/TestEffect.h"

#include "framework/NumericHelpers.h"
#include "framework/OlvParameter.h"
#include "framework/TempoSync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

namespace olv
{
namespace
{
constexpr int timeIndex = 3; // TestEffect's syncable "Time", 10 s at value 1

// A host play head whose fields the tests set, from any thread.
struct StubPlayHead : juce::AudioPlayHead
{
    // Atomic because the race test writes them on its audio thread while other threads use the
    // same effect. They are separate atomics, so a reader on another thread could see a new tempo
    // with an old signature.
    std::atomic<bool> hasPosition { true }, hasBpm { true }, hasSignature { true }, playing { false };
    std::atomic<double> bpm { 120.0 };
    std::atomic<int> numerator { 4 }, denominator { 4 };

    void set (double b, int n, int d)
    {
        bpm = b;
        numerator = n;
        denominator = d;
    }

    juce::Optional<PositionInfo> getPosition() const override
    {
        // An empty result means the host gives no position, which is a different case from a
        // position that lacks a tempo or a signature; the fallback tests need both.
        if (! hasPosition)
            return {};

        PositionInfo info;
        if (hasBpm)
            info.setBpm (bpm.load());
        if (hasSignature)
            info.setTimeSignature (TimeSignature { numerator.load(), denominator.load() });
        info.setIsPlaying (playing);
        return info;
    }
};

// This is how a test makes the effect notice the play head: the tempo is read while the block is
// processed, not when the host fields are set.
void runBlock (MyEffect& effect)
{
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    effect.processBlock (buffer, midi);
}

float seconds (TestEffect& effect)
{
    // The parameter itself runs from 0 to 1, so 0.025 is 0.25 s.
    return 10.0f * effect.getIndexedParameter (timeIndex);
}
void setSeconds (TestEffect& effect, float s)
{
    effect.setIndexedParameter (timeIndex, s / 10.0f);
}

// The display stays within one text buffer and never loses its terminator.
bool isBounded (const juce::String& text)
{
    // The buffer size counts the terminator, hence strictly less.
    return text.getNumBytesAsUTF8() < (size_t) kDisplayTextSize;
}

// A product that only has the String text operations: the base goes through them.
class StringOnlyEffect : public TestEffect
{
public:
    // The agitator's thread calls virtual functions: each of these stops it first.
    ~StringOnlyEffect() override { stopFrameworkServices(); }

    void getPlainTextFromValue (int i, float v, char* text, int size) override
    {
        // The qualified call goes straight to the MyEffect version and bypasses what TestEffect
        // does for these texts.
        MyEffect::getPlainTextFromValue (i, v, text, size);
    }
    float getValueFromPlainText (int i, const char* text) override { return MyEffect::getValueFromPlainText (i, text); }
};

// A product whose syncable time runs from -10 s to +10 s.
class SignedTimeEffect : public TestEffect
{
public:
    // The thread has to end here, in the body: once this destructor has finished, virtual calls
    // resolve to TestEffect and the overrides below are gone.
    ~SignedTimeEffect() override { stopFrameworkServices(); }

    void getPlainTextFromValue (int i, float v, char* text, int size) override
    {
        if (i != timeIndex)
            return TestEffect::getPlainTextFromValue (i, v, text, size);
        char plain[kDisplayTextSize];
        // A value of 0.485 reads "-0.300000 s". The text is built in a full-size buffer and then
        // cut to the caller's size, terminator included.
        FormatDisplayText (plain, "%f s", 20.0 * v - 10.0);
        std::snprintf (text, (size_t) size, "%s", plain);
    }

    float getValueFromPlainText (int i, const char* text) override
    {
        if (i != timeIndex)
            return TestEffect::getValueFromPlainText (i, text);
        double x = 0.0;
        ReadLeadingNumber (text, &x);
        // This must undo the formatting above, because snapping goes through the text: -0.25 s
        // gives 9.75 / 20 = 0.4875. The clip keeps a text beyond 10 s either way inside the
        // parameter's range.
        return Clip (0.0f, 1.0f, (float) ((x + 10.0) / 20.0));
    }
};

// A product whose syncable parameter is a frequency, 0 to 10 Hz: its period is synced.
class FrequencyEffect : public TestEffect
{
public:
    ~FrequencyEffect() override { stopFrameworkServices(); }

    bool isInHerz (int i) override { return i == timeIndex; }
};

// A product with the syncable parameter switched on, on a host at the given tempo.
template <typename Effect>
struct SyncedOnHost
{
    // A block runs before sync is switched on, so the first snap already uses the requested tempo.
    // The result is kept in syncOn because a GoogleTest ASSERT can't be used in a constructor; the
    // tests assert on it themselves.
    explicit SyncedOnHost (double bpm = 120.0, int n = 4, int d = 4)
    {
        host.set (bpm, n, d);
        effect.setPlayHead (&host);
        runBlock (effect);
        syncOn = effect.SetSyncMode (timeIndex, true);
    }
    // The effect holds a plain pointer to the host, so it is detached before either of them is
    // destroyed.
    ~SyncedOnHost() { effect.setPlayHead (nullptr); }

    void setTempo (double bpm, int n, int d)
    {
        host.set (bpm, n, d);
        runBlock (effect);
    }

    // Declared before the effect, so the host is destroyed after it.
    StubPlayHead host;
    Effect effect;
    bool syncOn = false;
};

// Sync starts out off here, unlike in SyncedOnHost, so a test switches it on when it needs it.
// GoogleTest rejects a suite that mixes TEST and TEST_F, so the plain tests use suite names of
// their own.
class TempoSync : public ::testing::Test
{
protected:
    void SetUp() override
    {
        effect.setPlayHead (&host);
        setTempo (120.0, 4, 4);
    }

    void TearDown() override { effect.setPlayHead (nullptr); }

    void setTempo (double bpm, int n, int d)
    {
        host.set (bpm, n, d);
        runBlock (effect);
    }

    juce::String text() { return effect.getIndexedParameterText (timeIndex); }

    StubPlayHead host;
    TestEffect effect;
};
} // namespace

//==============================================================================
TEST (TempoSyncTables, RunFromTheLongestLengthToTheShortest)
{
    EXPECT_STREQ (TabNameSync[0], "bar");
    EXPECT_STREQ (TabNameSync[8], "1/4");
    EXPECT_STREQ (TabNameSync[21], "T/64");
    // Lengths are fractions of a whole note: a triplet is 2/3 of its plain length, so T/1 is 2/3
    // and T/64 is 1/64 * 2/3 = 1/96.
    EXPECT_FLOAT_EQ (TabValSync[4], 2.0f / 3.0f);
    EXPECT_FLOAT_EQ (TabValSync[21], 1.0f / 96.0f);
    // The comparison starts with entries 1 and 2, since entry 0 is the bar, whose length depends
    // on the signature.
    for (int k = 2; k < kNumSyncNotes; ++k)
        EXPECT_LT (TabValSync[k], TabValSync[k - 1]) << k;
}

TEST (TempoSyncTables, RecordsArePublishedWholeAndRepaired)
{
    SyncTable table;
    EXPECT_FALSE (table.exists());
    // Three records give the indices 0 to 2; both ends are probed below.
    table.create (3);
    ASSERT_TRUE (table.contains (2));
    EXPECT_FALSE (table.contains (3));
    EXPECT_FALSE (table.contains (-1));

    const SyncControl initial = table.get (1);
    // One bar or note of entry 4 is the starting state, and the getters elsewhere fall back to the
    // same pair.
    EXPECT_EQ (initial.count, 1u);
    EXPECT_EQ (initial.note, 4u);

    // The fields are able, on, pad, count and note. Values out of range are not clamped to the
    // nearest limit: a count of 200 becomes 0 and a note of 30 becomes 5, while the padding is
    // cleared.
    table.set (0, SyncControl { 1, 1, 0xbeef, 200, 30 });
    const SyncControl repaired = table.get (0);
    EXPECT_EQ (repaired.able, 1);
    EXPECT_EQ (repaired.on, 1);
    EXPECT_EQ (repaired.pad, 0);
    EXPECT_EQ (repaired.count, 0u);
    EXPECT_EQ (repaired.note, 5u);

    for (uint32_t count : { 0u, 1u, 57u, 101u })
        for (uint32_t note : { 0u, 1u, 13u, 21u })
        {
            const SyncControl r { 1, 0, 0, count, note };
            // A count of 101 and a note of 21 must come through packing unchanged, unlike the 200
            // and 30 above, which are beyond what a record may hold.
            const SyncControl back = SyncTable::unpack (SyncTable::pack (r));
            EXPECT_EQ (back.count, count);
            EXPECT_EQ (back.note, note);
        }
}

//==============================================================================
TEST (TempoSyncSnapping, SnapsDownToNoteValuesOrWholeBarsAtTheHostTempo)
{
    struct Case
    {
        double bpm;
        int numerator, denominator;
        float secondsIn, secondsOut;
        const char* display;
    };

    // Snapping goes down: the longest note value or the largest bar count that
    // does not exceed the time; an exact length keeps itself.
    const Case cases[] = {
        { 120, 4, 4, 0.3f, 0.25f, "1/8" },     { 120, 4, 4, 1.0f, 1.0f, "1/2" },
        { 120, 4, 4, 2.0f, 2.0f, "1 bar" },    { 120, 4, 4, 5.9f, 4.0f, "2 bars" },
        { 120, 4, 4, 10.0f, 10.0f, "5 bars" }, { 120, 4, 4, 0.001f, 0.0f, "0" },
        { 60, 4, 4, 3.0f, 3.0f, "./2" },       { 60, 4, 4, 9.0f, 8.0f, "2 bars" },
        { 200, 4, 4, 0.19f, 0.15f, "1/8" },    { 120, 3, 4, 1.4f, 1.3333f, "T/1" },
        { 120, 6, 8, 3.1f, 3.0f, "2 bars" },   { 90, 7, 8, 5.0f, 4.6667f, "2 bars" },
    };

    // Taking the base type lets one check serve both effects; the virtual text functions decide
    // which path is exercised.
    auto check = [] (TestEffect& effect, const Case& c)
    {
        setSeconds (effect, c.secondsIn);
        EXPECT_NEAR (seconds (effect), c.secondsOut, 2e-4f);
        EXPECT_EQ (effect.getIndexedParameterText (timeIndex), c.display);
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.bpm) + " bpm " + juce::String (c.numerator) + "/" + juce::String (c.denominator) +
                      ", " + juce::String (c.secondsIn) + " s");
        {
            SyncedOnHost<TestEffect> synced (c.bpm, c.numerator, c.denominator);
            ASSERT_TRUE (synced.syncOn);
            check (synced.effect, c);
        }
        {
            SCOPED_TRACE ("through the String texts");
            SyncedOnHost<StringOnlyEffect> synced (c.bpm, c.numerator, c.denominator);
            ASSERT_TRUE (synced.syncOn);
            check (synced.effect, c);
        }
    }
}

// A snapped value is a length already: snapping it again keeps it, or every
// save and load would step a synced time down one note value (triplets and
// dotted lengths are not exact in floats, nor through the value's text).
TEST (TempoSyncSnapping, ASnappedValueSnapsToItself)
{
    struct Tempo
    {
        double bpm;
        int numerator, denominator;
    };
    // Several of these lengths have no exact float: a 3/4 bar at 133 bpm lasts 180 / 133 s, about
    // 1.3534 s.
    const Tempo tempi[] = { { 120, 4, 4 }, { 60, 4, 4 }, { 90, 7, 8 }, { 133, 3, 4 }, { 200, 6, 8 } };

    auto sweep = [] (auto& synced)
    {
        auto& effect = synced.effect;
        int failures = 0;
        // The steps are 2.5 ms apart over the 10 s range. Three failures end a sweep, so a broken
        // rule doesn't flood the log with thousands of messages.
        for (int k = 0; k <= 4000 && failures < 3; ++k)
        {
            effect.setIndexedParameter (timeIndex, (float) k / 4000.0f);
            const float snapped = effect.getIndexedParameter (timeIndex);
            const auto display = effect.getIndexedParameterText (timeIndex);
            effect.setIndexedParameter (timeIndex, snapped);
            // The comparison is exact on purpose: a drift of one float step per save and load
            // would add up, and a tolerance here would hide it.
            if (effect.getIndexedParameter (timeIndex) != snapped ||
                effect.getIndexedParameterText (timeIndex) != display)
            {
                ADD_FAILURE() << "value " << k << "/4000 snaps to " << snapped << " (" << display << "), then to "
                              << effect.getIndexedParameter (timeIndex) << " ("
                              << effect.getIndexedParameterText (timeIndex) << ")";
                ++failures;
            }
        }
    };

    for (const auto& t : tempi)
    {
        SCOPED_TRACE (juce::String (t.bpm) + " bpm " + juce::String (t.numerator) + "/" + juce::String (t.denominator));
        {
            SyncedOnHost<TestEffect> synced (t.bpm, t.numerator, t.denominator);
            ASSERT_TRUE (synced.syncOn);
            sweep (synced);
        }
        {
            SCOPED_TRACE ("a frequency");
            SyncedOnHost<FrequencyEffect> synced (t.bpm, t.numerator, t.denominator);
            ASSERT_TRUE (synced.syncOn);
            sweep (synced);
        }
    }
}

TEST_F (TempoSync, SwitchingSyncOnSnapsAtOnceAndOffLeavesTheValue)
{
    setSeconds (effect, 0.3f);
    EXPECT_NEAR (seconds (effect), 0.3f, 1e-6f) << "not synced: unchanged";
    EXPECT_EQ (text(), "0.300000 s");

    // The result says that the parameter takes sync, not whether sync is now on: switching it off
    // below returns true as well.
    EXPECT_TRUE (effect.SetSyncMode (timeIndex, true));
    EXPECT_TRUE (effect.GetSyncMode (timeIndex));
    EXPECT_NEAR (seconds (effect), 0.25f, 1e-5f);
    EXPECT_EQ (text(), "1/8");

    EXPECT_TRUE (effect.SetSyncMode (timeIndex, false));
    EXPECT_NEAR (seconds (effect), 0.25f, 1e-5f);
    EXPECT_EQ (text(), "0.250000 s");

    // Only the syncable parameter takes sync; the others pass values unchanged.
    EXPECT_FALSE (effect.SetSyncMode (1, true));
    EXPECT_FALSE (effect.GetSyncMode (1));
    EXPECT_FLOAT_EQ (effect.SearchSyncValue (1, 0.123f), 0.123f);

    // Toggling flips the flag without snapping.
    setSeconds (effect, 0.3f);
    // This is the difference from SetSyncMode: the flag is on, yet the value stays at 0.3 s,
    // between two note values.
    effect.ToggleSyncMode (timeIndex);
    EXPECT_TRUE (effect.GetSyncMode (timeIndex));
    EXPECT_NEAR (seconds (effect), 0.3f, 1e-6f);
}

TEST_F (TempoSync, TempoAndSignatureChangesReapplyEverySyncedParameterAtTheNextBlock)
{
    ASSERT_TRUE (effect.SetSyncMode (timeIndex, true));
    setSeconds (effect, 0.5f);
    ASSERT_EQ (text(), "1/4");

    // What is kept across a tempo change is the musical length, not the time: a quarter goes from
    // 0.5 s to 1 s when the tempo halves.
    setTempo (60.0, 4, 4);
    EXPECT_NEAR (seconds (effect), 1.0f, 1e-5f);
    EXPECT_EQ (text(), "1/4");

    setTempo (120.0, 4, 4);
    setSeconds (effect, 4.0f);
    ASSERT_EQ (text(), "2 bars");
    setTempo (120.0, 3, 4);
    EXPECT_NEAR (seconds (effect), 3.0f, 1e-5f) << "two bars of 3/4";
    EXPECT_EQ (text(), "2 bars");

    // Without a play head the host tempo is 60 bpm in 4/4.
    effect.setPlayHead (nullptr);
    // The call re-applies the synced value itself, without a block: two bars of 4/4 at 60 bpm are
    // 8 s. Its result is the playing state, which is false with no play head.
    EXPECT_FALSE (effect.ReadTimeInfo());
    EXPECT_FLOAT_EQ (effect.wholeNoteMs.load(), 4000.0f);
    EXPECT_NEAR (seconds (effect), 8.0f, 1e-5f);
}

TEST_F (TempoSync, ReadTimeInfoReportsTheTransport)
{
    host.playing = true;
    EXPECT_TRUE (effect.ReadTimeInfo());
    host.playing = false;
    EXPECT_FALSE (effect.ReadTimeInfo());
    host.hasPosition = false;
    host.playing = true;
    // With no position the transport counts as stopped, even though the stub's playing flag is
    // set.
    EXPECT_FALSE (effect.ReadTimeInfo());
}

TEST_F (TempoSync, HostileTempiLeaveTheDefaultsFieldByFieldAndTextsBounded)
{
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr double inf = std::numeric_limits<double>::infinity();

    struct Case
    {
        const char* name;
        double bpm;
        int numerator, denominator;
        bool hasBpm, hasSignature, hasPosition;
        float wholeNote;
        int expectedNumerator;
        float expectedDenominator;
    };

    // The whole note is 240000 / bpm ms, so 240 bpm gives 1000 and the default of 60 gives 4000. A
    // bad field falls back alone: a bad tempo keeps the 3/8 signature, and a bad numerator becomes
    // 4 while the denominator stays 8. A missing position resets all three.
    const Case cases[] = {
        { "bpm 0", 0.0, 3, 8, true, true, true, 4000.0f, 3, 8.0f },
        { "negative bpm", -120.0, 3, 8, true, true, true, 4000.0f, 3, 8.0f },
        { "NaN bpm", nan, 3, 8, true, true, true, 4000.0f, 3, 8.0f },
        { "infinite bpm", inf, 3, 8, true, true, true, 4000.0f, 3, 8.0f },
        { "bpm 1e-30", 1e-30, 3, 8, true, true, true, 4000.0f, 3, 8.0f },
        { "bpm 1e9", 1e9, 3, 8, true, true, true, 4000.0f, 3, 8.0f },
        { "bpm absent", 120.0, 3, 8, false, true, true, 4000.0f, 3, 8.0f },
        { "numerator 0", 240.0, 0, 8, true, true, true, 1000.0f, 4, 8.0f },
        { "numerator -3", 240.0, -3, 8, true, true, true, 1000.0f, 4, 8.0f },
        { "numerator 65", 240.0, 65, 8, true, true, true, 1000.0f, 4, 8.0f },
        { "denominator 0", 240.0, 3, 0, true, true, true, 1000.0f, 3, 4.0f },
        { "denominator 1000", 240.0, 3, 1000, true, true, true, 1000.0f, 3, 4.0f },
        { "signature absent", 240.0, 3, 8, true, false, true, 1000.0f, 4, 4.0f },
        { "position absent", 240.0, 3, 8, true, true, false, 4000.0f, 4, 4.0f },
    };

    ASSERT_TRUE (effect.SetSyncMode (timeIndex, true));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setTempo (100.0, 5, 16); // something else first, so the hostile block is a change

        host.hasBpm = c.hasBpm;
        host.hasSignature = c.hasSignature;
        host.hasPosition = c.hasPosition;
        setTempo (c.bpm, c.numerator, c.denominator);
        // Restored before the next case, whose first block at 100 bpm in 5/16 would otherwise be
        // read with fields missing.
        host.hasBpm = host.hasSignature = host.hasPosition = true;

        EXPECT_FLOAT_EQ (effect.wholeNoteMs.load(), c.wholeNote);
        EXPECT_EQ (effect.timeSigNumerator.load(), c.expectedNumerator);
        EXPECT_FLOAT_EQ (effect.timeSigDenominator.load(), c.expectedDenominator);

        for (float s : { 0.0f, 0.001f, 0.3f, 2.0f, 10.0f })
        {
            setSeconds (effect, s);
            const float v = effect.getIndexedParameter (timeIndex);
            EXPECT_TRUE (std::isfinite (v) && v >= 0.0f && v <= 1.0f) << s;
            EXPECT_LE (seconds (effect), s + 1e-4f) << "snapping never lengthens";
            EXPECT_TRUE (isBounded (text())) << text();
            EXPECT_FALSE (text().isEmpty());
            // The steps are run only for their effect on the text: from whatever state the odd
            // tempo has left, it must stay bounded.
            effect.IncSync (timeIndex);
            effect.DecSync (timeIndex);
            EXPECT_TRUE (isBounded (text())) << text();
        }
    }
}

TEST_F (TempoSync, StepsThroughMusicalLengthsWithinTheLimits)
{
    ASSERT_TRUE (effect.SetSyncMode (timeIndex, true));

    struct Step
    {
        char op; // 'i' IncSync, 'd' DecSync
        const char* display;
        float secondsAfter;
    };

    // 120 bpm 4/4: a bar and a whole note both last 2 s; the maximum 10 s leaves
    // four whole bars strictly below it.
    setSeconds (effect, 2.0f);
    ASSERT_EQ (text(), "1 bar");
    // Five bars would be exactly the 10 s maximum. Snapping accepts that length, but stepping
    // stops at four, which the repeated "4 bars" step below shows.
    EXPECT_EQ (effect.GetNombreMax (timeIndex), 4);

    // The first step down goes to the dotted half and skips the whole note, because that lasts as
    // long as the bar and would leave the time unchanged.
    const Step steps[] = {
        { 'd', "./2", 1.5f },    { 'i', "1 bar", 2.0f },  { 'i', "2 bars", 4.0f }, { 'i', "3 bars", 6.0f },
        { 'i', "4 bars", 8.0f }, { 'i', "4 bars", 8.0f }, { 'd', "3 bars", 6.0f },
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.display);
        s.op == 'i' ? effect.IncSync (timeIndex) : effect.DecSync (timeIndex);
        EXPECT_EQ (text(), s.display);
        EXPECT_NEAR (seconds (effect), s.secondsAfter, 1e-5f);
    }

    // From the shortest note value down to the zero length and back.
    effect.SetSyncNombre (timeIndex, 1);
    effect.SetSyncNote (timeIndex, 21);
    effect.DecSync (timeIndex);
    EXPECT_EQ (text(), "0");
    EXPECT_FLOAT_EQ (seconds (effect), 0.0f);
    effect.DecSync (timeIndex);
    EXPECT_EQ (text(), "0");
    // The way up is not the mirror of the way down: zero steps to 1/64 and passes over the T/64 it
    // came from.
    effect.IncSync (timeIndex);
    EXPECT_EQ (text(), "1/64");

    // In 3/4 the longest note value below a bar is the whole-note triplet.
    setTempo (120.0, 3, 4);
    setSeconds (effect, 1.5f);
    ASSERT_EQ (text(), "1 bar");
    // A 3/4 bar at 120 bpm is 1.5 s, the same as a dotted half, so the next shorter length is T/1
    // at 1.333 s.
    effect.DecSync (timeIndex);
    EXPECT_EQ (text(), "T/1");
    effect.IncSync (timeIndex);
    EXPECT_EQ (text(), "1 bar") << "a dotted half lasts a 3/4 bar";

    // A record of zero bars steps down to a note value instead of wrapping.
    effect.SetSyncNote (timeIndex, 0);
    effect.SetSyncNombre (timeIndex, 0);
    effect.DecSync (timeIndex);
    EXPECT_EQ (effect.GetSyncNombre (timeIndex), 1);
    EXPECT_EQ (text(), "T/1");
}

TEST_F (TempoSync, RecordsFromOutsideAreRepairedAndCopiedWhole)
{
    const int n = effect.getMyNumParameters();
    std::vector<SyncControl> program ((size_t) n, SyncControl { 0, 0, 0, 1, 4 });
    // Both numbers are out of range, as in a damaged saved program, and must be repaired on the
    // way in.
    program[(size_t) timeIndex] = SyncControl { 1, 1, 0, 200, 30 };
    program[0] = SyncControl { 0, 0, 0, 7, 13 };

    effect.copySyncControlFrom (program.data());
    EXPECT_EQ (effect.GetSyncNote (timeIndex), 5);
    EXPECT_EQ (effect.GetSyncNombre (timeIndex), 0);
    // The record itself keeps its 7 and 13, as the copy out shows further down; only the getters
    // hide them.
    EXPECT_EQ (effect.GetSyncNote (0), 4) << "not able: the getters give their defaults";
    EXPECT_TRUE (isBounded (text()));

    // The setters repair in the same way as the table does: a bad note becomes 5 and a bad count
    // becomes 0, whichever side of the range it is on.
    effect.SetSyncNote (timeIndex, 99);
    EXPECT_EQ (effect.GetSyncNote (timeIndex), 5);
    effect.SetSyncNote (timeIndex, -1);
    EXPECT_EQ (effect.GetSyncNote (timeIndex), 5);
    effect.SetSyncNombre (timeIndex, -1);
    EXPECT_EQ (effect.GetSyncNombre (timeIndex), 0);
    effect.SetSyncNombre (timeIndex, 12);
    effect.SetSyncNote (timeIndex, 8);

    // Filled with nines, so a field that the copy skipped would stand out.
    std::vector<SyncControl> out ((size_t) n, SyncControl { 9, 9, 9, 9, 9 });
    effect.copySyncControlTo (out.data());
    EXPECT_EQ (out[(size_t) timeIndex].able, 1);
    EXPECT_EQ (out[(size_t) timeIndex].on, 1);
    EXPECT_EQ (out[(size_t) timeIndex].pad, 0);
    EXPECT_EQ (out[(size_t) timeIndex].count, 12u);
    EXPECT_EQ (out[(size_t) timeIndex].note, 8u);
    EXPECT_EQ (out[0].able, 0);
    EXPECT_EQ (out[0].count, 7u);
    EXPECT_EQ (out[0].note, 13u);

    effect.initSyncControl (out.data());
    // Enabling a parameter sets its able flag only; sync stays off and the length stays at the
    // defaults.
    effect.enableSyncControl (2, out.data(), true);
    for (int i = 0; i < n; ++i)
    {
        EXPECT_EQ (out[(size_t) i].able, i == 2 ? 1 : 0);
        EXPECT_EQ (out[(size_t) i].on, 0);
        EXPECT_EQ (out[(size_t) i].pad, 0);
        EXPECT_EQ (out[(size_t) i].count, 1u);
        EXPECT_EQ (out[(size_t) i].note, 4u);
    }
    EXPECT_TRUE (effect.GetSyncMode (timeIndex)) << "a given table leaves the live one alone";

    effect.enableSyncControl (n, nullptr, true); // out of range: ignored
    effect.enableSyncControl (-1, nullptr, true);
    // The getters check the index too and answer with the defaults instead of reading outside the
    // table.
    EXPECT_EQ (effect.GetSyncNote (n), 4);
    EXPECT_EQ (effect.GetSyncNombre (-1), 1);
    EXPECT_FALSE (effect.GetSyncAble (n));
}

TEST_F (TempoSync, WithoutATableEveryOperationIsNeutral)
{
    effect.syncControls.reset();

    // A single record is enough only because nothing may be written: a reset over the parameter
    // count would run past its end.
    SyncControl table[1] = { { 7, 7, 7, 7, 7 } };
    effect.initSyncControl (table);
    EXPECT_EQ (table[0].count, 7u) << "nothing is done without a live table";

    EXPECT_FALSE (effect.GetSyncAble (timeIndex));
    EXPECT_FALSE (effect.SetSyncMode (timeIndex, true));
    EXPECT_FALSE (effect.GetSyncMode (timeIndex));
    EXPECT_EQ (effect.GetSyncNombre (timeIndex), 1);
    EXPECT_EQ (effect.GetSyncNote (timeIndex), 4);
    EXPECT_EQ (effect.GetNombreMax (timeIndex), 1);
    EXPECT_TRUE (effect.CheckForBar (timeIndex));
    // The value comes back unchanged, so a caller needs no check for a missing table.
    EXPECT_FLOAT_EQ (effect.SearchSyncValue (timeIndex, 0.03f), 0.03f);
    effect.IncSync (timeIndex);
    effect.DecSync (timeIndex);
    effect.UpdateSyncParameters();
    // Starts non-empty, to show that the call writes an empty text and doesn't merely leave the
    // buffer alone.
    char text[kDisplayTextSize] = "x";
    effect.SyncToDelaiStr (timeIndex, text);
    EXPECT_STREQ (text, "");

    setSeconds (effect, 0.3f);
    setTempo (60.0, 4, 4);
    EXPECT_NEAR (seconds (effect), 0.3f, 1e-6f);
}

TEST (TempoSyncUnits, NegativeValuesKeepTheirSignThroughSnappingAndTempoChanges)
{
    SyncedOnHost<SignedTimeEffect> synced;
    ASSERT_TRUE (synced.syncOn);
    auto& effect = synced.effect;

    // The size is snapped and the sign put back, so -0.3 s moves toward zero to -0.25 s; snapping
    // down on the signed number would have made it longer.
    effect.setIndexedParameter (timeIndex, (-0.3f + 10.0f) / 20.0f);
    EXPECT_NEAR (20.0f * effect.getIndexedParameter (timeIndex) - 10.0f, -0.25f, 1e-4f);
    EXPECT_EQ (effect.getIndexedParameterText (timeIndex), "- 1/8");

    synced.setTempo (60.0, 4, 4);
    // The eighth doubles with the whole note, from 0.25 s to 0.5 s, still on the negative side.
    EXPECT_NEAR (20.0f * effect.getIndexedParameter (timeIndex) - 10.0f, -0.5f, 1e-4f);
    EXPECT_EQ (effect.getIndexedParameterText (timeIndex), "- 1/8");
}

TEST (TempoSyncUnits, FrequenciesSnapTheirPeriod)
{
    SyncedOnHost<FrequencyEffect> synced;
    ASSERT_TRUE (synced.syncOn);
    auto& effect = synced.effect;

    // 2.5 Hz is a period of 400 ms: a dotted eighth (375 ms) at 120 bpm.
    effect.setIndexedParameter (timeIndex, 0.25f);
    // The period gets shorter, so the frequency goes up: from 2.5 Hz to 1000 / 375 = 2.667 Hz.
    EXPECT_NEAR (10.0f * effect.getIndexedParameter (timeIndex), 1000.0f / 375.0f, 1e-3f);
    EXPECT_EQ (effect.getIndexedParameterText (timeIndex), "./8");

    // 0 Hz is endless: no division by zero, the value stays put.
    effect.setIndexedParameter (timeIndex, 0.0f);
    EXPECT_FLOAT_EQ (effect.getIndexedParameter (timeIndex), 0.0f);
    EXPECT_TRUE (isBounded (effect.getIndexedParameterText (timeIndex)));

    // A tempo change re-applies the record, which after 0 Hz must still give a finite value inside
    // the range.
    synced.setTempo (60.0, 4, 4);
    const float v = effect.getIndexedParameter (timeIndex);
    EXPECT_TRUE (std::isfinite (v) && v >= 0.0f && v <= 1.0f);
}

TEST_F (TempoSync, AudioThreadSyncWorkAllocatesNothing)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting is unavailable under a sanitizer";

    ASSERT_TRUE (effect.SetSyncMode (timeIndex, true));
    setSeconds (effect, 0.5f);
    // The parameter, the buffer and the MIDI buffer are obtained before counting starts, so that
    // only the sync work is measured.
    auto& hostParameter = *effect.getParameters()[timeIndex];
    juce::AudioBuffer<float> buffer (2, 64);
    juce::MidiBuffer midi;

    int64_t allocations = 0;
    {
        AllocationCounter::Scope scope;
        for (int k = 0; k < 8; ++k)
        {
            // Tempo and signature differ from one round to the next, so each block has a change to
            // apply.
            host.set (k % 2 == 0 ? 90.0 : 150.0, 3 + k % 2, 4);
            effect.processBlock (buffer, midi); // re-applies the synced value
            hostParameter.setValue (0.05f * (float) k); // host automation snaps it
        }
        // Read inside the scope but checked outside it, which keeps GoogleTest's own allocations
        // out of the count.
        allocations = scope.count();
    }
    EXPECT_EQ (allocations, 0);
    // The last round has k = 7, so the value is 0.35. A 4/4 bar at 150 bpm is 1.6 s, and two of
    // them, 3.2 s, fit into 3.5 s.
    EXPECT_EQ (text(), "2 bars") << "the last automation value, 3.5 s at 150 bpm in 4/4";
}

//==============================================================================
TEST (TempoSyncConcurrency, AudioTempoChangesRaceEditorStepsAndHostAutomation)
{
    TestEffect effect;
    StubPlayHead host;
    effect.setPlayHead (&host);
    ASSERT_TRUE (effect.SetSyncMode (timeIndex, true));

    std::atomic<bool> stop { false };
    // Problems are counted and checked after the joins: a fatal assertion in the loop would return
    // while the threads are still joinable, and that ends the program.
    std::atomic<int> badValues { 0 };

    std::thread audio (
        [&]
        {
            juce::AudioBuffer<float> buffer (2, 64);
            juce::MidiBuffer midi;
            for (int k = 0; ! stop; ++k)
            {
                // The cycles of 7, 5 and 3 have no common factor, so 105 combinations of tempo and
                // signature pass before they repeat.
                host.set (60.0 + (k % 7) * 20.0, 2 + k % 5, k % 3 == 0 ? 8 : 4);
                effect.processBlock (buffer, midi);
            }
        });

    std::thread automation (
        [&]
        {
            auto& parameter = *effect.getParameters()[timeIndex];
            for (int k = 0; ! stop; ++k)
                parameter.setValue ((float) (k % 101) / 100.0f);
        });

    const auto end = juce::Time::getMillisecondCounterHiRes() + 400.0;
    for (int k = 0; juce::Time::getMillisecondCounterHiRes() < end; ++k)
    {
        switch (k % 5)
        {
            case 0:
                effect.IncSync (timeIndex);
                break;
            case 1:
                effect.DecSync (timeIndex);
                break;
            case 2:
                // For k = 2, 12 and so on this switches sync on, for k = 7, 17 and so on off; the
                // next case switches it on again, so the steps mostly meet a synced parameter.
                effect.SetSyncMode (timeIndex, k % 2 == 0);
                break;
            case 3:
                effect.SetSyncMode (timeIndex, true);
                break;
            default:
                break;
        }
        char text[kDisplayTextSize];
        effect.SyncToDelaiStr (timeIndex, text);
        if (std::strlen (text) >= (size_t) kDisplayTextSize || ! isBounded (effect.getIndexedParameterText (timeIndex)))
            ++badValues;

        const float v = effect.getIndexedParameter (timeIndex);
        // Any mix of old and new tempo, count and note is acceptable here, as long as the value is
        // finite and in range.
        if (! std::isfinite (v) || v < 0.0f || v > 1.0f)
            ++badValues;
    }

    stop = true;
    // Both threads use the effect and the host, so they must have ended before the play head is
    // detached and the final record is read.
    audio.join();
    automation.join();
    effect.setPlayHead (nullptr);

    EXPECT_EQ (badValues.load(), 0);
    // Whichever write came last, the record must be within the limits, not pieced together from
    // two writes into something out of range.
    EXPECT_LE (effect.GetSyncNombre (timeIndex), (int) kMaxSyncCount);
    EXPECT_LE (effect.GetSyncNote (timeIndex), (int) kMaxSyncNote);
}
} // namespace olv
