/*
 * Renders the editor and its space view to image files at two sizes and checks that the pictures
 * are not blank. Sound is played first, because grains and levels appear in the pictures only
 * after blocks have been rendered. The order is to set the size, play and refresh, run the
 * editor's timerCallback by hand, then write the picture. A last test carries a saved state into a
 * second instance and compares the text of the preset strip.
 */
#include "tests/nuvolet/editor/NuvoletEditorFixture.h"
#include "tests/support/Snapshots.h"
#include "tests/support/SyntheticMouse.h"

namespace olv
{
class NuvoletEditorSnapshots : public NuvoletEditorTest
{
};

namespace
{
// Plays a while with many grains, so that grains and levels show.
void playGrains (NuvoletRig& rig)
{
    auto& fx = *rig.effect;
    fx.setParameterNotifyingHost (Nuvolet::pNumberOfGrains, 0.6f);
    fx.setParameterNotifyingHost (Nuvolet::pRandomPosition, 0.7f);
    fx.setParameterNotifyingHost (Nuvolet::pLeftRight, 0.4f);
    fx.setParameterNotifyingHost (Nuvolet::pBackFront, 0.6f);
    juce::AudioBuffer<float> buffer;
    // 120 blocks of 512 samples, 61440 in all. The rig runs no grain thread, so checkVoices is
    // called by hand before each block.
    for (int i = 0; i < 120; ++i)
    {
        fx.getGrainManager().checkVoices();
        rig.render (buffer, 512);
    }
}

void expectInk (const juce::File& file)
{
    // Read back from disk, so that the check covers the written file and not just the image in
    // memory.
    EXPECT_TRUE (hasInk (juce::ImageFileFormat::loadFrom (file))) << file.getFullPathName();
}
} // namespace

TEST_F (NuvoletEditorSnapshots, SnapshotsOfTheWholeEditorWithAQuadLayoutAndGrains)
{
    // The rig's four outputs should give a layout of four speakers; the pictures would show
    // something else otherwise.
    ASSERT_EQ (effect().getSpeakersManager().getCurrentSpeakersSet().count, 4);
    for (auto size : { juce::Point<int> (561, 600), juce::Point<int> (800, 900) })
    {
        editor->setSize (size.x, size.y);
        // The levels are peaks, read and reset by each picture: play before each.
        playGrains (*rig);
        refresh();
        editor->timerCallback();
        expectInk (writeSnapshot (*editor, "nuvolet", "editor_" + juce::String (size.x) + "x" + juce::String (size.y)));
    }
}

TEST_F (NuvoletEditorSnapshots, SnapshotsOfTheSpaceViewWithAmplitudesAndAnInfluence)
{
    auto& view = panel().getSpaceView();
    view.displayInfos = true;
    for (auto size : { juce::Point<int> (561, 600), juce::Point<int> (800, 900) })
    {
        editor->setSize (size.x, size.y);
        refresh();
        playGrains (*rig);
        view.displayGains = true;
        view.displayLevels = false;
        editor->timerCallback();
        const auto name = juce::String (view.getWidth()) + "x" + juce::String (view.getHeight());
        expectInk (writeSnapshot (view, "nuvolet", "space_amplitude_" + name));

        view.update (true, true);
        const auto& s = view.getLayout().speakers[0];
        // Speaker positions run from 0 to 1 with y upwards, pixels run downwards: a y of 0.75 lies
        // a quarter of the height below the top.
        SyntheticMouse::move (view, (float) view.getWidth() * s.x, (float) view.getHeight() * (1.0f - s.y));
        ASSERT_EQ (view.getHoveredSpeaker(), 0);
        expectInk (writeSnapshot (view, "nuvolet", "space_influence_" + name));
        SyntheticMouse::move (view, 1.0f, 1.0f);
    }
}
// The editor's preset strip, found as a user finds it: among the panel's controls.
static MyJucePresets* FindPresetStrip (juce::Component& c)
{
    // The component itself is tried first, then its children depth first. The result is null when
    // nothing below it is a strip.
    if (auto* strip = dynamic_cast<MyJucePresets*> (&c))
        return strip;
    for (auto* child : c.getChildren())
        if (auto* strip = FindPresetStrip (*child))
            return strip;
    return nullptr;
}

// A project saved after recalling preset 5 and reopened: the new editor names
// preset 5, as the saved one did.
TEST_F (NuvoletEditorSnapshots, AReopenedEditorNamesThePresetLastRecalled)
{
    // The sixteen presets are spread over 0 to 1 in steps of 1/15, so index 4 is the one shown as
    // 5.
    effect().setParameterNotifyingHost (Nuvolet::pPreset, 4.0f / 15.0f);
    effect().StopInterpolation();
    refresh();
    auto* strip = FindPresetStrip (panel());
    ASSERT_NE (strip, nullptr);
    ASSERT_EQ (strip->getTextLine(), "Load 5");
    juce::MemoryBlock state;
    effect().getStateInformation (state);
    editor.reset();

    NuvoletRig reopened (2, 4);
    // The second instance knows the preset from these bytes alone, as a reopened project would.
    reopened.effect->setStateInformation (state.getData(), (int) state.getSize());
    reopened.effect->setEditorFactory (&NuvoletEditor::create);
    std::unique_ptr<NuvoletEditor> reopenedEditor (
        dynamic_cast<NuvoletEditor*> (reopened.effect->createEditorIfNeeded()));
    ASSERT_NE (reopenedEditor, nullptr);
    reopenedEditor->getPanel().updateParametersFromFilter();
    auto* reopenedStrip = FindPresetStrip (reopenedEditor->getPanel());
    ASSERT_NE (reopenedStrip, nullptr);
    EXPECT_EQ (reopenedStrip->getTextLine(), "Load 5");
    writeSnapshot (*reopenedEditor, "nuvolet", "NuvoletEditor_reopened_after_Load_5");
    // The editor refers to its processor, so it has to go before the rig does.
    reopenedEditor.reset();
}
} // namespace olv
