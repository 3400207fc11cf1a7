// How the processor meets the host's channel counts: the buses it offers and
// the layouts that prepareToPlay chooses when a count changes.
#include "NuvoletTestRig.h"

#include <gtest/gtest.h>

#include <memory>

namespace olv
{
namespace
{
float SlotValue (int slot)
{
    return IndexPopupToFloat (slot, SpeakersManager::kNumSlots);
}

void SetBuses (Nuvolet& fx, int inputs, int outputs)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (inputs));
    layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (outputs));
    ASSERT_TRUE (fx.setBusesLayout (layout));
}

SpeakerSets LayoutOf (int count)
{
    SpeakerSets set {};
    set.count = count;
    for (int j = 0; j < count; ++j)
    {
        set.speakers[j].x = 0.2f + 0.1f * (float) j;
        set.speakers[j].y = 0.8f;
        set.speakers[j].weight = 1.0f;
    }
    return set;
}

// A user's layouts: slot 7 of two speakers for the outputs, slot 9 of one for
// the inputs, both theirs.
constexpr int kUserSpeakersSlot = 7;
constexpr int kUserSourcesSlot = 9;

// The state a project keeps: the outputs on speakersSlot, the inputs on the
// user's one-speaker layout.
juce::MemoryBlock SavedState (int speakersSlot)
{
    Nuvolet fx (2, 2, false);
    auto& bank = fx.getSpeakersManager();
    bank.putSpeakersSet (kUserSpeakersSlot, LayoutOf (2));
    bank.setSpeakersSetName (kUserSpeakersSlot, "Duo");
    bank.putSpeakersSet (kUserSourcesSlot, LayoutOf (1));
    bank.setSpeakersSetName (kUserSourcesSlot, "Solo");
    fx.setIndexedParameter (Nuvolet::pSpeakersLayout, SlotValue (speakersSlot));
    fx.setIndexedParameter (Nuvolet::pSourcesLayout, SlotValue (kUserSourcesSlot));
    juce::MemoryBlock state;
    fx.getStateInformation (state);
    return state;
}

TEST (NuvoletChannelCounts, ARestoredLayoutThatFitsOutlivesTheFirstPrepare)
{
    struct Case
    {
        const char* label;
        int restoredSpeakers; // -1: nothing restored
        int inputs, outputs;
        int speakersSlot, sourcesSlot;
    };
    const Case cases[] = {
        { "the user's pair on stereo", kUserSpeakersSlot, 2, 2, kUserSpeakersSlot, kUserSourcesSlot },
        { "the user's pair on quad", kUserSpeakersSlot, 2, 4, kUserSpeakersSlot, kUserSourcesSlot },
        { "the user's pair on five", kUserSpeakersSlot, 2, 5, kUserSpeakersSlot, kUserSourcesSlot },
        { "the user's pair on 5.1", kUserSpeakersSlot, 2, 6, kUserSpeakersSlot, kUserSourcesSlot },
        { "a mono input keeps the user's source", kUserSpeakersSlot, 1, 2, kUserSpeakersSlot, kUserSourcesSlot },
        // A restored layout that does not fit gives way to the best one.
        { "the user's pair on mono", kUserSpeakersSlot, 2, 1, 0, kUserSourcesSlot },
        { "quad on stereo", 2, 2, 2, 1, kUserSourcesSlot },
        // Nothing restored: the best layouts for the counts.
        { "nothing restored, stereo", -1, 1, 2, 1, 0 },
        { "nothing restored, quad", -1, 2, 4, 2, 1 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        Nuvolet fx (2, 2, false);
        SetBuses (fx, c.inputs, c.outputs);
        if (c.restoredSpeakers >= 0)
        {
            const juce::MemoryBlock state = SavedState (c.restoredSpeakers);
            fx.setStateInformation (state.getData(), (int) state.getSize());
        }
        fx.prepareToPlay (48000.0, 512);

        EXPECT_EQ (fx.getSpeakersManager().getCurrentIndex(), c.speakersSlot);
        EXPECT_EQ (fx.getSourcesManager().getCurrentSet(), c.sourcesSlot);
        EXPECT_FLOAT_EQ (fx.getIndexedParameter (Nuvolet::pSpeakersLayout), SlotValue (c.speakersSlot));
        EXPECT_FLOAT_EQ (fx.getIndexedParameter (Nuvolet::pSourcesLayout), SlotValue (c.sourcesSlot));
        // The program keeps the choice, so the next save does too.
        const NuvoletProgram& program = fx.getProgram (fx.getCurrentProgram());
        EXPECT_FLOAT_EQ (program.speakersLayout, SlotValue (c.speakersSlot));
        EXPECT_FLOAT_EQ (program.sourcesLayout, SlotValue (c.sourcesSlot));
    }
}

// Only the first prepare after a restore keeps the restored layouts whatever
// is forced: a later request for best layouts is honoured.
TEST (NuvoletChannelCounts, ARestoreCountsForTheNextPrepareOnly)
{
    Nuvolet fx (2, 2, false);
    const juce::MemoryBlock state = SavedState (kUserSpeakersSlot);
    fx.setStateInformation (state.getData(), (int) state.getSize());
    SetBuses (fx, 2, 4);
    fx.prepareToPlay (48000.0, 512);
    EXPECT_EQ (fx.getSpeakersManager().getCurrentIndex(), kUserSpeakersSlot);

    fx.forceInitInputOutput();
    SetBuses (fx, 2, 2);
    fx.prepareToPlay (48000.0, 512);
    EXPECT_EQ (fx.getSpeakersManager().getCurrentIndex(), 1);
}

// The host's code for the whole test, detected again afterwards.
struct ScopedHostType
{
    explicit ScopedHostType (int code) { MyEffect::setHostTypeForTesting (code); }
    ~ScopedHostType() { MyEffect::setHostTypeForTesting (-1); }
};

TEST (NuvoletChannelCounts, StudioOneIsOfferedASurroundInput)
{
    for (const int host : { 0, 22, 43, 44, 45 })
    {
        SCOPED_TRACE (host);
        ScopedHostType type (host);
        Nuvolet fx (2, 2, false);
        const auto input = fx.getBus (true, 0)->getCurrentLayout();
        EXPECT_EQ (input,
                   host == 44 ? juce::AudioChannelSet::canonicalChannelSet (6) : juce::AudioChannelSet::stereo());
        EXPECT_EQ (fx.getBus (false, 0)->getCurrentLayout(), juce::AudioChannelSet::canonicalChannelSet (6));
    }
}

// Hosts that want stereo layouts get the best layouts for two channels, on
// either side, whatever their buses say.
TEST (NuvoletChannelCounts, LiveDigitalPerformerAndReaperGetStereoLayouts)
{
    for (int host = 0; host <= 24; ++host)
    {
        SCOPED_TRACE (host);
        ScopedHostType type (host);
        const bool stereo = (host >= 1 && host <= 4) || host == 14 || host == 22;
        Nuvolet fx (2, 2, false);
        SetBuses (fx, 1, 4);
        fx.prepareToPlay (48000.0, 512);
        EXPECT_EQ (fx.getSpeakersManager().getCurrentIndex(), stereo ? 1 : 2); // Front Stereo, else quad
        EXPECT_EQ (fx.getSourcesManager().getCurrentSet(), stereo ? 1 : 0); // Front Stereo, else mono
    }
}

// Past the first prepare a side whose count changes keeps its layout while the
// layout still fits, and takes the best one when it had more speakers than the
// new count.
TEST (NuvoletChannelCounts, ALayoutTooLargeForTheNewCountGivesWayToTheBest)
{
    struct Case
    {
        const char* label;
        int speakersSlot, sourcesSlot; // chosen on 2 in, 6 out
        int inputs, outputs;
        int speakersAfter, sourcesAfter;
    };
    const Case cases[] = {
        { "quad to stereo", 2, 1, 2, 2, 1, 1 },
        { "front stereo to quad", 1, 1, 2, 4, 1, 1 },
        { "mono to five", 0, 1, 2, 5, 0, 1 },
        { "stereo sources to a mono input", 1, 1, 1, 6, 1, 0 },
        { "a mono source to a mono input", 3, 0, 1, 6, 3, 0 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.label);
        Nuvolet fx (2, 2, false);
        fx.prepareToPlay (48000.0, 512);
        fx.setIndexedParameter (Nuvolet::pSpeakersLayout, SlotValue (c.speakersSlot));
        fx.setIndexedParameter (Nuvolet::pSourcesLayout, SlotValue (c.sourcesSlot));
        ASSERT_EQ (fx.getSpeakersManager().getCurrentIndex(), c.speakersSlot);

        SetBuses (fx, c.inputs, c.outputs);
        fx.prepareToPlay (48000.0, 512);
        EXPECT_EQ (fx.getSpeakersManager().getCurrentIndex(), c.speakersAfter);
        EXPECT_FLOAT_EQ (fx.getIndexedParameter (Nuvolet::pSpeakersLayout), SlotValue (c.speakersAfter));
        EXPECT_EQ (fx.getSourcesManager().getCurrentSet(), c.sourcesAfter);
        EXPECT_FLOAT_EQ (fx.getIndexedParameter (Nuvolet::pSourcesLayout), SlotValue (c.sourcesAfter));
    }
}
} // namespace
} // namespace olv
