// The panel's "Edit Layout" button and the layout editor it owns: opening,
// the edited bank reaching the processor and its audio, and closing the editor
// while the dialog or one of its questions is open.
#include "nuvolet/editor/EditLayoutComponent.h"
#include "nuvolet/editor/LayoutListComponent.h"
#include "nuvolet/editor/NuvoletDialogWindow.h"
#include "tests/nuvolet/editor/NuvoletEditorFixture.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/SyntheticMouse.h"
#include "tests/nuvolet/EmptyLayoutFolders.h"

#include <array>

namespace olv
{
using P = Nuvolet;
using Kind = ScriptedDialogs::Kind;

namespace
{
// Clicks at 5, 5 inside the button through a synthetic press and release, so the handlers run as
// they would for a user instead of being called directly.
void clickButton (juce::Button& b)
{
    SyntheticMouse::click (b, 5.0f, 5.0f);
}

// Energy of each of the four outputs over a run of blocks.
std::array<double, 4> energies (NuvoletRig& rig, int blocks)
{
    // These are plain sums of squares, not averages, so they grow with the number of blocks.
    // Compare runs of equal length, or use share(), which divides the total out.
    std::array<double, 4> sums {};
    juce::AudioBuffer<float> buffer;
    for (int b = 0; b < blocks; ++b)
    {
        rig.effect->getGrainManager().checkVoices();
        rig.render (buffer, 512);
        for (int c = 0; c < 4; ++c)
            for (int t = 0; t < 512; ++t)
                sums[(size_t) c] += (double) buffer.getSample (c, t) * buffer.getSample (c, t);
    }
    return sums;
}

// One output's part of the total energy, independent of loudness: energies of 1, 1, 1 and 5 give
// 0.625 for the last output. Silence gives 0 instead of a division by zero.
double share (const std::array<double, 4>& e, int c)
{
    const double total = e[0] + e[1] + e[2] + e[3];
    return total > 0.0 ? e[(size_t) c] / total : 0.0;
}
} // namespace

// Hands a changed bank straight to the processor, with no dialog involved, and checks both the
// current layout and the parameter's changed flag.
TEST (NuvoletLayoutBank, TakingOverABankReappliesTheLayoutAndTellsTheEditor)
{
    NuvoletRig rig (2, 4);
    auto& fx = *rig.effect;
    const int active = FloatToIndexPopup (fx.getIndexedParameter (P::pSpeakersLayout), 32);
    SpeakersManager edited (2);
    // The copy comes first, so the edited bank differs from the processor's only in the two slots
    // altered below.
    edited.copy (&fx.getSpeakersManager());
    SpeakerSets layout {};
    edited.getSpeakersSet (active, &layout);
    layout.speakers[0].x = 0.123f;
    edited.putSpeakersSet (active, layout);
    edited.setSpeakersSetName (7, "seven");
    // The flag is cleared just before the takeover, so the check further down can only pass if
    // takeOverLayoutBank sets it again.
    fx.setParameterChanged (P::pSpeakersLayout, false);
    fx.takeOverLayoutBank (edited);
    // This reads the current set, not the slot: storing the new bank is not enough, the active
    // layout has to be applied from it again.
    EXPECT_FLOAT_EQ (fx.getSpeakersManager().getCurrentSpeakersSet().speakers[0].x, 0.123f);
    EXPECT_EQ (fx.getSpeakersManager().getCurrentIndex(), active);
    EXPECT_EQ (fx.getSpeakersManager().getSpeakersSetName (7), "seven");
    EXPECT_TRUE (fx.isParameterChanged (P::pSpeakersLayout));
    EXPECT_EQ (fx.getPanner().getNumSpeakers(), 4);
}

class LayoutEditorPanelTest : public NuvoletEditorTest
{
protected:
    // The base closes down first. The data folders are reset afterwards because they are set
    // through a static call, and a test here points them at a scratch folder that later tests must
    // not see.
    void TearDown() override
    {
        NuvoletEditorTest::TearDown();
        UseEmptyLayoutFolders();
    }
    // Returns whatever editor the panel holds after the click. With one already open that is the
    // same pointer, and null means that none was opened.
    EditLayoutComponent* openEditor()
    {
        clickButton (panel().getEditLayoutButton());
        return panel().getLayoutEditor();
    }
    // The slot the parameter asks for. It can differ from the bank's getCurrentIndex() when the
    // asked layout was refused, so the six-output test reads the bank instead.
    int activeSlot() { return FloatToIndexPopup (effect().getIndexedParameter (P::pSpeakersLayout), 32); }
    // The item texts of the panel's speaker-layout pop-up.
    juce::StringArray layoutMenu()
    {
        SyntheticMouse::click (child (32), 5.0f, 5.0f);
        auto* menu = dialogs.last (Kind::Menu);
        const auto texts = menu != nullptr ? menu->itemTexts() : juce::StringArray();
        // The texts are taken before the answer. Zero is JUCE's result for a dismissed menu, so
        // reading the names leaves the layout as it is.
        dialogs.answerMenu (0);
        return texts;
    }
};

TEST_F (LayoutEditorPanelTest, EditLayoutOpensOneEditorAndASecondClickBringsItForward)
{
    auto* first = openEditor();
    ASSERT_NE (first, nullptr);
    ASSERT_NE (first->getWindow(), nullptr);
    EXPECT_TRUE (first->getWindow()->isVisible());
    EXPECT_TRUE (first->getWindow()->isCurrentlyModal());
    EXPECT_EQ (first->getSelectedLayout(), activeSlot());
    EXPECT_EQ (first->getActiveLayout(), activeSlot());
    EXPECT_EQ (openEditor(), first);
    // A count of one shows that the second click did not stack another modal window on the first.
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 1);

    // The effect's own opener reaches the same button.
    effect().openLayoutEditor();
    pumpMessagesFor (30);
    EXPECT_EQ (panel().getLayoutEditor(), first);

    clickButton (first->getButton ("Cancel"));
    // Closing finishes in a later message, so the test waits for the panel to let go of its
    // editor. The pointer in first is not used after this.
    ASSERT_TRUE (pumpMessagesUntil ([this] { return panel().getLayoutEditor() == nullptr; }));
}

TEST_F (LayoutEditorPanelTest, CancelLeavesTheProcessorsBankAsItWas)
{
    const auto name = effect().getSpeakersManager().getSpeakersSetName (0);
    auto* editor = openEditor();
    ASSERT_NE (editor, nullptr);
    // The name goes into the dialog's working bank, a copy, so Cancel has nothing to undo in the
    // processor.
    editor->getWorkingBank().setSpeakersSetName (0, "Discarded");
    clickButton (editor->getButton ("Cancel"));
    ASSERT_TRUE (pumpMessagesUntil ([this] { return panel().getLayoutEditor() == nullptr; }));
    EXPECT_EQ (effect().getSpeakersManager().getSpeakersSetName (0), name);
}

TEST_F (LayoutEditorPanelTest, AfterOKTheProcessorPlaysTheEditedLayoutAndThePopupShowsTheNewNames)
{
    auto& fx = effect();
    fx.setNonRealtime (true);
    fx.setIndexedParameter (P::pNumberOfGrains, 0.3f);
    fx.setIndexedParameter (P::pDuration, 0.2f);
    fx.setIndexedParameter (P::pDelay, 0.05f);
    // With no random position and no spread, the sound stays at the place set below, and a change
    // in the energy shares can be put down to the layout.
    fx.setIndexedParameter (P::pRandomPosition, 0.0f);
    fx.setIndexedParameter (P::pSpread, 0.0f);
    // The sound sits in the front right corner, far from speaker 1's place.
    fx.setIndexedParameter (P::pLeftRight, 0.9f);
    fx.setIndexedParameter (P::pBackFront, 0.9f);
    const int active = activeSlot();
    const auto layoutBefore = fx.getSpeakersManager().getCurrentSpeakersSet();
    // The search below and energies() both count on exactly four speakers.
    ASSERT_EQ (layoutBefore.usedCount(), 4);

    // Which speaker is farthest from the sound: it is moved onto it.
    int moved = 0;
    float farthest = 0.0f;
    for (int i = 0; i < 4; ++i)
    {
        const auto& s = layoutBefore.speakers[i];
        // A speaker at 0.1, 0.1 would be about 1.13 away from the sound, one at 0.9, 0.9 would be
        // 0 away.
        const float d = std::hypot (s.x - 0.9f, s.y - 0.9f);
        if (d > farthest)
        {
            farthest = d;
            moved = i;
        }
    }
    // The first 20 blocks are thrown away so that the measured 40 start from settled sound.
    energies (*rig, 20);
    const auto before = energies (*rig, 40);

    auto* editor = openEditor();
    ASSERT_NE (editor, nullptr);
    ASSERT_EQ (editor->getSelectedLayout(), active);
    // The message the dialog listens for when a speaker is selected, with an index from zero. It
    // must come before the fields are filled, since they edit the selected speaker.
    editor->actionListenerCallback ("Selected " + juce::String (moved));
    // The field runs from -1 to 1 and the bank from 0 to 1, so 0.8 is stored as (0.8 + 1) / 2 =
    // 0.9, the sound's own position. Setting the text sends nothing, and the direct call then
    // applies it once.
    editor->getFirstField().setText ("0.8", juce::dontSendNotification);
    editor->labelTextChanged (&editor->getFirstField());
    editor->getSecondField().setText ("0.8", juce::dontSendNotification);
    editor->labelTextChanged (&editor->getSecondField());
    editor->getWorkingBank().setSpeakersSetName (5, "Renamed five");
    editor->getLayoutNameField().setText ("Edited quad", juce::dontSendNotification);
    editor->labelTextChanged (&editor->getLayoutNameField());

    // Nothing reaches the processor before OK.
    EXPECT_FLOAT_EQ (fx.getSpeakersManager().getCurrentSpeakersSet().speakers[moved].x, layoutBefore.speakers[moved].x);
    clickButton (editor->getButton ("OK"));
    ASSERT_TRUE (pumpMessagesUntil ([this] { return panel().getLayoutEditor() == nullptr; }));

    const auto now = fx.getSpeakersManager().getCurrentSpeakersSet();
    EXPECT_NEAR (now.speakers[moved].x, 0.9f, 1e-6);
    EXPECT_NEAR (now.speakers[moved].y, 0.9f, 1e-6);
    EXPECT_EQ (fx.getSpeakersManager().getSpeakersSetName (5), "Renamed five");

    // Grains begun under the old layout get 20 blocks to fade from the output before measuring
    // again.
    energies (*rig, 20);
    const auto after = energies (*rig, 40);
    // The moved speaker must gain at least 0.3 of the total: a share of 0.05 before has to end
    // above 0.35.
    EXPECT_GT (share (after, moved), share (before, moved) + 0.3)
        << share (before, moved) << " -> " << share (after, moved);

    const auto items = layoutMenu();
    ASSERT_EQ (items.size(), 32);
    EXPECT_EQ (items[5], "Renamed five");
    EXPECT_EQ (items[active], "Edited quad");
}

TEST_F (LayoutEditorPanelTest, AnActiveSlotThatNoLongerFitsIsRefusedAfterOK)
{
    auto& fx = effect();
    const int active = activeSlot();
    const auto layoutBefore = fx.getSpeakersManager().getCurrentSpeakersSet();
    auto* editor = openEditor();
    ASSERT_NE (editor, nullptr);
    // A paste may give the active slot any count.
    editor->getWorkingBank().initSetToDefault (active, 8);
    clickButton (editor->getButton ("OK"));
    ASSERT_TRUE (pumpMessagesUntil ([this] { return panel().getLayoutEditor() == nullptr; }));
    // The bank keeps the eight-speaker slot as edited, while the layout that was playing stays
    // current and the slot is marked as not available.
    EXPECT_EQ (fx.getSpeakersManager().getNumSpeakersInSet (active), 8);
    EXPECT_EQ (fx.getSpeakersManager().getCurrentSpeakersSet().usedCount(), layoutBefore.usedCount());
    EXPECT_FALSE (fx.getSpeakersManager().getActiveList()[(size_t) active]);
}

// Six outputs refuse the "Octophonic" a factory preset asks for, and "5 Channels"
// plays on: the dialog opens on that layout as the active one, and its edits play
// after OK.
TEST_F (LayoutEditorPanelTest, WithTheAskedLayoutRefusedTheDialogEditsTheOneThatPlays)
{
    reopenOn (2, 6);
    // The references are taken after reopenOn, so they belong to the processor now in use.
    auto& fx = effect();
    auto& speakers = fx.getSpeakersManager();
    const int playing = speakers.getCurrentIndex();
    ASSERT_EQ (speakers.getSpeakersSetName (playing), "5 Channels");
    fx.setParameterNotifyingHost (P::pSpeakersLayout, IndexPopupToFloat (4, 32)); // "Octophonic"
    // The request leaves the current index alone, so from here the asked slot and the playing one
    // differ.
    ASSERT_EQ (speakers.getCurrentIndex(), playing);

    auto* dialog = openEditor();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->getActiveLayout(), playing);
    EXPECT_EQ (dialog->getSelectedLayout(), playing);
    dialog->actionListenerCallback ("Selected 0");
    dialog->getFirstField().setText ("0.8", juce::dontSendNotification);
    dialog->labelTextChanged (&dialog->getFirstField());
    clickButton (dialog->getButton ("OK"));
    ASSERT_TRUE (pumpMessagesUntil ([this] { return panel().getLayoutEditor() == nullptr; }));

    EXPECT_EQ (speakers.getCurrentIndex(), playing);
    EXPECT_NEAR (speakers.getCurrentSpeakersSet().speakers[0].x, 0.9f, 1e-6);
    EXPECT_EQ (fx.getIndexedParameterText (P::pSpeakersLayout), "5 Channels");
}

TEST_F (LayoutEditorPanelTest, ClosingTheEditorWithTheDialogOpenAnswersNothing)
{
    auto* dialog = openEditor();
    ASSERT_NE (dialog, nullptr);
    const auto name = effect().getSpeakersManager().getSpeakersSetName (0);
    dialog->getWorkingBank().setSpeakersSetName (0, "never applied");
    // The plug-in editor goes while its dialog is still modal. The dialog pointer must not be used
    // from here on.
    editor.reset();
    // Gives any callback still queued by the dialog the time to run, so that a late change to the
    // bank would show below.
    pumpMessagesFor (50);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    EXPECT_EQ (effect().getSpeakersManager().getSpeakersSetName (0), name);
}

TEST_F (LayoutEditorPanelTest, ClosingTheEditorWithAQuestionPendingAndAnsweringLaterDoesNothing)
{
    ScratchFolder folder;
    // A default bank saved by mistake would land in this scratch folder, where the end of each
    // turn looks for it.
    SpeakersManager::setDataFolders (folder.file ("user"), folder.file ("common"));
    for (const char* pending : { "Load All", "Save as Default" })
    {
        SCOPED_TRACE (pending);
        // The previous turn destroyed the editor, so the second question needs a new one.
        if (editor == nullptr)
            open();
        auto* dialog = openEditor();
        ASSERT_NE (dialog, nullptr);
        const int active = dialog->getActiveLayout();
        const auto file = folder.file ("bank.ala");
        {
            SpeakersManager changed (2);
            changed.copy (&dialog->getWorkingBank());
            changed.initSetToDefault (active, 6); // the active slot's count changes: asked
            ASSERT_TRUE (changed.saveAllSpeakersSet (file));
        }
        clickButton (dialog->getButton (pending));
        // Load All asks for a file first, and its question only follows once the file is given.
        // Save as Default asks straight away.
        if (juce::String (pending) == "Load All")
        {
            ASSERT_TRUE (dialogs.answerFile (file));
        }
        // Takes the last question still waiting for an answer. Those answered in an earlier turn
        // are skipped, and -1 means that none was asked.
        int question = -1;
        for (int i = 0; i < (int) dialogs.requests().size(); ++i)
            if (dialogs.requests()[(size_t) i].kind == Kind::Question && dialogs.requests()[(size_t) i].pending())
                question = i;
        ASSERT_GE (question, 0);
        const auto countBefore = effect().getSpeakersManager().getNumSpeakersInSet (active);

        editor.reset();
        // The answer arrives when the dialog that asked is already gone, so its callback must
        // neither touch the dialog nor carry out the action.
        dialogs.answerLate (question, 0, true);
        pumpMessagesFor (30);
        // A bank loaded after all would show six speakers in this slot.
        EXPECT_EQ (effect().getSpeakersManager().getNumSpeakersInSet (active), countBefore);
        EXPECT_FALSE (folder.file ("user").getChildFile ("defaultUserLayout.ala").exists());
        EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
    }
}
} // namespace olv
