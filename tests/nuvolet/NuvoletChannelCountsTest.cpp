// How the processor meets the host's channel counts: the buses it offers and
// the layouts that prepareToPlay chooses when a count changes.
#include "NuvoletTestRig.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
float SlotValue (int slot) { return IndexPopupToFloat (slot, SpeakersManager::kNumSlots); }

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
} // namespace
