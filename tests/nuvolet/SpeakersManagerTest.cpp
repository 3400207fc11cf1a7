/*
 * Exercises a bank of 32 speaker layouts and, apart from it, the copy of one layout that is in
 * use. Tests fill or edit slots, select one by channel count or slot number, then compare what
 * getSpeakersSet() gives for the bank with what readCurrent() gives for the copy. Order matters:
 * an edit of a slot reaches the copy in use when that slot is selected again, not before. The last
 * two tests put threads on the published copy, checking that a reader meets whole records and that
 * concurrent updates add up.
 */
#include "nuvolet/engine/SpeakersManager.h"
#include "framework/NumericHelpers.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace olv
{
namespace
{
// A null name stands for the speaker's one-based position: ExpectLayout() turns it into "1" for
// index 0, "2" for index 1 and so on.
struct ExpectedSpeaker
{
    const char* name;
    float x, y;
};

struct ExpectedLayout
{
    int slot;
    const char* name;
    std::vector<ExpectedSpeaker> speakers;
};

// Places n speakers on a circle of radius 0.4 about (0.5, 0.5). For n = 4 the points are (0.5,
// 0.9), (0.9, 0.5), (0.5, 0.1) and (0.1, 0.5). With n = 0 the loop body, and so the division by n,
// is not reached and the list is empty.
std::vector<ExpectedSpeaker> RingOf (int n)
{
    std::vector<ExpectedSpeaker> r;
    for (int i = 0; i < n; ++i)
    {
        // The quarter turn taken off gives speaker 0 a sine of -1, and the minus sign in the y
        // formula turns that into 0.5 + 0.4 = 0.9. The work is done in double and narrowed to
        // float at the end.
        const double t = i * 2.0 * M_PI / n - M_PI / 2.0;
        r.push_back ({ nullptr, float (0.5 + 0.4 * std::cos (t)), float (0.5 - 0.4 * std::sin (t)) });
    }
    return r;
}

// Compares a slot's name, count and counted speakers with the expectation, including the fields a
// default layout leaves at fixed values. Entries past the count are not looked at. A failed ASSERT
// leaves this helper alone, so the calling test still goes on to its next slot; the trace tells
// which slot failed.
void ExpectLayout (const SpeakersManager& m, int slot, const char* name, const std::vector<ExpectedSpeaker>& speakers)
{
    SCOPED_TRACE (testing::Message() << "slot " << slot << " " << name);
    SpeakerSets set {};
    ASSERT_TRUE (m.getSpeakersSet (slot, &set));
    EXPECT_EQ (m.getSpeakersSetName (slot), juce::String (name));
    // Has to stop here on a mismatch: the loop below runs over the expected size and would
    // otherwise compare entries that the layout does not count.
    ASSERT_EQ (set.count, int (speakers.size()));
    for (size_t i = 0; i < speakers.size(); ++i)
    {
        const speakerPoint& sp = set.speakers[i];
        const std::string wantName = speakers[i].name != nullptr ? speakers[i].name : std::to_string (i + 1);
        EXPECT_STREQ (sp.name, wantName.c_str());
        EXPECT_FLOAT_EQ (sp.x, speakers[i].x) << i;
        EXPECT_FLOAT_EQ (sp.y, speakers[i].y) << i;
        EXPECT_EQ (sp.z, 0.5f);
        EXPECT_EQ (sp.weight, 1.0f);
        EXPECT_EQ (sp.mute, 0.0f);
        EXPECT_EQ (sp.angle, 0.0f);
    }
}

const std::vector<ExpectedSpeaker> kFrontStereo = { { "Left", 0.145f, 0.85f }, { "Right", 0.85f, 0.85f } };
const std::vector<ExpectedSpeaker> kOctophonic = { { nullptr, 0.33125f, 0.90625f }, { nullptr, 0.66875f, 0.90625f },
                                                   { nullptr, 0.09375f, 0.66875f }, { nullptr, 0.90625f, 0.66875f },
                                                   { nullptr, 0.09375f, 0.33125f }, { nullptr, 0.90625f, 0.33125f },
                                                   { nullptr, 0.33125f, 0.09375f }, { nullptr, 0.66875f, 0.09375f } };

// A bank slot whose every speaker (counted or not) carries one marker value.
SpeakerSets Marked (int count, float marker)
{
    SpeakerSets set {};
    set.count = count;
    for (auto& sp : set.speakers)
    {
        sp.x = sp.y = sp.z = marker;
        sp.weight = 1.0f;
    }
    return set;
}

// Reads the x values back through the bank, so a test sees what a transform stored rather than
// what it was given. The list is as long as the slot's count, which callers must know before they
// index it.
std::vector<float> Xs (const SpeakersManager& m, int slot)
{
    SpeakerSets set {};
    m.getSpeakersSet (slot, &set);
    std::vector<float> xs;
    for (int i = 0; i < set.count; ++i)
        xs.push_back (set.speakers[i].x);
    return xs;
}

// googletest builds the fixture anew for each test, so edits of the bank in one test do not reach
// the next.
class SpeakersManagerTest : public testing::Test
{
protected:
    std::unique_ptr<SpeakersManager> m = std::make_unique<SpeakersManager> (2);
};
} // namespace

// Slots 0 to 6 hold named layouts and slots 7 to 31 hold the front stereo pair under the name
// "empty", so an unused slot is still playable. In the five-channel layout the centre speaker
// comes last, at index 4.
TEST_F (SpeakersManagerTest, BuiltInLayouts)
{
    const std::vector<ExpectedLayout> table = {
        { 0, "Mono", { { "Center", 0.5f, 0.5f } } },
        { 1, "Front Stereo", kFrontStereo },
        { 2,
          "Quadraphonic",
          { { "Left", 0.1875f, 0.8125f },
            { "Right", 0.8125f, 0.8125f },
            { "Left Surround", 0.1875f, 0.1875f },
            { "Right Surround", 0.8125f, 0.1875f } } },
        { 3,
          "5 Channels",
          { { "Left", 0.28125f, 0.8875f },
            { "Right", 0.71875f, 0.8875f },
            { "Left Surround", 0.0875f, 0.2875f },
            { "Right Surround", 0.9125f, 0.2875f },
            { "Center", 0.5f, 0.941875f } } },
        { 4, "Octophonic", kOctophonic },
        { 5, "Centred Octo", RingOf (8) },
        { 6, "Stereo", { { "Left", 0.1f, 0.5f }, { "Right", 0.9f, 0.5f } } },
    };
    for (const ExpectedLayout& l : table)
        ExpectLayout (*m, l.slot, l.name, l.speakers);
    for (int slot = 7; slot < 32; ++slot)
        ExpectLayout (*m, slot, "empty", kFrontStereo);

    // Built for 2 channels whatever the argument, on "Front Stereo".
    SpeakersManager eight (8);
    EXPECT_EQ (eight.getNumChannels(), 2);
    // Index 1 is the front stereo slot, the first in the bank with two speakers; slot 6 also has
    // two but is not taken.
    EXPECT_EQ (eight.getCurrentIndex(), 1);
    EXPECT_EQ (eight.readCurrent()->count, 2);
}

// The best slot is the one with the most speakers that still fit the channels, and the lowest slot
// among equals. Six channels give slot 3 with its five speakers, since the eight of slot 4 do not
// fit; eight give slot 4, not slot 5 of the same size. Counts below 1 fall back to slot 0.
TEST_F (SpeakersManagerTest, BestLayoutForEveryChannelCount)
{
    const struct
    {
        int channels, slot;
    } table[] = { { -1, 0 }, { 0, 0 }, { 1, 0 }, { 2, 1 }, { 3, 1 },  { 4, 2 },   { 5, 3 },
                  { 6, 3 },  { 7, 3 }, { 8, 4 }, { 9, 4 }, { 64, 4 }, { 1000, 4 } };
    for (const auto& c : table)
    {
        EXPECT_EQ (m->getBestSetForChannels (c.channels), c.slot) << c.channels;
        // The lookup accepts counts below 1, but selecting with no output cuts the layout in use
        // to nothing, so the bytewise comparison below would not hold.
        if (c.channels < 1)
            continue;
        // The return value is the slot as a fraction of the highest index, in the form a parameter
        // takes: slot 1 of 32 gives 1 / 31.
        EXPECT_FLOAT_EQ (m->setNumChannels (c.channels), IndexPopupToFloat (c.slot, 32)) << c.channels;
        EXPECT_EQ (m->getCurrentIndex(), c.slot);
        SpeakerSets slot {};
        m->getSpeakersSet (c.slot, &slot);
        // Compares the whole record, speakers beyond the count included. The temporary that
        // readCurrent() returns lives until the end of this full expression, which keeps the
        // reference from get() valid during the comparison.
        EXPECT_EQ (std::memcmp (&slot, &m->readCurrent().get(), sizeof slot), 0) << c.channels;
    }
    EXPECT_FLOAT_EQ (m->setNumChannels (2), 1.0f / 31.0f);
}

// Two ways of selecting differ here: setSpeakersSet() compares the slot's count with the channels
// and can refuse, while setCurrentSpeakersSet() takes any slot of the bank. Both leave the layout
// in use alone when the index is outside 0 to 31.
TEST_F (SpeakersManagerTest, LayoutsWithMoreSpeakersThanOutputsAreRefused)
{
    m->setNumChannels (6);
    ASSERT_EQ (m->getCurrentIndex(), 3);
    EXPECT_FALSE (m->setSpeakersSet (4)); // "Octophonic"
    EXPECT_EQ (m->getCurrentIndex(), 3);
    EXPECT_EQ (m->readCurrent()->count, 5);
    EXPECT_TRUE (m->speakerSetNotAllowed (4));
    EXPECT_FALSE (m->speakerSetNotAllowed (3));

    const auto active = m->getActiveList();
    // With six channels the two eight-speaker slots, 4 and 5, are the inactive ones; the remaining
    // slots hold five speakers at most.
    for (int slot = 0; slot < 32; ++slot)
        EXPECT_EQ (active[size_t (slot)], slot != 4 && slot != 5) << slot;

    EXPECT_TRUE (m->setSpeakersSet (2));
    EXPECT_EQ (m->readCurrent()->count, 4);
    m->setCurrentSpeakersSet (4); // no channel check
    EXPECT_EQ (m->getCurrentIndex(), 4);
    EXPECT_EQ (m->readCurrent()->count, 8);

    // Slot 4 is in use at this point, so an index of 4 after each bad call shows that nothing was
    // selected. An index outside the bank does not count as "not allowed" either: that answer is
    // kept for real slots with too many speakers.
    for (int bad : { -1, 32, 1000 })
    {
        EXPECT_FALSE (m->setSpeakersSet (bad));
        m->setCurrentSpeakersSet (bad);
        EXPECT_EQ (m->getCurrentIndex(), 4);
        EXPECT_EQ (m->getNumSpeakersInSet (bad), 0);
        EXPECT_FALSE (m->speakerSetNotAllowed (bad));
        EXPECT_FALSE (m->saveCurrentSpeakersSet ("x", bad));
    }
}

// When no slot fits, slot 0 is selected all the same and the copy in use is cut to the number of
// outputs. On two outputs it holds the first two speakers of the quad, on none it is empty, while
// the bank's quad keeps its four.
TEST_F (SpeakersManagerTest, WithNoLayoutSmallEnoughTheBestIsUsedOnItsFirstSpeakers)
{
    // A bank of quads only (a user bank can be like that), on stereo and on no output.
    for (int slot = 0; slot < 32; ++slot)
        m->changeNumChannels (slot, 4);
    SpeakerSets quad {};
    m->getSpeakersSet (0, &quad);

    for (int channels : { 2, 1, 0 })
    {
        m->setNumChannels (channels);
        EXPECT_EQ (m->getCurrentIndex(), 0);
        const auto current = m->readCurrent();
        // The count must be right before the loop compares speakers by index; with no output the
        // loop does not run and this line is the whole check.
        ASSERT_EQ (current->count, channels);
        for (int i = 0; i < channels; ++i)
            EXPECT_EQ (current->speakers[i].x, quad.speakers[i].x) << i;
    }
}

// The layout in use is a copy taken at selection. Rebuilding slot 2 with three speakers leaves the
// four in use untouched, and selecting slot 2 again is what brings the three in.
TEST_F (SpeakersManagerTest, EditingTheBankLeavesTheLayoutInUse)
{
    m->setNumChannels (8);
    m->setSpeakersSet (2);
    m->initSetToDefault (2, 3);
    EXPECT_EQ (m->readCurrent()->count, 4);
    EXPECT_EQ (m->getNumSpeakersInSet (2), 3);
    EXPECT_TRUE (m->setSpeakersSet (2));
    EXPECT_EQ (m->readCurrent()->count, 3);
}

// Eight speakers give the fixed octophonic positions, not a ring. A count without a fixed layout,
// such as six, gives a ring named after the count.
TEST_F (SpeakersManagerTest, DefaultLayoutsForAnyCount)
{
    m->initSetToDefault (10, 8);
    ExpectLayout (*m, 10, "Octophonic", kOctophonic);
    m->initSetToDefault (10, 6);
    ExpectLayout (*m, 10, "6 Channels", RingOf (6));
    SpeakerSets set {};
    m->getSpeakersSet (10, &set);
    EXPECT_FLOAT_EQ (set.speakers[0].x, 0.5f);
    EXPECT_FLOAT_EQ (set.speakers[0].y, 0.9f);
    // Clockwise from the front: the second speaker of six lies to the right.
    EXPECT_GT (set.speakers[1].x, 0.5f);

    // Counts are cut to the 64 speakers a layout holds.
    const struct
    {
        int asked, count;
        const char* name;
    } cuts[] = { { 64, 64, "64 Channels" },
                 { 65, 64, "64 Channels" },
                 { 100000, 64, "64 Channels" },
                 { 0, 0, "0 Channels" },
                 { -3, 0, "0 Channels" } };
    // Both ways of setting a count must cut it alike: 65 becomes 64 and -3 becomes 0. The name is
    // made from the cut count, not from the one asked for.
    for (const auto& c : cuts)
    {
        m->initSetToDefault (11, c.asked);
        EXPECT_EQ (m->getNumSpeakersInSet (11), c.count) << c.asked;
        EXPECT_EQ (m->getSpeakersSetName (11), juce::String (c.name));
        // Starting from two speakers each time keeps the second check independent of the count
        // that the previous row left in the slot.
        m->initSetToDefault (12, 2);
        m->changeNumChannels (12, c.asked);
        EXPECT_EQ (m->getNumSpeakersInSet (12), c.count) << c.asked;
    }
}

// How much of a layout survives depends on the size of the step. A change by one edits the end of
// the list and keeps the name; the same count changes nothing; a jump of two or more throws
// positions and name away and builds the default.
TEST_F (SpeakersManagerTest, ChangeNumChannels)
{
    m->setSpeakersSetName (8, "Mine");
    m->changeNumChannels (8, 3); // one more: a speaker in the middle, same name
    EXPECT_EQ (m->getNumSpeakersInSet (8), 3);
    EXPECT_EQ (m->getSpeakersSetName (8), juce::String ("Mine"));
    SpeakerSets set {};
    m->getSpeakersSet (8, &set);
    EXPECT_EQ (set.speakers[2].x, 0.5f);
    EXPECT_EQ (set.speakers[2].y, 0.5f);
    EXPECT_EQ (set.speakers[2].weight, 1.0f);
    // The first speaker still has the x of the front stereo pair, so adding one did not rebuild
    // the layout.
    EXPECT_EQ (set.speakers[0].x, 0.145f);

    m->changeNumChannels (8, 2); // one less: the last is dropped
    EXPECT_EQ (m->getNumSpeakersInSet (8), 2);
    EXPECT_EQ (m->getSpeakersSetName (8), juce::String ("Mine"));
    m->changeNumChannels (8, 2);
    EXPECT_EQ (m->getSpeakersSetName (8), juce::String ("Mine"));

    m->changeNumChannels (8, 5); // two or more: rebuilt with the default name
    ExpectLayout (*m, 8, "5 Channels",
                  { { "Left", 0.28125f, 0.8875f },
                    { "Right", 0.71875f, 0.8875f },
                    { "Left Surround", 0.0875f, 0.2875f },
                    { "Right Surround", 0.9125f, 0.2875f },
                    { "Center", 0.5f, 0.941875f } });
    // Slot 99 lies outside the bank. No expectation follows: the call merely has to return.
    m->changeNumChannels (99, 3);
}

// Works through the transforms in slot 9, storing a fresh layout where a step must not depend on
// the one before. The bank is read back after a transform because that is where the result is
// stored.
TEST_F (SpeakersManagerTest, Transforms)
{
    // Centre of gravity (0.3, 0.5, 0.5): centring moves every speaker by +0.2 on x.
    SpeakerSets set = Marked (2, 0.5f);
    set.speakers[0].x = 0.1f;
    set.speakers[1].x = 0.5f;
    ASSERT_TRUE (m->putSpeakersSet (9, set));
    m->setCenterOfGravity (9);
    // The centre is the mean of the speakers: (0.1 + 0.5) / 2 = 0.3 on x.
    EXPECT_FLOAT_EQ (m->getCogX(), 0.3f);
    m->centerSpeakersSet (9);
    EXPECT_FLOAT_EQ (Xs (*m, 9)[0], 0.3f);
    EXPECT_FLOAT_EQ (Xs (*m, 9)[1], 0.7f);

    // Beyond the right edge: a move right is refused, a move left carried out.
    set.speakers[0].x = 1.1f;
    // Both speakers now lie past 1 on x, so the refusal does not hinge on one of them being
    // inside.
    set.speakers[1].x = 1.3f;
    m->putSpeakersSet (9, set);
    m->translateSpeakersSet (9, 0.1f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ (Xs (*m, 9)[0], 1.1f);
    m->translateSpeakersSet (9, -0.1f, 0.0f, 0.0f);
    EXPECT_FLOAT_EQ (Xs (*m, 9)[0], 1.0f);
    // A move that crosses the edge is allowed once.
    m->translateSpeakersSet (9, 0.0f, 0.6f, 0.0f);
    // The limit looks at where the speakers stand before the move. From y = 0.5 a step of 0.6 is
    // carried out and ends at 1.1; from 1.1 a further step outwards is refused. The x values at or
    // beyond the edge do not block a move along y.
    SpeakerSets moved {};
    m->getSpeakersSet (9, &moved);
    EXPECT_FLOAT_EQ (moved.speakers[0].y, 1.1f);
    m->translateSpeakersSet (9, 0.0f, 0.1f, 0.0f);
    m->getSpeakersSet (9, &moved);
    EXPECT_FLOAT_EQ (moved.speakers[0].y, 1.1f);
    // Non-finite moves change nothing.
    m->translateSpeakersSet (9, std::numeric_limits<float>::quiet_NaN(), -0.1f, 0.0f);
    // The -0.1 on y points inwards and would be carried out by itself, so an unchanged 1.1 shows
    // that one non-finite part drops the whole move.
    m->getSpeakersSet (9, &moved);
    EXPECT_FLOAT_EQ (moved.speakers[0].y, 1.1f);

    // Resize per axis mode about the centre (0.5, 0.5, 0.5).
    const struct
    {
        // Which axes an axis number scales: 0 takes x, y and z together, 1 takes x, 3 takes y and
        // 2 takes z. A number outside these, such as 7, scales nothing.
        int axes;
        bool x, y, z;
    } modes[] = { { 0, true, true, true },
                  { 1, true, false, false },
                  { 3, false, true, false },
                  { 2, false, false, true },
                  { 7, false, false, false } };
    for (const auto& mode : modes)
    {
        SpeakerSets two = Marked (2, 0.5f);
        two.speakers[0].x = two.speakers[0].y = two.speakers[0].z = 0.4f;
        two.speakers[1].x = two.speakers[1].y = two.speakers[1].z = 0.6f;
        m->putSpeakersSet (9, two);
        m->resizeSpeakersSet (9, 2.0f, mode.axes);
        m->getSpeakersSet (9, &moved);
        // Scaling by 2 doubles the distance from the centre: 0.5 + (0.4 - 0.5) * 2 = 0.3. An axis
        // that is not selected keeps its 0.4.
        EXPECT_FLOAT_EQ (moved.speakers[0].x, mode.x ? 0.3f : 0.4f) << mode.axes;
        EXPECT_FLOAT_EQ (moved.speakers[0].y, mode.y ? 0.3f : 0.4f) << mode.axes;
        EXPECT_FLOAT_EQ (moved.speakers[0].z, mode.z ? 0.3f : 0.4f) << mode.axes;
    }
    // No enlargement once a coordinate lies outside -1..1; shrinking still works.
    SpeakerSets wide = Marked (2, 0.5f);
    wide.speakers[0].x = -1.5f;
    m->putSpeakersSet (9, wide);
    m->resizeSpeakersSet (9, 1.5f, 0);
    EXPECT_FLOAT_EQ (Xs (*m, 9)[0], -1.5f);
    m->resizeSpeakersSet (9, 0.5f, 1);
    // The centre lies at (-1.5 + 0.5) / 2 = -0.5, so halving the distance gives -0.5 + (-1.5 +
    // 0.5) * 0.5 = -1.0.
    EXPECT_FLOAT_EQ (Xs (*m, 9)[0], -1.0f);

    // Rotation by a quarter turn, counter-clockwise, about the centre of gravity.
    SpeakerSets two = Marked (2, 0.5f);
    two.speakers[0].x = 0.7f;
    two.speakers[1].x = 0.3f;
    m->putSpeakersSet (9, two);
    m->rotateSpeakersSet (9, float (M_PI / 2), 0.0f);
    m->getSpeakersSet (9, &moved);
    // The speaker 0.2 to the right of the centre ends 0.2 in front of it. A small tolerance is
    // needed because the float nearest to a quarter turn has a cosine that is not exactly zero.
    EXPECT_NEAR (moved.speakers[0].x, 0.5f, 1e-6f);
    EXPECT_NEAR (moved.speakers[0].y, 0.7f, 1e-6f);
    // Tilt turns (y, z) first.
    m->rotateSpeakersSet (9, 0.0f, float (M_PI / 2));
    m->getSpeakersSet (9, &moved);
    EXPECT_NEAR (moved.speakers[0].y, 0.5f, 1e-6f);
    EXPECT_NEAR (moved.speakers[0].z, 0.7f, 1e-6f);
}

// Operations on whole slots carry name and speakers together, so checking both catches a call that
// moves just one of them.
TEST_F (SpeakersManagerTest, SlotOperations)
{
    m->exchangeSet (0, 4);
    EXPECT_EQ (m->getSpeakersSetName (0), juce::String ("Octophonic"));
    EXPECT_EQ (m->getNumSpeakersInSet (4), 1);
    // The same exchange again restores the order that the following moves rely on.
    m->exchangeSet (0, 4);

    m->moveSet (0, 3); // Mono to slot 3; the slots between move up
    const char* afterMove[] = { "Front Stereo", "Quadraphonic", "5 Channels", "Mono", "Octophonic" };
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ (m->getSpeakersSetName (k), juce::String (afterMove[k])) << k;
    EXPECT_EQ (m->getNumSpeakersInSet (3), 1);
    // Moving towards a lower slot shifts the ones between the other way, which makes this the
    // exact inverse of the move before.
    m->moveSet (3, 0);
    const char* back[] = { "Mono", "Front Stereo", "Quadraphonic", "5 Channels", "Octophonic" };
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ (m->getSpeakersSetName (k), juce::String (back[k])) << k;

    m->copySet (3, 20);
    EXPECT_EQ (m->getSpeakersSetName (20), juce::String ("5 Channels"));
    EXPECT_EQ (m->getNumSpeakersInSet (20), 5);

    m->setNumChannels (8);
    m->setSpeakersSet (2);
    // Takes the layout in use, here the quad selected a line earlier, and stores it under the
    // given name in slot 21.
    EXPECT_TRUE (m->saveCurrentSpeakersSet ("Saved quad", 21));
    EXPECT_EQ (m->getNumSpeakersInSet (21), 4);
    EXPECT_EQ (m->getSpeakersSetName (21), juce::String ("Saved quad"));

    // copy() takes the bank of another manager, not its layout in use or count.
    SpeakersManager other (2);
    other.initSetToDefault (0, 7);
    // Gives the other manager a channel count and a layout in use unlike the 8 channels and the
    // quad of m, so that copying either along with the bank would show below.
    other.setNumChannels (1);
    m->copy (&other);
    EXPECT_EQ (m->getSpeakersSetName (0), juce::String ("7 Channels"));
    // Slot 21 loses the quad saved above because the bank is replaced whole, not merged.
    EXPECT_EQ (m->getSpeakersSetName (21), juce::String ("empty"));
    EXPECT_EQ (m->getNumChannels(), 8);
    EXPECT_EQ (m->getCurrentIndex(), 2);
    EXPECT_EQ (m->readCurrent()->count, 4);
}

// Records from a saved state may hold anything, so storing one repairs it field by field instead
// of refusing it. A bad coordinate becomes the centre value 0.5, a bad weight becomes 1 and mute
// is cleared; sound values beside them are kept. Just a null record or a slot outside the bank is
// refused.
TEST_F (SpeakersManagerTest, StoredLayoutsAreCheckedAtTheBoundary)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    SpeakerSets stored = Marked (3, 0.25f);
    stored.speakers[0].x = nan;
    stored.speakers[1].y = inf;
    stored.speakers[0].weight = nan;
    stored.speakers[1].weight = -2.0f;
    stored.speakers[2].weight = 4.0f;
    stored.speakers[2].mute = 1.0f;
    std::memset (stored.speakers[2].name, 'A', sizeof stored.speakers[2].name); // no terminator
    std::strcpy (stored.speakers[1].name, "ok\xC3\xA9\xFF\x80 tail"); // bytes no UTF-8 has between valid text
    ASSERT_TRUE (m->setSpeakersSet (12, &stored, false));
    SpeakerSets got {};
    m->getSpeakersSet (12, &got);
    EXPECT_EQ (got.count, 3);
    EXPECT_EQ (got.speakers[0].x, 0.5f);
    EXPECT_EQ (got.speakers[1].y, 0.5f);
    EXPECT_EQ (got.speakers[0].weight, 1.0f);
    EXPECT_EQ (got.speakers[1].weight, 1.0f);
    // A large weight is legal: 4.0 stays, in contrast to the NaN and the negative value above.
    EXPECT_EQ (got.speakers[2].weight, 4.0f);
    EXPECT_EQ (got.speakers[2].mute, 0.0f);
    // The name field was filled to its last byte, so one character is given up for the terminator
    // and 31 remain.
    EXPECT_EQ (std::strlen (got.speakers[2].name), 31u);
    EXPECT_STREQ (got.speakers[1].name, "ok\xC3\xA9 tail");
    // What is kept goes through a layout document as it stands.
    ASSERT_TRUE (m->setXMLString (m->getXMLString (12), 14));
    SpeakerSets pasted {};
    m->getSpeakersSet (14, &pasted);
    EXPECT_STREQ (pasted.speakers[1].name, "ok\xC3\xA9 tail");

    // Counts from a state are cut to the speakers the record form holds.
    const struct
    {
        // A negative count becomes 0, a count too high becomes the capacity of the form: 64 in the
        // present one, 32 in the older one. So 40 is cut to 32 in the older form, while 12 fits
        // and stays.
        int count;
        bool oldForm;
        int kept;
    } counts[] = { { 64, false, 64 }, { 65, false, 64 }, { 1 << 30, false, 64 },
                   { -5, false, 0 },  { 40, true, 32 },  { 12, true, 12 } };
    for (const auto& c : counts)
    {
        SpeakerSets rec = Marked (0, 0.5f);
        rec.count = c.count;
        EXPECT_TRUE (m->setSpeakersSet (13, &rec, c.oldForm));
        EXPECT_EQ (m->getNumSpeakersInSet (13), c.kept) << c.count;
    }

    // The older form is 1796 bytes: speakers 32 to 63 keep what they held.
    m->initSetToDefault (14, 40);
    SpeakerSets before {};
    m->getSpeakersSet (14, &before);
    // The buffer is exactly as long as the older form: 4 bytes of count and 32 speakers of 56
    // bytes make 1796. Reading it as a full record would run past its end.
    std::vector<unsigned char> old (SpeakerSets::kOldFormSize);
    SpeakerSets small = Marked (2, 0.75f);
    std::memcpy (old.data(), &small, old.size());
    EXPECT_TRUE (m->setSpeakersSet (14, reinterpret_cast<const SpeakerSets*> (old.data()), true));
    m->getSpeakersSet (14, &got);
    EXPECT_EQ (got.count, 2);
    // Speaker 31 lies beyond the count of 2 and is stored all the same: the older form replaces
    // its 32 entries whatever the count.
    EXPECT_EQ (got.speakers[31].x, 0.75f);
    EXPECT_EQ (std::memcmp (&got.speakers[32], &before.speakers[32], 32 * sizeof (speakerPoint)), 0);

    EXPECT_FALSE (m->setSpeakersSet (14, nullptr, false));
    EXPECT_FALSE (m->setSpeakersSet (40, &small, false));
}

// Reading must be possible on an audio thread, where taking memory from the heap could block.
TEST_F (SpeakersManagerTest, ReadingTheLayoutInUseAllocatesNothing)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting is off under sanitizers";
    float sum = 0.0f;
    // Counting starts here, after the manager has been built, so its own set-up is left out of the
    // figure.
    AllocationCounter::Scope scope;
    for (int k = 0; k < 1000; ++k)
    {
        const auto current = m->readCurrent();
        sum += current->speakers[k % 2].x;
    }
    EXPECT_EQ (scope.count(), 0);
    EXPECT_GT (sum, 0.0f);
}

// Two layouts of unlike count and marker are selected in turn while another thread reads. A reader
// that met a copy in progress would find one layout's count with the other's marker, or two
// markers within one record.
TEST (SpeakersManagerConcurrency, AudioReaderNeverSeesAHalfCopiedLayout)
{
    SpeakersManager m (2);
    // With 64 channels neither layout is refused or cut to fit the outputs, so the counts stay 3
    // and 64.
    m.setNumChannels (64);
    m.putSpeakersSet (10, Marked (3, 0.1f));
    m.putSpeakersSet (11, Marked (64, 0.7f));
    // One of the two marked layouts must be in use before the reader starts; the one selected by
    // the channel count would be taken for a torn read.
    m.setCurrentSpeakersSet (11);
    std::atomic<bool> done { false };
    std::atomic<long> reads { 0 }, torn { 0 };

    std::thread reader (
        [&]
        {
            while (! done.load())
            {
                const auto current = m.readCurrent();
                const int count = current->count;
                const float marker = current->speakers[0].x;
                bool consistent = (count == 3 && marker == 0.1f) || (count == 64 && marker == 0.7f);
                // Goes through the 64 entries, not just the counted ones, so a mix in the tail of
                // the three-speaker layout is found too. The exact comparison holds because the
                // values are copied, not computed.
                for (const auto& sp : current->speakers)
                    consistent = consistent && sp.x == marker && sp.y == marker;
                if (! consistent)
                    torn.fetch_add (1);
                reads.fetch_add (1);
            }
        });
    // A second kind of reader, taking the layout through getCurrentSpeakersSet(), runs against the
    // same writes.
    std::thread spaceView (
        [&]
        {
            while (! done.load())
                (void) m.getCurrentSpeakersSet();
        });
    // The writer alternates between the two ways of selecting, so both are run against the
    // readers.
    for (int k = 0; k < 20000; ++k)
    {
        if (k % 2 == 0)
            m.setSpeakersSet (10);
        else
            m.setCurrentSpeakersSet (11);
    }
    // Waits until the reader has really run. Without it the writes could end before that thread is
    // first scheduled, and the test would pass with nothing checked.
    while (reads.load() < 1000)
        std::this_thread::yield();
    done = true;
    reader.join();
    spaceView.join();
    EXPECT_EQ (torn.load(), 0);
}

// Three writers each add 1 to both fields 5000 times, so the record must end at 15000. An update
// that read an old value and wrote over another thread's result would leave less, and one applied
// twice would leave more.
TEST (SpeakersManagerConcurrency, ConcurrentUpdatesAreNeverLost)
{
    // Updates raise both fields together, so a reader that finds them unequal has seen half an
    // update.
    struct Pair
    {
        long a, b;
    };
    PublishedRecord<Pair> record (Pair { 0, 0 });
    std::atomic<bool> done { false };
    std::atomic<long> torn { 0 };
    std::thread reader (
        [&]
        {
            while (! done.load())
            {
                const auto r = record.read();
                if (r->a != r->b)
                    torn.fetch_add (1);
            }
        });
    constexpr int kPerWriter = 5000;
    std::vector<std::thread> writers;
    for (int w = 0; w < 3; ++w)
        writers.emplace_back (
            [&]
            {
                for (int k = 0; k < kPerWriter; ++k)
                    record.update (
                        [] (Pair& p)
                        {
                            ++p.a;
                            ++p.b;
                        });
            });
    for (auto& t : writers)
        t.join();
    // Set after the writers have been joined, so the reader stays active as long as updates are
    // being made.
    done = true;
    reader.join();
    EXPECT_EQ (torn.load(), 0);
    EXPECT_EQ (record.snapshot().a, 3 * kPerWriter);
    EXPECT_EQ (record.snapshot().b, 3 * kPerWriter);
}
} // namespace olv
