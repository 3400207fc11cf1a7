/*
 * Checks control highlighting at two levels. ControlHighlight on its own keeps an on flag and a
 * colour index; the effect keeps such a pair for each parameter and forwards valid requests to its
 * open editor. A recording editor stands in for the real one, created by the effect through a
 * factory that also hands the test a raw pointer. That pointer is good only while the editor
 * lives, so each test tells the effect before deleting it.
 */
#include "tests/support/MessageLoop.h"
#include "tests/support/ParameterShapes.h"
#include "tests/support/TestEffect.h"

#include "widgets/ControlHighlight.h"
#include "widgets/MyEditor.h"

#include <gtest/gtest.h>

#include <vector>

namespace olv
{
TEST (KitControlHighlight, OnOffAndOutOfRangeIndices)
{
    ControlHighlight h;
    short on = -1, colour = -1;
    h.set (true, 2);
    ASSERT_TRUE (h.get (&on, &colour));
    EXPECT_EQ (on, 1);
    EXPECT_EQ (colour, 2);
    h.set (true, 7); // out of range: unchanged
    h.set (true, -1); // 65535 as unsigned: unchanged
    ASSERT_TRUE (h.get (&on, &colour));
    EXPECT_EQ (colour, 2);
    h.set (false, 1);
    ASSERT_TRUE (h.get (&on, &colour));
    EXPECT_EQ (on, 0);
    // Switching off reports colour 4, whatever colour was passed with it.
    EXPECT_EQ (colour, 4);
    h.setColour (juce::Colours::orange);
    // Marker values: with a free colour set there is no index to report, so get returns false and
    // must leave them alone.
    on = colour = 9;
    EXPECT_FALSE (h.get (&on, &colour));
    EXPECT_EQ (on, 9);
}

//==============================================================================
// The processor's highlight table and what it forwards to the kit's editor base

namespace
{
// Records what the effect forwards and counts refreshes. Its result of 7 differs from the 0 the
// effect gives without an editor, so the two cases can be told apart.
struct HighlightEditor : MyEditor
{
    explicit HighlightEditor (MyEffect* e)
        : MyEditor (e)
    {
        // JUCE expects an editor to have a size by the end of its constructor.
        setSize (100, 100);
    }
    void updateParametersFromFilter() override { ++updates; }
    int SetControlHighliteInfo (long index, short on, short colour) override
    {
        calls.push_back ({ (int) index, on, colour });
        return 7;
    }

    struct Call
    {
        int index;
        short on, colour;
    };
    std::vector<Call> calls;
    int updates = 0;
};
} // namespace

TEST (ControlHighlight, RequestsAreStoredPerParameterRangeCheckedAndForwarded)
{
    TestEffect::Config config = everyParameterShape();
    HighlightEditor* editor = nullptr;
    config.editorFactory = [&editor] (TestEffect& e) { return editor = new HighlightEditor (&e); };
    TestEffect effect (config);

    short on = -1, colour = -1;
    effect.getHighlightInfo (3, &on, &colour);
    EXPECT_EQ (on, 0);
    EXPECT_EQ (colour, 0) << "no table yet";

    // The result is 0, yet the request is stored, as the reads below show.
    EXPECT_EQ (effect.SetControlHighliteInfo (3, 1, 2), 0) << "no editor open";
    effect.getHighlightInfo (3, &on, &colour);
    EXPECT_EQ (on, 1);
    EXPECT_EQ (colour, 2);
    effect.getHighlightInfo (4, &on, &colour);
    EXPECT_EQ (on, 0) << "the table starts zeroed";
    EXPECT_EQ (colour, 0);

    std::unique_ptr<juce::AudioProcessorEditor> open (effect.createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (effect.SetControlHighliteInfo (5, 1, 3), 7) << "the editor's result";
    ASSERT_EQ (editor->calls.size(), 1u);
    EXPECT_EQ (editor->calls[0].index, 5);
    EXPECT_EQ (editor->calls[0].on, 1);
    EXPECT_EQ (editor->calls[0].colour, 3);

    // 8 is the first index past the end and -2147483648 the lowest 32-bit value. Reading such an
    // index gives 0 and 0, not what an earlier read left in the variables.
    for (long bad : { -1L, 8L, 1000000L, -2147483648L })
    {
        EXPECT_EQ (effect.SetControlHighliteInfo (bad, 1, 1), 0);
        effect.getHighlightInfo ((int) bad, &on, &colour);
        EXPECT_EQ (on, 0);
        EXPECT_EQ (colour, 0);
    }
    EXPECT_EQ (editor->calls.size(), 1u) << "out-of-range requests never reach the editor";

    effect.SetControlHighliteInfo (5, 0, 0);
    effect.getHighlightInfo (5, &on, &colour);
    EXPECT_EQ (on, 0);

    // Lets the effect forget the editor before it is destroyed, so no later request goes to a
    // deleted object.
    effect.editorBeingDeleted (open.get());
    open.reset();
}

TEST (ControlHighlight, OscIdentifyRaisesTheFlagAndRequestsOneEditorUpdate)
{
    TestEffect::Config config = everyParameterShape();
    HighlightEditor* editor = nullptr;
    config.editorFactory = [&editor] (TestEffect& e) { return editor = new HighlightEditor (&e); };
    TestEffect effect (config);
    std::unique_ptr<juce::AudioProcessorEditor> open (effect.createEditorIfNeeded());
    // Lets the refreshes caused by opening run out, so they are not taken for the one requested
    // below.
    pumpMessagesFor (120);
    const int before = editor->updates;

    EXPECT_FALSE (effect.getHighlightOSC());
    effect.setHighlightOSC (true);
    EXPECT_TRUE (effect.getHighlightOSC());
    // The refresh comes through the message loop and not inside the setter, so messages are pumped
    // until the count moves.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return editor->updates > before; }));

    effect.setHighlightOSC (false);
    EXPECT_FALSE (effect.getHighlightOSC());

    effect.editorBeingDeleted (open.get());
    open.reset();
}
} // namespace olv
