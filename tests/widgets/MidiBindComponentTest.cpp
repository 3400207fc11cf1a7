/*
 * Follows a MIDI binding through its whole life: learnt from the audio path, shown in the strip
 * and the binding window, edited through the table's menus, and removed. The effect owns the
 * binding records, and the strip and the table both work on them in place, so most checks read the
 * effect instead of the widgets. A touched parameter or an incoming message takes effect in the
 * strip at the rig's next tick, so the tests call tick between an event and its check. Questions
 * and menus go to ScriptedDialogs, which has to exist before the panel asks for one.
 */
#include "tests/support/MessageLoop.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SyntheticMouse.h"
#include "tests/widgets/PanelTestSupport.h"

#include "widgets/MidiBindComponent.h"
#include "widgets/MidiView.h"
#include "widgets/MidiViewComponent.h"

#include <gtest/gtest.h>

namespace olv
{
namespace
{
using Rig = PanelRig<MidiBindComponent>;
using Kind = ScriptedDialogs::Kind;

// Plays the host's part with one silent stereo block of 64 samples that carries the message at its
// first sample. It returns with the message delivered to the effect, but the binding is written
// only at the next tick.
void sendMidi (MyEffect& effect, const juce::MidiMessage& message)
{
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    midi.addEvent (message, 0);
    effect.processBlock (buffer, midi);
}

// A momentary button pressed and released: what a user's click gives.
void clickButton (juce::Button& button)
{
    SyntheticMouse::press (button, 2.0f, 2.0f);
    SyntheticMouse::release (button, 2.0f, 2.0f);
}

// Placed away from the origin, so the check on the bounds also shows that openIn takes over the
// position and not just the size.
const juce::Rectangle<int> learnArea { 100, 200, MidiBindComponent::defaultWidth, MidiBindComponent::defaultHeight };

// A click in the middle of a table cell, which JUCE's table hands to the view.
void clickCell (MidiViewComponent& view, int row, int column)
{
    auto& table = view.getTable();
    // The true asks for the cell relative to the table's own top left corner, which is where the
    // click is measured from.
    const auto middle = table.getCellPosition (column, row, true).getCentre().toFloat();
    SyntheticMouse::click (table, middle.x, middle.y);
}
} // namespace

TEST (MidiBindComponent, LearnsAControlChangeFromTheAudioPathAtTheNextTick)
{
    ScriptedDialogs dialogs;
    Rig rig;
    auto& panel = rig.panel();
    EXPECT_EQ (panel.getMessageLabel().getText(), "Gain");
    EXPECT_FALSE (panel.isVisible());

    panel.openIn (learnArea);
    EXPECT_TRUE (panel.isVisible());
    EXPECT_EQ (panel.getBounds(), learnArea);
    EXPECT_TRUE (rig.effect.isMidiBind());

    // The user touches "Mix", then moves controller 74 on channel 3.
    rig.effect.setParameterNotifyingHost (1, 0.25f);
    // The tick is what makes the touched parameter the strip's current one; the message that
    // follows will be bound to it.
    rig.tick();
    EXPECT_EQ (panel.getParameterLabel().getText(), "Mix");
    EXPECT_EQ (panel.getMessageLabel().getText(), "") << "Mix is not bound yet";

    sendMidi (rig.effect, juce::MidiMessage::controllerEvent (3, 74, 127));
    EXPECT_EQ (rig.effect.getMidiBinding (1)->type, (uint32_t) MidiBinding::none) << "nothing before the tick";

    rig.tick();
    // A copy, so the checks below all look at the record as this tick left it.
    const auto learnt = *rig.effect.getMidiBinding (1);
    EXPECT_EQ (learnt.type, (uint32_t) MidiBinding::controlChange);
    EXPECT_EQ (learnt.channel, 3u);
    EXPECT_EQ (learnt.number, 74u);
    // The note an unbound record starts with: learning a controller writes the type, channel and
    // number and leaves the note alone.
    EXPECT_EQ (learnt.note, 60u);
    // The learnt message also moves the parameter, from 0.25 to the top, as 127 is the highest
    // controller value.
    EXPECT_FLOAT_EQ (rig.effect.getIndexedParameter (1), 1.0f);
    EXPECT_EQ (panel.getParameterLabel().getText(), "Mix");
    EXPECT_EQ (panel.getMessageLabel().getText(), "3 : CC 74");

    // The snapshots need a visible editor, with the panel moved from (100, 200) to its corner so
    // that it lies wholly inside.
    rig.editor->setVisible (true);
    rig.editor->setBounds (0, 0, 561, 600);
    panel.setTopLeftPosition (0, 0);
    writeScaledSnapshot (panel, "MidiBindComponent-learnt-274x50", 1.0f);
    writeScaledSnapshot (panel, "MidiBindComponent-learnt-548x100", 2.0f);

    // "View": the strip goes, learn goes off, the window opens and nothing waits.
    clickButton (panel.getViewButton());
    EXPECT_FALSE (panel.isVisible());
    EXPECT_FALSE (rig.effect.isMidiBind());
    ASSERT_NE (panel.getMidiView(), nullptr);
    // Valid only until the strip deletes the window at the end of this test, so nothing may use it
    // after that wait.
    auto& view = *panel.getMidiView();
    EXPECT_EQ (view.getName(), "MIDI Binding");
    EXPECT_EQ (view.getWidth(), MidiView::defaultWidth);
    EXPECT_EQ (view.getHeight(), MidiView::defaultHeight);
    EXPECT_TRUE (view.isCurrentlyModal());
    EXPECT_TRUE (view.isOnDesktop());

    auto& table = view.getTableComponent();
    // One row for each parameter, bound or not, so a row's index is also its parameter's index.
    EXPECT_EQ (table.getNumRows(), rig.effect.getMyNumParameters());
    EXPECT_EQ (table.getCellText (1, MidiViewComponent::parameterColumn), "Mix");
    EXPECT_EQ (table.getCellText (1, MidiViewComponent::channelColumn), "3");
    EXPECT_EQ (table.getCellText (1, MidiViewComponent::typeColumn), "Control Change");
    EXPECT_EQ (table.getCellText (1, MidiViewComponent::numberColumn), "74");
    // An unbound record still holds a channel and a number, but the table shows dashes as long as
    // its type is none.
    EXPECT_EQ (table.getCellText (0, MidiViewComponent::channelColumn), "-");
    EXPECT_EQ (table.getCellText (0, MidiViewComponent::typeColumn), "-");
    EXPECT_EQ (table.getCellText (0, MidiViewComponent::numberColumn), "-");

    writeScaledSnapshot (view, "MidiView-418x600", 1.0f);
    writeScaledSnapshot (view, "MidiView-836x1200", 2.0f);

    // Its close button ends the modal state; the strip then deletes the window.
    view.closeButtonPressed();
    // Deletion waits for the modal callback, which arrives as a message, so the window is still
    // there when closeButtonPressed returns.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return panel.getMidiView() == nullptr; }));
    // A modal component left behind would block the input of the tests that follow.
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
}

TEST (MidiBindComponent, UnBindAndTheLabelsOutsideLearnMode)
{
    ScriptedDialogs dialogs;
    Rig rig;
    auto& panel = rig.panel();
    *rig.effect.getMidiBinding (2) = { MidiBinding::controlChange, 1, 7, 60, 0 };

    panel.openIn (learnArea);
    // Opening the strip does not choose a parameter, so the button has nothing to act on until one
    // is touched.
    clickButton (panel.getUnBindButton());
    EXPECT_EQ (rig.effect.getMidiBinding (2)->type, (uint32_t) MidiBinding::controlChange)
        << "no current parameter: nothing to unbind";

    rig.effect.setParameterNotifyingHost (2, 0.5f);
    rig.tick();
    // Controller 7 appears by its name, where controller 74 in the test above appears as "CC 74".
    EXPECT_EQ (panel.getMessageLabel().getText(), "1 : Main Volume");

    clickButton (panel.getUnBindButton());
    EXPECT_EQ (rig.effect.getMidiBinding (2)->type, (uint32_t) MidiBinding::none);
    // Unbinding clears the type alone; the number stays in the record and would show again if the
    // type were set back.
    EXPECT_EQ (rig.effect.getMidiBinding (2)->number, 7u);

    // "Close" hides the strip and ends learn mode; the labels keep their texts.
    rig.tick();
    clickButton (panel.getCloseButton());
    EXPECT_FALSE (panel.isVisible());
    EXPECT_FALSE (rig.effect.isMidiBind());
    rig.effect.setParameterNotifyingHost (0, 0.5f);
    rig.tick();
    // Parameter 0 was touched and a tick has passed, yet the label still names parameter 2: the
    // strip follows touched parameters in learn mode only.
    EXPECT_EQ (panel.getParameterLabel().getText(), "Mode");

    panel.clearDisplay();
    EXPECT_EQ (panel.getParameterLabel().getText(), "");
    EXPECT_EQ (panel.getMessageLabel().getText(), "");
    // Unbinding one parameter and closing the strip take effect without asking, unlike Reset All.
    EXPECT_EQ (dialogs.requests().size(), 0u);
}

TEST (MidiBindComponent, ResetAllAsksOncePerPressAndOnlyOKResets)
{
    ScriptedDialogs dialogs;
    Rig rig;
    auto& panel = rig.panel();
    *rig.effect.getMidiBinding (0) = { MidiBinding::controlChange, 2, 11, 60, 0 };
    *rig.effect.getMidiBinding (3) = { MidiBinding::key, 5, 1, 64, 0 };
    panel.openIn (learnArea);

    struct Case
    {
        bool ok;
        uint32_t typeAfter;
    };
    // Cancel has to come first, because the answer OK clears the bindings that Cancel must be seen
    // to leave alone.
    for (const auto& c : { Case { false, MidiBinding::controlChange }, Case { true, MidiBinding::none } })
    {
        SCOPED_TRACE (c.ok ? "OK" : "Cancel");
        // Requests already answered are still counted, so the test looks for one more than before
        // instead of for exactly one.
        const auto before = dialogs.count (Kind::Question);
        clickButton (panel.getResetAllButton());
        ASSERT_EQ (dialogs.count (Kind::Question), before + 1) << "one question per press";
        const auto* question = dialogs.last (Kind::Question);
        EXPECT_EQ (question->title, "Reset All MIDI Bindings");
        EXPECT_EQ (question->message, "Press 'OK' to reset all MIDI Bindings");
        EXPECT_EQ (rig.effect.getMidiBinding (0)->type, (uint32_t) MidiBinding::controlChange)
            << "nothing before the answer";

        ASSERT_TRUE (dialogs.answerQuestion (c.ok));
        EXPECT_EQ (rig.effect.getMidiBinding (0)->type, c.typeAfter);
        // A key binding beside a controller binding shows that the reset does not depend on the
        // type.
        EXPECT_EQ (rig.effect.getMidiBinding (3)->type,
                   c.ok ? (uint32_t) MidiBinding::none : (uint32_t) MidiBinding::key);
        // The other fields stay.
        EXPECT_EQ (rig.effect.getMidiBinding (0)->channel, 2u);
        EXPECT_EQ (rig.effect.getMidiBinding (3)->note, 64u);
    }
    EXPECT_TRUE (panel.isVisible()) << "Reset All leaves the strip open";
}

namespace
{
// One click on a cell of the table and what has to follow. Columns 1 to 4 are parameter, channel,
// type and number. The fields after offersMenu, including the expected record, are read only when
// a menu is offered.
struct ColumnMenuCase
{
    const char* name;
    MidiBinding before;
    int column;
    bool offersMenu;
    juce::StringArray firstItems; // the first texts offered
    juce::String ticked; // empty: none
    // An item ID, not a value: number 9 is expected as 10. It is 0 where no item has to be
    // scrolled into view, as in the short type menu.
    int mustBeVisible;
    juce::String pick; // the item chosen; empty: dismissed
    int pickedId;
    MidiBinding after;
};
} // namespace

TEST (MidiViewComponent, ColumnMenusOfferValuesWithIdsOfValuePlusOneAndWriteTheRecordInPlace)
{
    using B = MidiBinding;
    const B unbound = MidiBindingTable::initialRecord; // {0, 1, 1, 60}
    // Records read type, channel, number, note. The number column edits whichever field the type
    // uses: for a controller the number, for a key the note, so "key 0" turns note 72 into 0 and
    // keeps the number 9. Values 0, 127 and channel 16 test the ends of the ranges. Choosing a
    // type changes nothing else, which is why an unbound record turned into a key gets the note 60
    // it already held.
    const ColumnMenuCase cases[] = {
        { "controller 0",
          { B::controlChange, 4, 9, 60, 0 },
          4,
          true,
          { "0", "1", "2" },
          "9",
          10,
          "0",
          1,
          { B::controlChange, 4, 0, 60, 0 } },
        { "key 0", { B::key, 4, 9, 72, 0 }, 4, true, { "0", "1", "2" }, "72", 73, "0", 1, { B::key, 4, 9, 0, 0 } },
        { "key 127", { B::key, 4, 9, 72, 0 }, 4, true, { "0" }, "72", 73, "127", 128, { B::key, 4, 9, 127, 0 } },
        { "pitch wheel: no number",
          { B::pitchWheel, 4, 0, 60, 0 },
          4,
          false,
          {},
          {},
          0,
          {},
          0,
          { B::pitchWheel, 4, 0, 60, 0 } },
        { "program change: no number",
          { B::programChange, 4, 0, 60, 0 },
          4,
          false,
          {},
          {},
          0,
          {},
          0,
          { B::programChange, 4, 0, 60, 0 } },
        { "unbound: no number", unbound, 4, false, {}, {}, 0, {}, 0, unbound },
        { "Keyboard on an unbound parameter",
          unbound,
          3,
          true,
          { "No Controler", "Control Change", "Keyboard", "Pitch Wheel", "Program Change" },
          "No Controler",
          0,
          "Keyboard",
          3,
          { B::key, 1, 1, 60, 0 } },
        { "No Controler keeps the fields",
          { B::key, 4, 9, 72, 0 },
          3,
          true,
          { "No Controler" },
          "Keyboard",
          0,
          "No Controler",
          1,
          { B::none, 4, 9, 72, 0 } },
        { "channel 16",
          { B::controlChange, 4, 9, 60, 0 },
          2,
          true,
          { "1", "2", "3" },
          "4",
          5,
          "16",
          17,
          { B::controlChange, 16, 9, 60, 0 } },
        { "channel of an unbound record", unbound, 2, true, { "1" }, {}, 0, "1", 2, unbound },
        { "dismissed",
          { B::controlChange, 4, 9, 60, 0 },
          2,
          true,
          { "1" },
          "4",
          5,
          {},
          0,
          { B::controlChange, 4, 9, 60, 0 } },
        { "parameter column: no menu",
          { B::controlChange, 4, 9, 60, 0 },
          1,
          false,
          {},
          {},
          0,
          {},
          0,
          { B::controlChange, 4, 9, 60, 0 } },
    };

    // Shared by the cases, which is harmless because each one overwrites record 2 before its
    // click.
    TestEffect effect;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        // Fresh for each case, so the counts start at zero, and declared before the table so that
        // it outlives the table's menus.
        ScriptedDialogs dialogs;
        MidiViewComponent table (&effect);
        // Large enough to give the clicked row and all four columns a place on screen.
        table.setSize (420, 200);
        *effect.getMidiBinding (2) = c.before;

        clickCell (table, 2, c.column);
        if (! c.offersMenu)
        {
            EXPECT_EQ (dialogs.count (Kind::Menu), 0);
            continue;
        }

        auto* menu = dialogs.last (Kind::Menu);
        ASSERT_NE (menu, nullptr);
        const auto texts = menu->itemTexts();
        // Compares the start of the list only; the count and the loop over the IDs cover the rest.
        for (int i = 0; i < c.firstItems.size(); ++i)
            EXPECT_EQ (texts[i], c.firstItems[i]);
        // Numbers and notes run from 0 to 127, there are five types, and channels run from 1 to
        // 16.
        const int expectedCount = c.column == 4 ? 128 : c.column == 3 ? 5 : 16;
        EXPECT_EQ (texts.size(), expectedCount);
        for (const auto& item : menu->items)
        {
            // Every item's ID is its value plus 1; the value is the text's number.
            const int value = c.column == 3 ? (int) juce::StringArray ({ "No Controler", "Control Change", "Keyboard",
                                                                         "Pitch Wheel", "Program Change" })
                                                  .indexOf (item.text)
                                            : item.text.getIntValue();
            // JUCE reports 0 for a menu closed without a choice, so value 0 needs an ID of its
            // own. Channels therefore have the IDs 2 to 17, and types 1 to 5.
            EXPECT_EQ (item.id, value + 1) << item.text;
            EXPECT_EQ (item.ticked, item.text == c.ticked) << item.text;
        }
        EXPECT_EQ (menu->menu.itemThatMustBeVisible, c.mustBeVisible);
        EXPECT_EQ (menu->menu.target, nullptr) << "shown at the mouse";

        // The answer 0 is the dismissal, after which the record must be as it was before the
        // click.
        if (c.pick.isEmpty())
            ASSERT_TRUE (dialogs.answerMenu (0));
        else
        {
            ASSERT_EQ (menu->findItem (c.pick)->id, c.pickedId);
            ASSERT_TRUE (dialogs.answerMenuItem (c.pick));
        }

        const auto after = *effect.getMidiBinding (2);
        EXPECT_EQ (after.type, c.after.type);
        EXPECT_EQ (after.channel, c.after.channel);
        EXPECT_EQ (after.number, c.after.number);
        EXPECT_EQ (after.note, c.after.note);
    }
}

TEST (MidiBindComponent, DestroyedWithItsBindingWindowOpenDeletesTheWindowFirst)
{
    ScriptedDialogs dialogs;
    Rig rig;
    auto& panel = rig.panel();
    panel.openIn (learnArea);
    clickButton (panel.getViewButton());
    ASSERT_NE (panel.getMidiView(), nullptr);
    // Turns null when the window is deleted, so it can be asked safely once the panel that owned
    // the window is gone.
    juce::Component::SafePointer<juce::Component> window (panel.getMidiView());

    // A menu of the table is still open too.
    auto& table = panel.getMidiView()->getTableComponent();
    clickCell (table, 0, MidiViewComponent::typeColumn);
    ASSERT_EQ (dialogs.numPending(), 1);

    // Destroys the strip alone, with its window still modal and a menu still open; the editor and
    // the effect live on, so the record can be checked afterwards.
    rig.editor->panel.reset();
    EXPECT_EQ (window, nullptr);
    EXPECT_EQ (dialogs.numPending(), 0) << "the table's menu was dismissed with it";

    // The window's modal callback arrives afterwards and finds its opener gone.
    pumpMessagesFor (50);
    EXPECT_EQ (juce::Component::getCurrentlyModalComponent(), nullptr);
    // Request 0 is the dismissed menu and 3 is the ID of "Keyboard", so an answer that still got
    // through would make record 0 a key binding.
    dialogs.answerLate (0, 3);
    EXPECT_EQ (rig.effect.getMidiBinding (0)->type, (uint32_t) MidiBinding::none);
}
} // namespace olv
