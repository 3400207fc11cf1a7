// The routing dialog as the main panel opens it: one at a time, deleted once it
// is done, gone with the editor, and heard by the processor's audio.
#include "nuvolet/editor/NuvoletDialogWindow.h"
#include "tests/nuvolet/editor/NuvoletEditorFixture.h"
#include "tests/nuvolet/editor/RoutingDialogDriver.h"

namespace olv
{
// Drives the routing dialog through synthetic mouse clicks on the panel's routing button and
// checks three outcomes: what the click opens, what ends the dialog, and what reaches the effect's
// IOConfig and its sound. The tests find the open dialog through the panel's getRoutingDialog,
// edit it by pressing cells, then confirm, cancel or destroy the editor. Since the dialog goes
// away through the message queue, its end after OK or Cancel is awaited by pumping messages until
// the panel reports null. The last test compares a render edited halfway with an untouched one,
// which works because both rigs start from the same seed and parameters.
class RoutingDialogPanelTest : public NuvoletEditorTest
{
};

namespace
{
constexpr int kRoutingButton = 31;

// Casting to a reference throws std::bad_cast if the child at this index is some other component,
// so a changed child order stops the test here instead of clicking the wrong thing.
juce::Button& routingButton (NuvoletComponent& panel)
{
    return dynamic_cast<juce::Button&> (*panel.getChild (kRoutingButton));
}

int modalCount()
{
    return juce::ModalComponentManager::getInstance()->getNumModalComponents();
}
} // namespace

TEST_F (RoutingDialogPanelTest, RoutingOpensAtThePressOnceAndTheDialogGoesWhenDone)
{
    auto& button = routingButton (panel());
    SyntheticMouse::press (button, 5.0f, 5.0f);
    // Read between press and release, because the dialog must already exist before the button
    // comes up; the release must then leave the same dialog in place.
    auto* dialog = panel().getRoutingDialog();
    ASSERT_NE (dialog, nullptr) << "opened at the press";
    SyntheticMouse::release (button, 5.0f, 5.0f);
    EXPECT_EQ (panel().getRoutingDialog(), dialog);
    EXPECT_EQ (dialog->getNumChannels (IOConfigComponent::inputSide), 2);
    EXPECT_EQ (dialog->getNumChannels (IOConfigComponent::outputSide), 4);
    ASSERT_NE (dialog->getWindow(), nullptr);
    EXPECT_TRUE (dialog->getWindow()->isCurrentlyModal());
    const auto centre = panel().localPointToGlobal (panel().getLocalBounds().getCentre());
    // One pixel of slack covers the integer rounding of the two centres when a width or height is
    // odd.
    EXPECT_LE (dialog->getWindow()->getBounds().getCentre().getDistanceFrom (centre), 1) << "centred on the panel";

    // A second click keeps the one dialog.
    const int windows = juce::Desktop::getInstance().getNumComponents();
    RoutingDialogDriver::click (button);
    EXPECT_EQ (panel().getRoutingDialog(), dialog);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windows);
    EXPECT_EQ (modalCount(), 1);

    // The edit that OK must keep: the cell (1, 0) on the output side makes outputMap[0] equal 1.
    RoutingDialogDriver::pressCell (*dialog, IOConfigComponent::outputSide, 1, 0);
    RoutingDialogDriver::click (dialog->getOKButton());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return panel().getRoutingDialog() == nullptr; }));
    EXPECT_EQ (modalCount(), 0);
    // The count was taken with the dialog open, so one fewer means that its window has left the
    // desktop.
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windows - 1);
    EXPECT_EQ (effect().getIOConfig().getMaps().outputMap[0], 1u);

    // The flag is not the panel's concern: Cancel deletes the dialog too, and
    // the dialog itself put the entries back.
    RoutingDialogDriver::click (button);
    // The earlier pointer refers to a deleted dialog by now and has to be fetched again.
    dialog = panel().getRoutingDialog();
    ASSERT_NE (dialog, nullptr);
    RoutingDialogDriver::pressCell (*dialog, IOConfigComponent::outputSide, 0, 0);
    // The press changes the effect's map at once, before any button is clicked. Cancel therefore
    // has something to undo: the entry goes from the confirmed 1 to 0 here and back to 1 below.
    EXPECT_EQ (effect().getIOConfig().getMaps().outputMap[0], 0u);
    RoutingDialogDriver::click (dialog->getCancelButton());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return panel().getRoutingDialog() == nullptr; }));
    EXPECT_EQ (effect().getIOConfig().getMaps().outputMap[0], 1u);
}

TEST_F (RoutingDialogPanelTest, ClosingTheEditorWithTheRoutingDialogOpenLeavesNothingAndAnswersNobody)
{
    // Taken with the editor open and no dialog yet, so an equal count after the editor's end shows
    // that neither the dialog nor its menu left a window behind.
    const int windows = juce::Desktop::getInstance().getNumComponents();
    RoutingDialogDriver::click (routingButton (panel()));
    auto* dialog = panel().getRoutingDialog();
    ASSERT_NE (dialog, nullptr);
    RoutingDialogDriver::pressCell (*dialog, IOConfigComponent::inputSide, 1, 0);
    ASSERT_NE (RoutingDialogDriver::openMenu (*dialog, IOConfigComponent::outputSide, dialogs), nullptr);
    // The menu just opened is the latest request. Its index is kept because the late answer has to
    // name it after the dialog is gone.
    const int menu = (int) dialogs.requests().size() - 1;
    // A copy taken after the edit, since the check below is that closing changes nothing further,
    // not that the edit is undone.
    const auto edited = effect().getIOConfig().getMaps();

    editor.reset();
    EXPECT_EQ (modalCount(), 0);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windows);
    EXPECT_TRUE (dialogs.request (menu).dismissed);

    // A late answer from the desktop, a "Reset" press that never reached anyone.
    dialogs.answerLate (menu, 7);
    // Gives callbacks still waiting in the message queue time to run, so that a late effect would
    // show in the maps read next.
    pumpMessagesFor (50);
    const auto after = effect().getIOConfig().getMaps();
    EXPECT_TRUE (std::equal (edited.inputMap, edited.inputMap + IOMaps::kSize, after.inputMap));
    EXPECT_TRUE (std::equal (edited.outputMap, edited.outputMap + IOMaps::kSize, after.outputMap))
        << "nothing applied: no menu choice, no Cancel write-back";
    // Ties the comparison to the real edit; two equal maps alone would also pass if the cell press
    // had done nothing.
    EXPECT_EQ (after.inputMap[0], 1u);
}

namespace
{
// Many grains over the four speakers, so that each output carries its own signal.
void playEverywhere (Nuvolet& fx)
{
    fx.setIndexedParameter (Nuvolet::pNumberOfGrains, 0.3f);
    fx.setIndexedParameter (Nuvolet::pDuration, 0.2f);
    fx.setIndexedParameter (Nuvolet::pDelay, 0.05f);
    fx.setIndexedParameter (Nuvolet::pSpread, 0.6f);
    fx.setIndexedParameter (Nuvolet::pRandomPosition, 0.8f);
}

// Renders blocks, stepping the grain manager before each, and appends them.
void renderInto (NuvoletRig& rig, juce::AudioBuffer<float>& all, int blocks)
{
    juce::AudioBuffer<float> buffer;
    for (int b = 0; b < blocks; ++b)
    {
        rig.effect->getGrainManager().checkVoices();
        rig.render (buffer, 512);
        const int start = all.getNumSamples();
        // The old samples must be kept while the buffer grows, as the new block is appended behind
        // them from the old length onwards.
        all.setSize (buffer.getNumChannels(), start + buffer.getNumSamples(), true, true, false);
        for (int c = 0; c < buffer.getNumChannels(); ++c)
            all.copyFrom (c, start, buffer, c, 0, buffer.getNumSamples());
    }
}

bool sameSamples (const juce::AudioBuffer<float>& a, int channelA, const juce::AudioBuffer<float>& b, int channelB,
                  int start, int length)
{
    // Exact equality without a tolerance: exchanging outputs must move samples, not recompute them
    // differently.
    return std::equal (a.getReadPointer (channelA, start), a.getReadPointer (channelA, start) + length,
                       b.getReadPointer (channelB, start));
}
} // namespace

TEST_F (RoutingDialogPanelTest, AnOutputExchangeConfirmedByOKSwapsTwoOutputsOfTheRender)
{
    constexpr int blocks = 40, half = blocks / 2, n = half * 512;
    // The same seeded render without the editor, as the reference. The test's own
    // rig is rebuilt after it, seeded alike.
    juce::AudioBuffer<float> reference (4, 0), edited (4, 0);
    // The editor is deleted before the rig that owns its effect, as an editor must not outlive its
    // processor.
    editor.reset();
    rig.reset();
    {
        NuvoletRig alone (2, 4);
        playEverywhere (*alone.effect);
        renderInto (alone, reference, blocks);
    }
    rig = std::make_unique<NuvoletRig> (2, 4);
    open();
    playEverywhere (effect());
    renderInto (*rig, edited, half);

    RoutingDialogDriver::click (routingButton (panel()));
    auto* dialog = panel().getRoutingDialog();
    ASSERT_NE (dialog, nullptr);
    RoutingDialogDriver::pressCell (*dialog, IOConfigComponent::outputSide, 1, 0); // host 0 carries speaker 1
    RoutingDialogDriver::click (dialog->getOKButton());
    ASSERT_TRUE (pumpMessagesUntil ([&] { return panel().getRoutingDialog() == nullptr; }));
    // Nothing was rendered while the dialog was open, so this half continues at block 20 and lines
    // up with the reference from sample n = 20 * 512 = 10240.
    renderInto (*rig, edited, half);

    for (int c = 0; c < 4; ++c)
    {
        // Silent outputs would match each other whatever the routing, so the second half must
        // carry sound.
        EXPECT_GT (reference.getMagnitude (c, n, n), 0.01f) << c;
        EXPECT_TRUE (sameSamples (edited, c, reference, c, 0, n)) << "before, output " << c;
    }
    // One cell press exchanges the pair: host output 0 now plays what output 1 would have, and
    // output 1 what output 0 would have, while 2 and 3 stay.
    EXPECT_TRUE (sameSamples (edited, 0, reference, 1, n, n));
    EXPECT_TRUE (sameSamples (edited, 1, reference, 0, n, n));
    EXPECT_TRUE (sameSamples (edited, 2, reference, 2, n, n));
    EXPECT_TRUE (sameSamples (edited, 3, reference, 3, n, n));
    EXPECT_FALSE (sameSamples (reference, 0, reference, 1, n, n)) << "the two outputs differ";
}
} // namespace olv
