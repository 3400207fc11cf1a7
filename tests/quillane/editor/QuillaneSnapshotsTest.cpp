#include "tests/quillane/editor/QuillaneEditorFixture.h"
#include "tests/support/Snapshots.h"

namespace olv
{
using P = QuillaneStereo::Param;

class QuillaneSnapshotsTest : public QuillaneEditorTest
{
};

namespace
{
// One repaint of the display as its 80 ms timer asks for it: the trail drifts.
void repaintDisplay (MyJuceQuillaneDisplay& display)
{
    juce::Image scratch (juce::Image::ARGB, display.getWidth(), display.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (scratch);
    display.paintEntireComponent (g, false);
}
} // namespace

// Pictures of what a user sees, in snapshots/quillane/ under the build folder:
// the whole editor with a trail from processed audio, running and frozen.
TEST_F (QuillaneSnapshotsTest, SnapshotsOfTheEditorWithATrailFromProcessedAudio)
{
    effect->setIndexedParameter (P::pBands, 3.0f / 9.0f); // 1024 bins
    effect->setIndexedParameter (P::pMix, 1.0f);
    effect->setParameterNotifyingHost (P::pAgitation, 1.0f);
    effect->setParameterNotifyingHost (P::pSpeedAgit, 0.9f);
    openEditor();
    tick();
    panel().SetControlHighliteInfo (P::pMix, 1, 1);

    for (const bool frozen : { false, true })
    {
        effect->setParameterNotifyingHost (P::pQuillane, frozen ? 1.0f : 0.0f);
        tick();
        for (const auto size : { juce::Point<int> (560, 420), juce::Point<int> (840, 630) })
        {
            editor->setSize (size.x, size.y);
            // Spectra at each tick and the display's repaints between them.
            for (int k = 0; k < 60; ++k)
            {
                process (2);
                editor->timerCallback();
                repaintDisplay (panel().getDisplay());
            }
            const auto name = juce::String ("QuillaneEditor_") + (frozen ? "frozen_" : "") + juce::String (size.x) +
                "x" + juce::String (size.y);
            const auto image = juce::ImageFileFormat::loadFrom (writeSnapshot (*editor, "quillane", name));
            EXPECT_EQ (image.getWidth(), size.x);
            EXPECT_TRUE (hasInk (image));

            // The display area holds the trail: not all black.
            const auto area = panel().getDisplay().getBounds();
            bool lit = false;
            for (int y = area.getY(); y < area.getBottom() && ! lit; y += 3)
                for (int x = area.getX(); x < area.getRight() && ! lit; x += 3)
                    lit = image.getPixelAt (x, y).getBrightness() > 0.1f;
            EXPECT_TRUE (lit) << name;
        }
    }
}
} // namespace olv
