/*
 * Drives a MyJuceLabel with synthetic mouse events, edits and snapshots, and checks what its owner
 * and its user get back. The fixture builds one 45 x 14 label per test and registers a listener
 * that copies the label's step code at each change message, so a gesture becomes a list of numbers
 * to compare. Events go in as press, drag and release in that order, and flush delivers whatever
 * is still pending. Sync mode changes the text colour only at the next paint, so those checks take
 * a snapshot first.
 */
#include "tests/widgets/KitStateSnapshots.h"
#include "tests/support/SyntheticMouse.h"
#include "tests/support/TestEffect.h"
#include "framework/MyArialFont.h"
#include "widgets/KitPalette.h"
#include "widgets/MyJuceLabel.h"

#include <gtest/gtest.h>

#include <vector>

namespace olv
{
namespace
{
namespace sm = SyntheticMouse;

// The codes the owner reads, one per change message it receives.
struct CodeLog : juce::ChangeListener
{
    std::vector<float> codes;
    void changeListenerCallback (juce::ChangeBroadcaster* source) override
    {
        // The message carries only its source, so the code is read from the label at delivery; two
        // messages merged into one would lose a code. The cast requires the source to be a
        // MyJuceLabel.
        codes.push_back (static_cast<MyJuceLabel*> (source)->stepCode);
    }
};

// A value label of the Nuvolet panel at 561 x 600: 45 x 14.
struct LabelTest : ::testing::Test
{
    // Declared before the label, so it is constructed earlier and destroyed later.
    TestEffect effect;
    MyJuceLabel label { "mixValue", "123" };
    CodeLog log;

    LabelTest()
    {
        // The live modifiers are state outside the fixture. Clearing them here and in the
        // destructor keeps a Shift from one test out of the next.
        sm::setLiveModifiers ({});
        label.setBounds (0, 0, 45, 14);
        label.addChangeListener (&log);
    }
    ~LabelTest() override { sm::setLiveModifiers ({}); }

    // Each event's message delivered before the next event, as a slow user's would be.
    void flush() { label.dispatchPendingMessages(); }
};

// One row of the gesture table. Y grows downwards, so a smaller y is a drag up. dragYs needs at
// least one value, because the release happens at its last one.
struct Gesture
{
    const char* name;
    bool syncAble;
    juce::ModifierKeys mods;
    float pressY;
    std::vector<float> dragYs;
    std::vector<float> codes;
};
} // namespace

// A press sends 2, a release -2, and a drag 1 (up) or -1 (down) once the mouse is more than 5 from
// a reference point, which then moves to the mouse. In the first row the press is at 7: 3 is 4
// away and silent, -1 is 8 away and steps, -5 is 4 from there and silent, -9 is 8 away and steps
// again.
TEST_F (LabelTest, StepCodesOfPressDragAndRelease)
{
    const Gesture gestures[] = {
        { "16 up in four moves of 4", false, sm::none, 7, { 3, -1, -5, -9 }, { 2, 1, 1, -2 } },
        { "exactly 5 sends nothing", false, sm::none, 7, { 2 }, { 2, -2 } },
        { "6 up is one step", false, sm::none, 7, { 1 }, { 2, 1, -2 } },
        { "6 down is one step down", false, sm::none, 7, { 13 }, { 2, -1, -2 } },
        { "12 up in one move is one step; the rest counts from there",
          false,
          sm::none,
          7,
          { -5, -9, -11 },
          { 2, 1, 1, -2 } },
        { "up then down", false, sm::none, 7, { -3, 7, 8 }, { 2, 1, -1, -2 } },
        { "Shift on a label that cannot sync is a plain press", false, sm::shift, 7, { -3 }, { 2, 1, -2 } },
        { "Shift on a sync-able label toggles; drag and release are ignored", true, sm::shift, 7, { -3, -13 }, { 0 } },
        { "a plain press on a sync-able label", true, sm::none, 7, { 17 }, { 2, -1, -2 } },
    };
    for (const auto& g : gestures)
    {
        SCOPED_TRACE (g.name);
        // One label serves all rows, so the plain press after the Shift row runs with sync mode
        // still on and must step as usual.
        label.syncAble = g.syncAble;
        log.codes.clear();
        sm::press (label, 10, g.pressY, g.mods);
        flush();
        for (float y : g.dragYs)
        {
            sm::drag (label, 10, y, g.mods);
            flush();
        }
        sm::release (label, 10, g.dragYs.back(), g.mods);
        flush();
        EXPECT_EQ (log.codes, g.codes);
    }
}

TEST_F (LabelTest, EveryCodeReachesTheOwnerInOrderBeforeTheMessageLoopTurns)
{
    // A quick click: the owner must see the begin before the end.
    sm::press (label, 10, 7);
    // No flush separates the events, so both codes arrive only if each is delivered as it is sent.
    // A merged asynchronous message would let the log read just the last stepCode.
    sm::release (label, 10, 7);
    EXPECT_EQ (log.codes, (std::vector<float> { 2, -2 }));

    log.codes.clear();
    sm::press (label, 10, 7);
    sm::drag (label, 10, -3);
    sm::release (label, 10, -3);
    EXPECT_EQ (log.codes, (std::vector<float> { 2, 1, -2 }));
    flush();
    EXPECT_EQ (log.codes.size(), 3u) << "nothing is left to deliver later";
}

TEST_F (LabelTest, AShiftClickSwitchesSyncModeItsColourAndDoubleClickEditing)
{
    label.syncAble = true;
    // The arguments are single click, double click and discard on focus loss. Sync mode has to
    // suspend the double click, and the second Shift click has to bring it back.
    label.setEditable (false, true, false);
    sm::click (label, 10, 7, sm::shift);
    EXPECT_TRUE (label.syncMode);
    EXPECT_FALSE (label.isEditableOnDoubleClick());
    EXPECT_FALSE (label.isEditableOnSingleClick());
    EXPECT_EQ (label.findColour (juce::Label::textColourId), KitPalette::normalColour); // until painted
    // Painting applies the colour, so the snapshot is taken for that effect and its image is
    // dropped.
    label.createComponentSnapshot (label.getLocalBounds());
    EXPECT_EQ (label.findColour (juce::Label::textColourId), KitPalette::synchroColour);

    sm::click (label, 10, 7, sm::shift);
    EXPECT_FALSE (label.syncMode);
    EXPECT_TRUE (label.isEditableOnDoubleClick());
    label.createComponentSnapshot (label.getLocalBounds());
    EXPECT_EQ (label.findColour (juce::Label::textColourId), KitPalette::normalColour);

    // Sync mode set by the owner on a label that cannot sync leaves the colour alone.
    label.syncAble = false;
    label.setSyncMode (true);
    label.setColour (juce::Label::textColourId, juce::Colours::orange);
    label.createComponentSnapshot (label.getLocalBounds());
    EXPECT_EQ (label.findColour (juce::Label::textColourId), juce::Colours::orange);
}

namespace
{
struct TextLog : juce::Label::Listener
{
    int changes = 0, hidden = 0;
    juce::Colour caretWhenHidden;
    void labelTextChanged (juce::Label*) override { ++changes; }
    void editorHidden (juce::Label*, juce::TextEditor& editor) override
    {
        ++hidden;
        // Taken during the callback, because the editor does not outlive its closing.
        caretWhenHidden = editor.findColour (juce::CaretComponent::caretColourId);
    }
};
} // namespace

TEST_F (LabelTest, SetTextWithTheCurrentTextDoesNothing)
{
    TextLog texts;
    label.addListener (&texts);
    // The label already holds "123", so nothing is announced. "12.5 %" is then set twice and
    // counts once, and "7" changes the text without a count because its flag is false.
    label.setText ("123", true);
    EXPECT_EQ (texts.changes, 0);
    label.setText ("12.5 %", true);
    label.setText ("12.5 %", true);
    EXPECT_EQ (texts.changes, 1);
    label.setText ("7", false);
    EXPECT_EQ (texts.changes, 1);
    EXPECT_EQ (label.getText(), "7");
    label.removeListener (&texts);
}

TEST_F (LabelTest, TheEditorTakesOnlyNumbersUnlessToldAndUsesTheLabelsOwnLook)
{
    struct Case
    {
        bool numericOnly;
        const char* typed;
        const char* kept;
    };
    // Unwanted characters are dropped one by one and the rest is kept: "1,5e3" loses the comma and
    // the e and leaves "153".
    const Case cases[] = { { true, "ab-12.5x", "-12.5" }, { true, "1,5e3", "153" }, { false, "Layout 1", "Layout 1" } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        label.numericOnly = c.numericOnly;
        label.showEditor();
        auto* editor = label.getCurrentTextEditor();
        ASSERT_NE (editor, nullptr);
        // The editor opens with the label's text, so it is emptied first. insertTextAtCaret then
        // passes the editor's input filter, as typing does.
        editor->setText ({}, false);
        editor->insertTextAtCaret (c.typed);
        EXPECT_EQ (editor->getText(), c.kept);
        EXPECT_EQ (editor->getLeftIndent(), 2);
        EXPECT_EQ (editor->getTopIndent(), 0);
        EXPECT_EQ (editor->findColour (juce::CaretComponent::caretColourId), juce::Colours::grey);
        EXPECT_EQ (editor->findColour (juce::TextEditor::textColourId), juce::Colours::white);
        // Discards the typed text, so the label's own text is the same for the next row.
        label.hideEditor (true);
    }
}

TEST_F (LabelTest, ALabelDeletedWhileEditingClosesItsEditorWhileTheEditorsLookStillLives)
{
    TextLog texts;
    auto doomed = std::make_unique<MyJuceLabel> ("doomed", "1");
    doomed->addListener (&texts);
    doomed->showEditor();
    ASSERT_NE (doomed->getCurrentTextEditor(), nullptr);
    // The listener asks for the caret colour while the label is being destroyed. Grey comes back
    // only if the editor is closed before the look that supplies it is gone, so the order of
    // teardown in the label matters.
    doomed.reset();
    EXPECT_EQ (texts.hidden, 1);
    EXPECT_EQ (texts.caretWhenHidden, juce::Colours::grey);
}

TEST_F (LabelTest, KitConventions)
{
    EXPECT_FALSE (label.getWantsKeyboardFocus());
    EXPECT_FALSE (label.keyPressed (juce::KeyPress ('a')));
    EXPECT_EQ (label.findColour (juce::Label::backgroundColourId), juce::Colours::black);
    EXPECT_EQ (label.findColour (juce::TextEditor::backgroundColourId), juce::Colour (0x00999999));
    EXPECT_EQ (label.getBorderSize(), juce::BorderSize<int> (1, 1, 1, 1));

    label.SetControlHighliteInfo (true, 1);
    short on = 0, colour = 0;
    ASSERT_TRUE (label.GetControlHighliteInfo (&on, &colour));
    EXPECT_EQ (colour, 1);
    const auto shot = label.createComponentSnapshot (label.getLocalBounds());
    // Colour 1 is the blue highlight. The points lie on the left edge and in the bottom right
    // corner of the 45 x 14 label.
    EXPECT_EQ (shot.getPixelAt (0, 7), juce::Colours::cornflowerblue);
    EXPECT_EQ (shot.getPixelAt (44, 13), juce::Colours::cornflowerblue);
}

TEST_F (LabelTest, PlainAndBoldKitTextDifferInInk)
{
    // Sums the red channel as a measure of ink; the black background adds nothing. With 1000 for
    // plain text, bold needs at least 1101 to pass.
    auto inkOf = [this] (bool bold)
    {
        label.setFont (MyArialFont::sShared.getArialFont (11.0f, bold));
        label.setText ("-12.5 dB", false);
        const auto shot = label.createComponentSnapshot (label.getLocalBounds());
        int ink = 0;
        for (int y = 0; y < shot.getHeight(); ++y)
            for (int x = 0; x < shot.getWidth(); ++x)
                ink += shot.getPixelAt (x, y).getRed();
        return ink;
    };
    EXPECT_GT (inkOf (true), inkOf (false) * 11 / 10);
}

namespace
{
struct LabelShot
{
    const char* name;
    int width, height;
    juce::Justification justification;
};
} // namespace

TEST_F (LabelTest, Snapshots)
{
    // Value labels of the Nuvolet panel at 561 x 600: a row's, the interpolation
    // time's and the agitation amplitude's.
    const LabelShot shots[] = { { "value", 45, 14, juce::Justification::centredBottom },
                                { "interpolation", 50, 14, juce::Justification::centredBottom },
                                { "agitationamplitude", 37, 14, juce::Justification::centred } };
    // The look an open editor makes the default.
    juce::LookAndFeel_V3 editorLook;
    // Size and font grow together: at scale 2 the 45 x 14 label is drawn at 90 x 28 with a font
    // height of 22.
    for (const auto& shot : shots)
        for (int scale : { 1, 2 })
        {
            MyJuceLabel l (shot.name, "-12.5 dB");
            l.setLookAndFeel (&editorLook);
            l.setFont (MyArialFont::sShared.getArialFont (11.0f * (float) scale, true));
            l.setJustificationType (shot.justification);
            l.setSize (shot.width * scale, shot.height * scale);
            const auto base = juce::String ("label_") + shot.name;
            writeStateSnapshots (l, base);
            // Set after the plain states are written, since sync mode stays on from here. Without
            // syncAble the paint would leave the text colour alone.
            l.syncAble = true;
            l.setSyncMode (true);
            l.setText ("1/4", false);
            writeSnapshot (l, "widgets", stateSnapshotName (l, base, "temposynced"));
            l.setLookAndFeel (nullptr);
        }
}

TEST_F (LabelTest, ALabelEditedOnASingleClickOpensItsEditorAtTheRelease)
{
    struct Case
    {
        const char* name;
        bool singleClick;
        bool dragged;
        bool opens;
    };
    // A press cannot yet tell a click from a drag, so the editor waits for the release. The
    // dragged row moves from 7 to 0, which is beyond the step distance of 5.
    const Case cases[] = {
        { "single-click editing, a click", true, false, true },
        { "single-click editing, a drag", true, true, false },
        { "double-click editing only, a click", false, false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        label.setEditable (c.singleClick, true, false);
        log.codes.clear();
        sm::press (label, 10, 7);
        if (c.dragged)
            sm::drag (label, 10, 0);
        sm::release (label, 10, c.dragged ? 0.0f : 7.0f);
        EXPECT_EQ (label.isBeingEdited(), c.opens);
        flush();
        // Calling back() on an empty vector is undefined, so the test stops here if nothing was
        // logged.
        ASSERT_FALSE (log.codes.empty());
        EXPECT_EQ (log.codes.back(), MyJuceLabel::endGesture) << "the gesture still ends";
        label.hideEditor (true);
    }
}
} // namespace olv
