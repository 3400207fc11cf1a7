#include "tests/nuvolet/editor/NuvoletEditorFixture.h"
#include "tests/support/Snapshots.h"
#include "tests/support/SyntheticMouse.h"

namespace olv
{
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
    for (int i = 0; i < 120; ++i)
    {
        fx.getGrainManager().checkVoices();
        rig.render (buffer, 512);
    }
}

void expectInk (const juce::File& file)
{
    EXPECT_TRUE (hasInk (juce::ImageFileFormat::loadFrom (file))) << file.getFullPathName();
}
} // namespace

TEST_F (NuvoletEditorTest, SnapshotsOfTheWholeEditorWithAQuadLayoutAndGrains)
{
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

TEST_F (NuvoletEditorTest, SnapshotsOfTheSpaceViewWithAmplitudesAndAnInfluence)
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
        SyntheticMouse::move (view, (float) view.getWidth() * s.x, (float) view.getHeight() * (1.0f - s.y));
        ASSERT_EQ (view.getHoveredSpeaker(), 0);
        expectInk (writeSnapshot (view, "nuvolet", "space_influence_" + name));
        SyntheticMouse::move (view, 1.0f, 1.0f);
    }
}
} // namespace olv
