/*
 * Checks undo and redo of parameter gestures, first through a whole effect and then on the history
 * class alone. A gesture runs from begin to end; if it changed a value, a record of each end is
 * kept, and undo puts back the begin values while redo puts back the end values. Gestures that
 * overlap form one step. The fixture listens as a host would, so the tests can also tell what is
 * announced outside from what is recorded inside.
 */
#include "tests/support/TestEffect.h"

#include "framework/UndoHistory.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace olv
{
namespace
{
// Counts the gestures the host hears, per parameter.
struct GestureListener : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int, float) override {}
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int i) override { ++begins[i]; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int i) override { ++ends[i]; }

    // Keyed by parameter index; operator[] gives 0 for a parameter that had no gesture.
    std::map<int, int> begins, ends;
};

// Indices into the effect's parameter table. config() gives 6 and 5 their special roles, and the
// other three act as ordinary undoable parameters.
constexpr int gain = 0, mix = 1, mode = 2, presetSelector = 6, superSlider = 5;

class UndoHistoryOnEffect : public ::testing::Test
{
protected:
    static TestEffect::Config config()
    {
        auto c = TestEffect::defaultConfig();
        c.presetSelectorIndex = presetSelector;
        c.superSliderIndex = superSlider;
        return c;
    }

    void SetUp() override { effect.juce::AudioProcessor::addListener (&host); }
    // host is declared after effect and so is destroyed first; removing it here keeps the effect
    // from holding a pointer to a dead listener.
    void TearDown() override { effect.juce::AudioProcessor::removeListener (&host); }

    // What an editor does around one user change.
    void gesture (int p, float from, float to)
    {
        // Set before the gesture begins, so that from is the value the begin records and the one
        // undo has to restore.
        effect.setParameterNotifyingHost (p, from);
        effect.beginParameterChangeGesture (p);
        effect.setParameterNotifyingHost (p, to);
        effect.endParameterChangeGesture (p);
    }

    float value (int p) { return effect.getIndexedParameter (p); }

    TestEffect effect { config() };
    GestureListener host;
};
} // namespace

TEST_F (UndoHistoryOnEffect, WalksTwoGesturesBackAndForth)
{
    EXPECT_FALSE (effect.canUndo());
    EXPECT_FALSE (effect.canRedo());

    gesture (gain, 0.2f, 0.5f);
    gesture (mix, 0.1f, 0.9f);
    EXPECT_TRUE (effect.canUndo());
    EXPECT_FALSE (effect.canRedo());

    struct Step
    {
        char op; // 'u' undo, 'r' redo
        bool result;
        float gainAfter, mixAfter;
        bool canUndo, canRedo;
    };

    // Starts from gain 0.5 and mix 0.9. The first undo takes mix back to 0.1, the second gain to
    // 0.2. The third finds nothing, returns false and must leave values and position alone, as the
    // redo after it shows by bringing back gain's 0.5. The last undo makes the same check after a
    // failed redo at the other end.
    const Step steps[] = {
        { 'u', true, 0.5f, 0.1f, true, true },   { 'u', true, 0.2f, 0.1f, false, true },
        { 'u', false, 0.2f, 0.1f, false, true }, { 'r', true, 0.5f, 0.1f, true, true },
        { 'r', true, 0.5f, 0.9f, true, false },  { 'r', false, 0.5f, 0.9f, true, false },
        { 'u', true, 0.5f, 0.1f, true, true },
    };

    for (size_t k = 0; k < std::size (steps); ++k)
    {
        SCOPED_TRACE ("step " + std::to_string (k));
        const auto& s = steps[k];
        EXPECT_EQ (s.op == 'u' ? effect.undo() : effect.redo(), s.result);
        EXPECT_FLOAT_EQ (value (gain), s.gainAfter);
        EXPECT_FLOAT_EQ (value (mix), s.mixAfter);
        EXPECT_EQ (effect.canUndo(), s.canUndo);
        EXPECT_EQ (effect.canRedo(), s.canRedo);
    }
}

TEST_F (UndoHistoryOnEffect, ANewGestureDropsWhatCouldBeRedone)
{
    gesture (gain, 0.2f, 0.5f);
    gesture (mix, 0.1f, 0.9f);
    ASSERT_TRUE (effect.undo());

    // The undone mix gesture is still redoable at this point. Recording mode cuts its two records
    // off before adding two new ones, so the total stays at 4 and not 6.
    gesture (mode, 0.0f, 1.0f);
    EXPECT_FALSE (effect.canRedo());
    EXPECT_FALSE (effect.redo());
    EXPECT_EQ (effect.getUndoHistory().getRecords().size(), 4u) << "gain's two records and mode's two";

    ASSERT_TRUE (effect.undo());
    EXPECT_FLOAT_EQ (value (mode), 0.0f);
    ASSERT_TRUE (effect.undo());
    EXPECT_FLOAT_EQ (value (gain), 0.2f);
    EXPECT_FLOAT_EQ (value (mix), 0.1f) << "mix keeps the value its undone gesture left";
}

TEST_F (UndoHistoryOnEffect, AGestureOnTwoParametersIsOneStep)
{
    effect.setParameterNotifyingHost (gain, 0.3f);
    effect.setParameterNotifyingHost (mix, 0.4f);
    effect.beginParameterChangeGesture (gain);
    effect.beginParameterChangeGesture (mix);
    effect.setParameterNotifyingHost (gain, 0.7f);
    effect.setParameterNotifyingHost (mix, 0.8f);
    // mix is still open here, so the step is not complete until the next line closes it. Undo then
    // has to move both parameters at once.
    effect.endParameterChangeGesture (gain);
    effect.endParameterChangeGesture (mix);

    ASSERT_TRUE (effect.undo());
    EXPECT_FLOAT_EQ (value (gain), 0.3f);
    EXPECT_FLOAT_EQ (value (mix), 0.4f);
    EXPECT_FALSE (effect.canUndo());

    ASSERT_TRUE (effect.redo());
    EXPECT_FLOAT_EQ (value (gain), 0.7f);
    EXPECT_FLOAT_EQ (value (mix), 0.8f);
    EXPECT_FALSE (effect.canRedo());
}

TEST_F (UndoHistoryOnEffect, PresetAndSuperSliderGesturesClearTheHistory)
{
    for (int clearing : { presetSelector, superSlider })
    {
        SCOPED_TRACE (clearing);
        gesture (gain, 0.2f, 0.5f);
        gesture (mix, 0.1f, 0.9f);
        // Leaves gain undoable and mix redoable, so the clearing gesture has something to drop in
        // both directions.
        ASSERT_TRUE (effect.undo());

        gesture (clearing, 0.0f, 0.5f);
        EXPECT_FALSE (effect.canUndo());
        EXPECT_FALSE (effect.canRedo());
        EXPECT_TRUE (effect.getUndoHistory().getRecords().empty());
        EXPECT_FALSE (effect.undo());
        EXPECT_FALSE (effect.redo());
    }
}

TEST_F (UndoHistoryOnEffect, GesturesReachTheHostAlwaysAndUndoIsOneGesture)
{
    TestEffect::Config c = config();
    // A second effect is needed because the fixture's one is built without an excluded parameter.
    c.noUndoIndex = mode;
    TestEffect excluded (c);
    GestureListener heard;
    excluded.juce::AudioProcessor::addListener (&heard);

    excluded.beginParameterChangeGesture (mode);
    excluded.setParameterNotifyingHost (mode, 1.0f);
    excluded.endParameterChangeGesture (mode);
    EXPECT_EQ (heard.begins[mode], 1);
    EXPECT_EQ (heard.ends[mode], 1);
    EXPECT_FALSE (excluded.canUndo()) << "noUndoRedo keeps its gestures out of the history";

    excluded.beginParameterChangeGesture (gain);
    excluded.setParameterNotifyingHost (gain, 0.25f);
    excluded.endParameterChangeGesture (gain);
    // Makes mix current without a gesture, so finding gain current after the undo shows that the
    // undo itself selected it.
    excluded.setParameterNotifyingHost (mix, 0.6f); // another parameter becomes current
    ASSERT_TRUE (excluded.undo());
    // One begin from the user's gesture and one from the undo.
    EXPECT_EQ (heard.begins[gain], 2) << "the undo is announced as a gesture";
    EXPECT_EQ (heard.ends[gain], 2);
    EXPECT_EQ (excluded.getCurrentParameter(), gain);
    EXPECT_EQ (excluded.getUndoHistory().getRecords().size(), 2u) << "undo records nothing";
    excluded.juce::AudioProcessor::removeListener (&heard);

    // Indices outside the table are ignored.
    effect.beginParameterChangeGesture (-1);
    effect.endParameterChangeGesture (99);
    EXPECT_TRUE (effect.getUndoHistory().getRecords().empty());
}

TEST_F (UndoHistoryOnEffect, AGestureThatChangesNothingRecordsNothingAndKeepsRedo)
{
    gesture (gain, 0.2f, 0.5f);
    ASSERT_TRUE (effect.undo());
    const auto records = effect.getUndoHistory().getRecords().size();
    // Forgets the begin and end heard from the gesture and from its undo, so that the click below
    // must count exactly 1.
    host.begins.clear();
    host.ends.clear();

    // A click on a control: begun and ended on the same value.
    effect.beginParameterChangeGesture (gain);
    effect.endParameterChangeGesture (gain);
    // A drag that comes back to where it began.
    const float mixBefore = value (mix);
    effect.beginParameterChangeGesture (mix);
    effect.setParameterNotifyingHost (mix, 0.9f);
    // Only the values at begin and end are compared, so passing through 0.9 on the way does not
    // count as a change.
    effect.setParameterNotifyingHost (mix, mixBefore);
    effect.endParameterChangeGesture (mix);

    EXPECT_EQ (host.begins[gain], 1) << "the host still hears every gesture";
    EXPECT_EQ (host.ends[gain], 1);
    EXPECT_EQ (effect.getUndoHistory().getRecords().size(), records);
    // Had either empty gesture been recorded, it would have cut off gain's undone step and this
    // would return false.
    ASSERT_TRUE (effect.redo());
    EXPECT_FLOAT_EQ (value (gain), 0.5f);
}

TEST (UndoHistory, OnlyGesturesThatChangeSomethingAreRecorded)
{
    // 'b' begin, 'e' end, 'c' clear (a preset gesture while a parameter is held).
    struct Call
    {
        char op;
        int parameter;
        float value;
    };
    struct Case
    {
        const char* name;
        std::vector<Call> calls;
        size_t records;
        int undoSteps;
    };
    // In the repeated begin, 0.6 must not replace 0.5 as the start, or the end at 0.6 would look
    // unchanged and leave 0 records. With two parameters open, 1 ending changed while 2 is still
    // held gives 4 records, even though 2 ends where it began. When 1 ends unchanged first, only 2
    // records are expected.
    const Case cases[] = {
        { "an end without its begin", { { 'e', 1, 0.7f } }, 0, 0 },
        { "an end after a clear forgot its begin", { { 'b', 1, 0.5f }, { 'c', 0, 0 }, { 'e', 1, 0.7f } }, 0, 0 },
        { "a second begin of an open gesture is ignored",
          { { 'b', 1, 0.5f }, { 'b', 1, 0.6f }, { 'e', 1, 0.6f } },
          2,
          1 },
        { "two parameters begun together, the first changed: one step for both",
          { { 'b', 1, 0.5f }, { 'b', 2, 0.1f }, { 'e', 1, 0.7f }, { 'e', 2, 0.1f } },
          4,
          1 },
        { "two parameters, only the second changed",
          { { 'b', 1, 0.5f }, { 'b', 2, 0.1f }, { 'e', 1, 0.5f }, { 'e', 2, 0.3f } },
          2,
          1 },
        { "two gestures one after the other",
          { { 'b', 1, 0.5f }, { 'e', 1, 0.6f }, { 'b', 1, 0.6f }, { 'e', 1, 0.8f } },
          4,
          2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        UndoHistory history;
        for (const auto& call : c.calls)
        {
            if (call.op == 'b')
                history.recordBegin (call.parameter, call.value);
            else if (call.op == 'e')
                history.recordEnd (call.parameter, call.value);
            else
                history.clear();
        }
        // Records and steps are checked apart, since 4 records can be one step (two overlapping
        // gestures) or two (one after the other).
        EXPECT_EQ (history.getRecords().size(), c.records);
        int steps = 0;
        // Undoes until nothing is left, which counts the steps. The callback ignores the records
        // it is handed, as there are no parameters here to set.
        while (history.undo ([] (const undoStruct&) {}))
            ++steps;
        EXPECT_EQ (steps, c.undoSteps);
    }
}
} // namespace olv
