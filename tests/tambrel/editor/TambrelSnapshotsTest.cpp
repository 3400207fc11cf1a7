/*
 * Writes pictures of the editor and of a separate tap view, and checks that they have ink. The
 * second test also follows a recalled preset through a saved state: recall, save, close, then load
 * the state into a new processor and read the preset line of its editor. Timer callbacks are
 * called by hand, since the panel shows a change only after a tick.
 */
#include "tests/support/Snapshots.h"
#include "tests/tambrel/editor/TambrelEditorFixture.h"

#include <OlvImages.h>

namespace olv
{
using P = Tambrel::Param;

class TambrelSnapshotsTest : public TambrelEditorTest
{
};

// Pictures of what a user sees, in snapshots/tambrel/ under the build folder.
TEST_F (TambrelSnapshotsTest, SnapshotsOfTheEditorAndTheTapView)
{
    openEditor();
    effect->setParameterNotifyingHost (P::pRandomAgit, 0.9f);
    effect->setParameterNotifyingHost (P::pAgitation, 1.0f);
    tick();
    editor->timerCallback(); // the taps
    panel().SetControlHighliteInfo (P::pMix, 1, 1);

    for (const auto size : { juce::Point<int> (550, 380), juce::Point<int> (800, 560) })
    {
        editor->setSize (size.x, size.y);
        const auto name = "TambrelEditor_" + juce::String (size.x) + "x" + juce::String (size.y);
        // Loaded back from the written file, so the size and ink checks cover what reached the
        // disk.
        const auto image = juce::ImageFileFormat::loadFrom (writeSnapshot (*editor, "tambrel", name));
        EXPECT_EQ (image.getWidth(), size.x);
        EXPECT_TRUE (hasInk (image));
    }

    MyDelayView view ("vumeter");
    view.setImage (juce::ImageCache::getFromMemory (OlvImages::fondtambrel_jpg, OlvImages::fondtambrel_jpgSize));
    // Read before the view has been given bounds, so this size does not come from the view.
    EXPECT_EQ (view.getWorkingImage().getBounds(), juce::Rectangle<int> (0, 0, 211, 46));
    float positions[8], amplitudes[8];
    for (int i = 0; i < 8; ++i)
    {
        // Positions run from 0.05 to 0.89 and amplitudes fall from 0.8 to 0.24, so the eight taps
        // are all distinct.
        positions[i] = 0.05f + 0.12f * (float) i;
        amplitudes[i] = 0.8f * (1.0f - 0.1f * (float) i);
    }
    view.setValues (positions, amplitudes, 8);
    for (const auto size : { juce::Point<int> (240, 35), juce::Point<int> (400, 60) })
    {
        view.setBounds (0, 0, size.x, size.y);
        const auto name = "MyDelayView_" + juce::String (size.x) + "x" + juce::String (size.y);
        EXPECT_TRUE (hasInk (juce::ImageFileFormat::loadFrom (writeSnapshot (view, "tambrel", name))));
    }
}
// A project saved after a recall from the strip and reopened: the new editor
// names the preset the saved one named.
TEST_F (TambrelSnapshotsTest, AReopenedEditorNamesThePresetLastRecalled)
{
    openEditor();
    tick();
    EXPECT_EQ (panel().getPresets().getTextLine().trim(), "") << "nothing recalled yet";
    // What a click on cell 4 asks for.
    effect->setParameterNotifyingHost (P::pPreset, 3.0f / 15.0f);
    effect->StopInterpolation();
    tick();
    // The recall value 3/15 is index 3 when counting from zero, and the text counts from one. An
    // assertion, because the comparison after reopening means nothing if the name is missing here.
    ASSERT_EQ (panel().getPresets().getTextLine(), "Load 4");
    writeSnapshot (*editor, "tambrel", "TambrelEditor_saved_after_Load_4");
    juce::MemoryBlock state;
    effect->getStateInformation (state);
    closeEditor();

    // A second processor, so the name can only arrive through the state block.
    auto reopened = MakeSpyTambrel();
    reopened->setStateInformation (state.getData(), (int) state.getSize());
    // The caller owns the editor it gets. A failed cast would leave null, which the next line
    // catches.
    std::unique_ptr<TambrelEditor> reopenedEditor (dynamic_cast<TambrelEditor*> (reopened->createEditorIfNeeded()));
    ASSERT_NE (reopenedEditor, nullptr);
    reopened->timerCallback();
    // Delivers the waiting change messages at once, without running a message loop.
    reopened->dispatchPendingMessages();
    EXPECT_EQ (reopenedEditor->getPanel().getPresets().getTextLine(), "Load 4");
    writeSnapshot (*reopenedEditor, "tambrel", "TambrelEditor_reopened_after_Load_4");
    // The editor goes before the processor it belongs to.
    reopenedEditor.reset();
}
} // namespace olv
