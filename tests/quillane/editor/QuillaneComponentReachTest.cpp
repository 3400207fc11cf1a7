#include "tests/quillane/editor/QuillaneEditorFixture.h"

#include "tests/support/ReachableControls.h"

#include <gmock/gmock.h>

namespace olv
{
// A click at the centre of what is visible of each enabled control reaches
// that control, at the natural size and at a larger one.
TEST_F (QuillaneEditorTest, EveryControlTakesAClickAtTheCentreOfItsVisiblePart)
{
    openEditor();
    for (const auto size : { juce::Point<int> (560, 420), juce::Point<int> (840, 630) })
    {
        SCOPED_TRACE (size.toString());
        editor->setSize (size.x, size.y);
        const auto targets = ReachableControls::interactiveControls (*editor);
        // The walk finds the controls: the value labels and the strip cells among them.
        const auto found = [&] (juce::Component& c)
        { return std::any_of (targets.begin(), targets.end(), [&] (auto& t) { return t.control == &c; }); };
        EXPECT_TRUE (found (panel().getLabel (QuillaneComponent::speedLabel)));
        EXPECT_TRUE (found (panel().getRunButton()));
        EXPECT_TRUE (found (panel().getDisplay()));
        EXPECT_TRUE (found (panel().getPresets()));
        EXPECT_THAT (ReachableControls::unreachable (targets), testing::IsEmpty());
    }
}
} // namespace olv
