/*
 * Exercises a strip of 16 preset cells, its glide bar and its text line with synthetic mouse
 * events, and reads the outcome from the strip's state, from counted change messages and from
 * snapshot pixels. A press lights a cell and the release reports it, so many tests send the two
 * apart and flush the messages between them. The text line differs in that its press acts at once.
 * Right-clicks open a menu that scripted dialogs answer, and copying and pasting then move a
 * preset between the effect's memory and the system clipboard.
 */
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SyntheticMouse.h"
#include "tests/widgets/KitWidgetTest.h"
#include "widgets/MyJucePresets.h"

#include <cstring>

namespace olv
{
namespace
{
namespace mouse = SyntheticMouse;

// Centre of a cell, in the strip's integer pixels.
juce::Point<float> centreOf (const MyJucePresets& strip, int cell)
{
    // Centres can fall on half pixels and are cut to whole ones: cell 0 starts at (1, 1) and
    // measures 21 x 14, so its centre (11.5, 8) becomes (11, 8).
    return strip.getCellBounds (cell).getCentre().toInt().toFloat();
}

juce::Colour pixel (MyJucePresets& strip, juce::Point<int> p)
{
    // Renders the strip anew for each pixel asked, so the colour shows the present state without
    // waiting for a repaint.
    return strip.createComponentSnapshot (strip.getLocalBounds()).getPixelAt (p.x, p.y);
}

// A point of a cell's fill away from its number and its rounded corners.
juce::Point<int> fillPointOf (const MyJucePresets& strip, int cell)
{
    const auto r = strip.getCellBounds (cell);
    // For cell 11, whose corner is (28, 49), this gives (30, 53).
    return { (int) r.getX() + 2, (int) r.getY() + 4 };
}

class PresetStrip : public KitWidgetTest
{
protected:
    PresetStrip()
    {
        strip.setBounds (0, 0, 50, 144); // the Nuvolet panel's size
        strip.setVisible (true);
        strip.effect = &effect;
        strip.addChangeListener (&changes);
    }
    // The counter is declared after the strip and so destroyed before it; it has to be
    // unregistered here, while both still exist.
    ~PresetStrip() override { strip.removeChangeListener (&changes); }

    // JUCE merges change messages that are still pending into one callback, so only a flush
    // between two mouse steps shows which of them sent one.
    int flushChanges() { return changes.flush (strip); }

    // Writes a rising run of bytes, so presets differ by their first byte; after 0xff the cast
    // wraps to 0. With first = 0x40 the preset begins 40 41 42.
    void fillPreset (int index, uint8_t first)
    {
        auto* bytes = static_cast<uint8_t*> (effect.getPresetPointer (index));
        for (int i = 0; i < effect.getPresetSize(); ++i)
            bytes[i] = (uint8_t) (first + i);
    }

    ScriptedDialogs dialogs; // before the strip: its scope dismisses through it
    MyJucePresets strip { "preset" };
    ChangeCounter changes;
};
} // namespace

TEST_F (PresetStrip, LayoutOfThePanelsSize)
{
    // Rows are 16 apart, 14 of cell and 2 of gap. Cells count down the left column and then down
    // the right, so cell 8 sits beside cell 0.
    const int rows[] = { 1, 17, 33, 49, 65, 81, 97, 113 };
    for (int i = 0; i < 8; ++i)
    {
        EXPECT_EQ (strip.getCellBounds (i), juce::Rectangle<float> (1.0f, (float) rows[i], 21.0f, 14.0f)) << i;
        EXPECT_EQ (strip.getCellBounds (i + 8), juce::Rectangle<float> (28.0f, (float) rows[i], 21.0f, 14.0f)) << i;
    }
    EXPECT_EQ (strip.getTextLineBounds(), juce::Rectangle<float> (0.0f, 129.0f, 50.0f, 16.0f));

    // Hit test: the gaps belong to no cell.
    EXPECT_EQ (strip.cellAt ({ 1, 1 }), 0);
    // The last pixel inside cell 0. Its right and bottom edges, x = 22 and y = 15, are already
    // outside, as the next two checks show.
    EXPECT_EQ (strip.cellAt ({ 21, 14 }), 0);
    EXPECT_EQ (strip.cellAt ({ 22, 5 }), -1);
    EXPECT_EQ (strip.cellAt ({ 5, 15 }), -1);
    EXPECT_EQ (strip.cellAt ({ 28, 113 }), 15);

    // The bar at x = 25 from y = 127 up to y = 2: all grey when no glide runs,
    // the lower half red at half way.
    strip.SetValue (1.0f);
    EXPECT_EQ (pixel (strip, { 25, 120 }), juce::Colours::grey);
    EXPECT_EQ (pixel (strip, { 25, 10 }), juce::Colours::grey);
    // The bar is 125 pixels high, so half of it reaches from y = 127 up to about 64: y = 70 is red
    // and y = 60 still grey.
    strip.SetValue (0.5f);
    EXPECT_EQ (pixel (strip, { 25, 120 }), juce::Colours::red);
    EXPECT_EQ (pixel (strip, { 25, 70 }), juce::Colours::red);
    EXPECT_EQ (pixel (strip, { 25, 60 }), juce::Colours::grey);
    EXPECT_EQ (pixel (strip, { 25, 3 }), juce::Colours::grey);
    // Above the top of the bar nothing is drawn, so the snapshot stays transparent.
    EXPECT_EQ (pixel (strip, { 25, 0 }), juce::Colours::transparentBlack);
}

TEST_F (PresetStrip, ClicksAskTheOwnerAsTheModifiersSay)
{
    struct Case
    {
        const char* what;
        int cell;
        juce::ModifierKeys keys;
        int action, state;
        const char* text;
    };
    using MK = juce::ModifierKeys;
    // With several keys held, Command wins over Option and Shift, and Option wins over Shift:
    // Command-Option saves and Option-Shift resets. The text counts cells from 1, so cell 11 reads
    // "Save 12".
    const Case cases[] = {
        { "click", 0, mouse::none, 0, 0, "Load 1" },
        { "Command-click", 11, mouse::command, 1, 1, "Save 12" },
        { "Option-click", 6, mouse::alt, 2, 0, "Reset 7" },
        { "Shift-click", 15, mouse::shift, 3, 3, "Load 16" },
        { "Command-Option-click", 3, MK (MK::commandModifier | MK::altModifier), 1, 1, "Save 4" },
        { "Option-Shift-click", 9, MK (MK::altModifier | MK::shiftModifier), 2, 0, "Reset 10" },
        { "Command-Shift-click", 8, MK (MK::commandModifier | MK::shiftModifier), 1, 1, "Save 9" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Every cell starts at 2, a state no row expects, so the state found afterwards must have
        // been written by the click.
        const int stored[MyJucePresets::numCells] = { 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2 };
        strip.setStates (stored);
        const auto p = centreOf (strip, c.cell);
        mouse::press (strip, p.x, p.y, c.keys);
        EXPECT_TRUE (strip.isLit (c.cell));
        EXPECT_EQ (flushChanges(), 0) << "a press on a cell says nothing yet";
        mouse::release (strip, p.x, p.y, c.keys);
        EXPECT_EQ (flushChanges(), 1);
        EXPECT_EQ (strip.lastCell, c.cell);
        EXPECT_EQ (strip.lastAction, c.action);
        EXPECT_EQ (strip.getTextLine(), c.text);
        EXPECT_EQ (strip.getState (c.cell), c.state);
        // The release puts the light out although the pointer is still over the cell.
        EXPECT_FALSE (strip.isLit (c.cell));
    }

    // The stored cell 12 is dark grey until the owner's next states.
    int states[MyJucePresets::numCells] = {};
    strip.setStates (states);
    mouse::click (strip, centreOf (strip, 11).x, centreOf (strip, 11).y, mouse::command);
    // The strip itself set state 1 at the click, before its owner sent anything; the neighbour in
    // state 0 keeps the lighter grey.
    EXPECT_EQ (pixel (strip, fillPointOf (strip, 11)), juce::Colours::darkgrey);
    EXPECT_EQ (pixel (strip, fillPointOf (strip, 10)), juce::Colours::grey);
    states[11] = 5; // a state the strip does not know: no fill
    strip.setStates (states);
    EXPECT_EQ (pixel (strip, fillPointOf (strip, 11)), juce::Colours::transparentBlack);
}

TEST_F (PresetStrip, TheTextLineStopsTheGlideAtThePress)
{
    // A mark: stopping the glide must leave the last cell as it was.
    strip.lastCell = 6;
    // y = 136 is in the text line, which begins at 129. Here the message goes out with the press,
    // where a cell would wait for the release.
    mouse::press (strip, 25, 136);
    EXPECT_EQ (flushChanges(), 1);
    EXPECT_EQ (strip.lastAction, 4);
    EXPECT_EQ (strip.lastCell, 6);
    mouse::release (strip, 25, 136);
    EXPECT_EQ (flushChanges(), 0);
    // Five spaces are the line's blank text, and stopping the glide writes nothing over them.
    EXPECT_EQ (strip.getTextLine(), "     ");

    // Dragged from the text line onto a cell, the press still only stops the glide.
    const auto p5 = centreOf (strip, 4);
    mouse::press (strip, 25, 136);
    EXPECT_EQ (flushChanges(), 1);
    mouse::drag (strip, p5.x, p5.y);
    EXPECT_FALSE (strip.isLit (4));
    mouse::release (strip, p5.x, p5.y);
    EXPECT_EQ (flushChanges(), 0);
    EXPECT_EQ (strip.lastCell, 6);
    EXPECT_EQ (strip.lastAction, 4);
    EXPECT_EQ (strip.getTextLine(), "     ");

    // The next press on a cell acts again.
    mouse::click (strip, p5.x, p5.y);
    EXPECT_EQ (flushChanges(), 1);
    EXPECT_EQ (strip.lastCell, 4);
}

TEST_F (PresetStrip, ADisabledStripReportsNothing)
{
    strip.setEnabled (false);
    // A mark that would be lost if either click, on the cell or on the text line, got through.
    strip.lastCell = 6;
    const auto p5 = centreOf (strip, 4);
    mouse::click (strip, p5.x, p5.y, mouse::command);
    mouse::click (strip, 25, 136);
    EXPECT_EQ (flushChanges(), 0);
    EXPECT_EQ (strip.lastCell, 6);
    EXPECT_EQ (strip.getTextLine(), "     ");
}

TEST_F (PresetStrip, ALitCellShowsItsNumberDarkWhateverItsState)
{
    // Cell 0 is in state 1 and cell 1 in state 0, the two fills on which the lit number has to
    // stay readable.
    int states[MyJucePresets::numCells] = { 1, 0 };
    strip.setStates (states);
    for (int cell : { 0, 1 })
    {
        SCOPED_TRACE (cell);
        mouse::move (strip, centreOf (strip, cell).x, centreOf (strip, cell).y);
        ASSERT_TRUE (strip.isLit (cell));
        const auto image = strip.createComponentSnapshot (strip.getLocalBounds());
        const auto r = strip.getCellBounds (cell).toNearestInt();
        float darkest = 1.0f;
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                darkest = juce::jmin (darkest, image.getPixelAt (x, y).getBrightness());
        EXPECT_LT (darkest, 0.35f) << "the number reads on the light grey";
        // Leaving the strip puts the light out before the next cell is tried.
        mouse::exit (strip);
    }
}

TEST_F (PresetStrip, DragsMoveOrCancelThePress)
{
    // Pressing cell 3 with Command, dragging to cell 5 and releasing stores 5.
    auto p3 = centreOf (strip, 2), p5 = centreOf (strip, 4);
    mouse::press (strip, p3.x, p3.y, mouse::command);
    // Cell 2 ends at y = 47 and cell 3 begins at 49, so centre 40 + 8 = 48 is between them. The
    // press keeps its cell there.
    mouse::drag (strip, p3.x, p3.y + 8); // the gap: nothing changes
    EXPECT_TRUE (strip.isLit (2));
    mouse::drag (strip, p5.x, p5.y);
    EXPECT_FALSE (strip.isLit (2));
    EXPECT_TRUE (strip.isLit (4));
    mouse::release (strip, p5.x, p5.y);
    EXPECT_EQ (flushChanges(), 1);
    EXPECT_EQ (strip.lastCell, 4);
    // Command was given with the press, and the action is still a save at the release; the drag
    // changed only the cell.
    EXPECT_EQ (strip.lastAction, 1);

    // Dragged out of the strip, the release reports nothing.
    mouse::press (strip, p3.x, p3.y);
    // x = 80 is beyond the 50-pixel width. Unlike a gap, leaving the strip drops the pressed cell.
    mouse::drag (strip, 80, p3.y);
    EXPECT_FALSE (strip.isLit (2));
    mouse::release (strip, 80, p3.y);
    EXPECT_EQ (flushChanges(), 0);
    EXPECT_EQ (strip.lastCell, 4);

    // A press in a gap reports nothing either.
    mouse::press (strip, 24, 5);
    mouse::release (strip, 24, 5);
    EXPECT_EQ (flushChanges(), 0);
}

TEST_F (PresetStrip, HoverLightsOneCell)
{
    mouse::move (strip, centreOf (strip, 0).x, centreOf (strip, 0).y);
    EXPECT_TRUE (strip.isLit (0));
    EXPECT_EQ (pixel (strip, fillPointOf (strip, 0)), juce::Colours::lightgrey);
    // x = 24 is between the columns, which end at 22 and start at 28. Only another cell or leaving
    // the strip puts the light out.
    mouse::move (strip, 24, 5); // a gap
    EXPECT_TRUE (strip.isLit (0));
    mouse::move (strip, centreOf (strip, 9).x, centreOf (strip, 9).y);
    EXPECT_FALSE (strip.isLit (0));
    EXPECT_TRUE (strip.isLit (9));
    mouse::exit (strip);
    EXPECT_FALSE (strip.isLit (9));
    // Hovering changes the display alone and tells the owner nothing.
    EXPECT_EQ (flushChanges(), 0);
}

TEST_F (PresetStrip, OwnerSettersRepaintOnlyOnChangeAndCheckTheirRange)
{
    struct Case
    {
        float value;
        bool show;
        const char* text;
    };
    // The rows build on one another. The texts agree with value x 15 cut to a whole index: 0.5
    // gives 7.5, index 7, shown as 8. With show false the old text stays, and values outside 0 to
    // 1 leave the end text of the row before.
    const Case cases[] = { { 0.5f, true, "Load 8" },   { 1.0f, true, "Load 16" }, { 1.2f, true, "Load 16" },
                           { 0.0f, false, "Load 16" }, { 0.0f, true, "Load 1" },  { -0.1f, true, "Load 1" } };
    for (const auto& c : cases)
    {
        strip.setText (c.value, c.show);
        EXPECT_EQ (strip.getTextLine(), c.text) << c.value;
    }
    strip.SetValue (0.25f);
    EXPECT_FLOAT_EQ (strip.getValue(), 0.25f);

    short on = -1, colour = -1;
    strip.SetControlHighliteInfo (true, 2);
    ASSERT_TRUE (strip.GetControlHighliteInfo (&on, &colour));
    EXPECT_EQ (colour, 2);
    // x = 0 is left of the cells, which start at 1, so the pixel shows the highlight itself.
    EXPECT_EQ (pixel (strip, { 0, 60 }), juce::Colours::lightgreen);
    // Colour 7 is not taken over: the strip stays highlighted and the earlier 2 remains.
    strip.SetControlHighliteInfo (true, 7);
    ASSERT_TRUE (strip.GetControlHighliteInfo (&on, &colour));
    EXPECT_EQ (colour, 2);
    EXPECT_FALSE (strip.getWantsKeyboardFocus());
    EXPECT_FALSE (strip.keyPressed (juce::KeyPress ('1')));
    EXPECT_EQ (strip.getTooltip(), "16 presets for storage and interpolation");
}

TEST_F (PresetStrip, WhileTheMenuIsOpenTheMouseIsIgnoredUntilTheNextPress)
{
    const auto p = centreOf (strip, 3), q = centreOf (strip, 7);
    mouse::press (strip, p.x, p.y, mouse::rightButton);
    // Set as the menu opens, not when it closes.
    EXPECT_TRUE (strip.isMenuShown());
    // The scripted menu stays pending until it is answered, so the mouse steps below run while it
    // is open.
    ASSERT_EQ (dialogs.numPending(), 1);

    // The press's own button dragged onto another cell and released there.
    mouse::drag (strip, q.x, q.y, mouse::rightButton);
    mouse::release (strip, q.x, q.y, mouse::rightButton);
    mouse::move (strip, q.x + 1.0f, q.y);
    mouse::exit (strip);
    EXPECT_FALSE (strip.isLit (7));
    EXPECT_EQ (flushChanges(), 0);

    // 0 is what a JUCE popup menu returns when it is dismissed without a choice.
    dialogs.answerMenu (0);
    EXPECT_TRUE (strip.isMenuShown()); // still, until the next press
    mouse::move (strip, q.x, q.y);
    EXPECT_FALSE (strip.isLit (7));

    // The press that ends the waiting is not swallowed: it lowers the flag and the same click
    // reports cell 7.
    mouse::click (strip, q.x, q.y);
    EXPECT_FALSE (strip.isMenuShown());
    EXPECT_EQ (flushChanges(), 1);
    EXPECT_EQ (strip.lastCell, 7);
}

// The clipboard belongs to the X server: CTest runs this suite on one of its
// own, and its steps run in one test, one after the other.
class PresetStripClipboard : public PresetStrip
{
protected:
    void copyGoesThroughTheSystemClipboard()
    {
        fillPreset (2, 0x40);
        // Text that is no preset keeps the paste item out of the menu, and it would still be there
        // if the copy did nothing.
        juce::SystemClipboard::copyTextToClipboard ("not a preset");

        const auto p = centreOf (strip, 2);
        mouse::press (strip, p.x, p.y, mouse::rightButton);
        mouse::release (strip, p.x, p.y, mouse::rightButton);
        auto* menu = dialogs.last (ScriptedDialogs::Kind::Menu);
        ASSERT_NE (menu, nullptr);
        EXPECT_EQ (menu->itemTexts(), juce::StringArray ("Copy preset 3")); // no valid text: no paste
        EXPECT_EQ (menu->menu.itemThatMustBeVisible, 1);
        EXPECT_EQ (menu->menu.standardItemHeight, 15);
        EXPECT_EQ (menu->menu.look.text, juce::Colour (0xFFFFD79D));
        EXPECT_EQ (flushChanges(), 0) << "a right-click sends nothing";

        ASSERT_TRUE (dialogs.answerMenuItem ("Copy preset 3"));
        EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), effect.getPresetString (2));
        // The text holds the number counted from 1, so index 2 is written as 3, and then the bytes
        // in hex.
        EXPECT_TRUE (juce::SystemClipboard::getTextFromClipboard().startsWith ("TestEffect 3 40 41 42"));

        // A right-click between two cells offers preset 1; with no effect, nothing.
        mouse::press (strip, 24, 5, mouse::rightButton);
        EXPECT_EQ (dialogs.last (ScriptedDialogs::Kind::Menu)->itemTexts()[0], "Copy preset 1");
        dialogs.answerMenu (0);
        // The press made without an effect must not add to this count.
        const int menus = dialogs.count (ScriptedDialogs::Kind::Menu);
        strip.effect = nullptr;
        mouse::press (strip, p.x, p.y, mouse::rightButton);
        EXPECT_EQ (dialogs.count (ScriptedDialogs::Kind::Menu), menus);
        strip.effect = &effect;
        // The flag lasts until the next press. The press without an effect was that one, and it
        // opened no menu to raise it again.
        EXPECT_FALSE (strip.isMenuShown());
    }

    // Changes the clipboard between opening the menu and choosing Paste. Every row must still
    // paste the text that was there at the opening, the one the menu item names.
    void pasteTakesTheTextCheckedWhenTheMenuOpened()
    {
        struct Case
        {
            const char* what;
            juce::String clipboardWhileOpen; // what the clipboard holds when Paste is chosen
        };
        fillPreset (4, 0x10);
        // Index 4 carries the number 5 in its text, hence "Paste preset 5" in the menu.
        const auto checked = effect.getPresetString (4);
        fillPreset (6, 0xa0);
        const auto otherValid = effect.getPresetString (6);
        const Case cases[] = { { "unchanged", checked },
                               { "another valid preset", otherValid },
                               { "not a preset", "hello" },
                               { "empty", "" } };

        for (const auto& c : cases)
        {
            SCOPED_TRACE (c.what);
            // Cleared in each row, so bytes pasted by the row before cannot pass for this one's.
            std::memset (effect.getPresetPointer (1), 0, (size_t) effect.getPresetSize());
            juce::SystemClipboard::copyTextToClipboard (checked);

            const auto p = centreOf (strip, 1);
            mouse::press (strip, p.x, p.y, mouse::rightButton);
            auto* menu = dialogs.last (ScriptedDialogs::Kind::Menu);
            ASSERT_NE (menu, nullptr);
            EXPECT_EQ (menu->itemTexts(), juce::StringArray ("Copy preset 2", "Paste preset 5"));
            // The separator counts as an item, which makes three for the two texts.
            ASSERT_EQ (menu->items.size(), 3u);
            EXPECT_TRUE (menu->items[1].separator);

            juce::SystemClipboard::copyTextToClipboard (c.clipboardWhileOpen);
            ASSERT_EQ (juce::SystemClipboard::getTextFromClipboard(), c.clipboardWhileOpen);
            ASSERT_TRUE (dialogs.answerMenuItem ("Paste preset 5"));

            // The texts name different presets, 2 and 5, so only the bytes after the number are
            // compared.
            EXPECT_EQ (effect.getPresetString (1).fromFirstOccurrenceOf ("TestEffect 2 ", false, false),
                       checked.fromFirstOccurrenceOf ("TestEffect 5 ", false, false));
            EXPECT_EQ (effect.lastSetPreset.load(), 1);
            EXPECT_EQ (effect.lastSetPresetMode.load(), 5);
            // A paste goes straight to the effect, and the strip sends no change message for it.
            EXPECT_EQ (flushChanges(), 0);
            // Back to -1, so the next row has to prove its own paste; the step after this one also
            // expects to find -1.
            effect.lastSetPreset = -1;
        }
    }

    // The inner block destroys a strip while its menu is pending. The menu must go with it, and an
    // answer that comes later must neither reach the dead strip nor write a preset.
    void aStripThatDiesWithItsMenuOpenPastesNothingLater()
    {
        fillPreset (4, 0x10);
        juce::SystemClipboard::copyTextToClipboard (effect.getPresetString (4));
        std::memset (effect.getPresetPointer (0), 0, (size_t) effect.getPresetSize());
        {
            MyJucePresets other ("preset");
            other.setBounds (0, 0, 50, 144);
            other.effect = &effect;
            // (5, 5) lies in cell 0, the preset cleared above.
            mouse::press (other, 5, 5, mouse::rightButton);
            ASSERT_EQ (dialogs.numPending(), 1);
        }
        EXPECT_EQ (dialogs.numPending(), 0);
        // The latest request is the dead strip's menu, now answered after its owner has gone.
        dialogs.answerLate ((int) dialogs.requests().size() - 1, 2);
        EXPECT_EQ (effect.lastSetPreset.load(), -1);
        // The byte was cleared before the menu opened; a paste would have made it 0x10.
        EXPECT_EQ (static_cast<uint8_t*> (effect.getPresetPointer (0))[0], 0);
    }
};

// A failed ASSERT leaves only the step it is in and the next steps still run, so the trace tells
// which step a failure belongs to.
TEST_F (PresetStripClipboard, CopyAndPasteThroughTheSystemClipboard)
{
    {
        SCOPED_TRACE ("copyGoesThroughTheSystemClipboard");
        copyGoesThroughTheSystemClipboard();
    }
    {
        SCOPED_TRACE ("pasteTakesTheTextCheckedWhenTheMenuOpened");
        pasteTakesTheTextCheckedWhenTheMenuOpened();
    }
    {
        SCOPED_TRACE ("aStripThatDiesWithItsMenuOpenPastesNothingLater");
        aStripThatDiesWithItsMenuOpenPastesNothingLater();
    }
}

// Each picture builds on the state left by the one before, so moving a step changes what the later
// ones show.
TEST_F (PresetStrip, Snapshots)
{
    snapshotAtPanelSizes (strip, "MyJucePresets_normal", 50, 144);

    int states[MyJucePresets::numCells] = { 1, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 1 };
    strip.setStates (states);
    strip.setText (4.0f / 15.0f, true);
    snapshotAtPanelSizes (strip, "MyJucePresets_stored", 50, 144);

    strip.SetValue (0.4f);
    snapshotAtPanelSizes (strip, "MyJucePresets_glide", 50, 144);
    // Back to 1, where the bar is all grey, so the later pictures show no glide.
    strip.SetValue (1.0f);

    mouse::move (strip, centreOf (strip, 2).x, centreOf (strip, 2).y);
    snapshotAtPanelSizes (strip, "MyJucePresets_lit", 50, 144);
    mouse::exit (strip);

    mouse::press (strip, centreOf (strip, 1).x, centreOf (strip, 1).y, mouse::command);
    // Taken between press and release, while the cell is still held down.
    snapshotAtPanelSizes (strip, "MyJucePresets_pressed", 50, 144);
    mouse::release (strip, centreOf (strip, 1).x, centreOf (strip, 1).y, mouse::command);

    strip.SetControlHighliteInfo (true, 0);
    snapshotAtPanelSizes (strip, "MyJucePresets_highlighted", 50, 144);
    strip.SetControlHighliteInfo (false, 0);
    strip.setEnabled (false);
    snapshotAtPanelSizes (strip, "MyJucePresets_disabled", 50, 144);
}
} // namespace olv
