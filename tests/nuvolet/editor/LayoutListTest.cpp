// The layout list: its clipboard menu, copy and paste through the real
// clipboard, and the slots moved and copied by a drop.
#include "nuvolet/editor/LayoutClipboardText.h"
#include "tests/nuvolet/editor/LayoutEditorFixture.h"

namespace olv
{
// An empty subclass gives the drop test a suite name apart from LayoutListClipboard: that test
// sends its messages straight to the dialog and touches no clipboard.
class LayoutListTest : public LayoutEditorTest
{
};

namespace
{
// A click in the middle of a row, which JUCE's list box hands to the list.
void clickRow (LayoutListComponent& list, int row, juce::ModifierKeys mods = SyntheticMouse::none)
{
    // With true, the row's rectangle is relative to the list box itself, the component the click
    // is sent to.
    const auto middle = list.listBox.getRowPosition (row, true).getCentre().toFloat();
    SyntheticMouse::click (list.listBox, middle.x, middle.y, mods);
}

void rightClick (LayoutListComponent& list, int row)
{
    clickRow (list, row, SyntheticMouse::rightButton);
}

// A bank unlike the built-in one: names, counts, positions, weights and speaker names.
void makeDistinct (SpeakersManager& bank)
{
    // Slot 3, for instance, gets 1 + 3 % 5 = 4 speakers, the first at x 0.09 and y 0.94. Slots 0
    // and 5 both hold one speaker, but their x of 0 and 0.15 and their speaker names still tell
    // them apart.
    for (int s = 0; s < SpeakersManager::kNumSlots; ++s)
    {
        // Cleared, so that the entries past count hold zeros and not leftovers from the stack.
        SpeakerSets layout {};
        layout.count = 1 + s % 5;
        for (int i = 0; i < layout.count; ++i)
        {
            auto& p = layout.speakers[i];
            p.x = 0.03f * (float) (s + i);
            p.y = 1.0f - 0.02f * (float) (s + 2 * i);
            p.z = 0.5f;
            p.weight = 0.5f + 0.1f * (float) i;
            std::snprintf (p.name, sizeof (p.name), "s%d-%d", s, i);
        }
        bank.putSpeakersSet (s, layout);
        bank.setSpeakersSetName (s, "Layout " + juce::String (s));
    }
}
} // namespace

// The clipboard belongs to the X server: CTest runs this suite on one of its own.
class LayoutListClipboard : public LayoutEditorTest
{
};

TEST_F (LayoutListClipboard, TheClipboardMenuOffersWhatTheClipboardHolds)
{
    const auto name = bank().getSpeakersSetName (3);
    struct Case
    {
        juce::String clipboard;
        juce::StringArray items;
    };
    // The first line of the text decides what is offered: "One Layout" brings a paste item even
    // with no document behind it, its name then empty. In the second case the name comes from the
    // text (slot 7), not from the clicked row (3).
    const std::vector<Case> cases = {
        { "plain words", { "Copy '" + name + "'", "Copy all layouts" } },
        { "One Layout\n" + bank().getXMLString (7),
          { "Copy '" + name + "'", "Copy all layouts", "Paste '" + bank().getSpeakersSetName (7) + "'" } },
        { "One Layout\nno document", { "Copy '" + name + "'", "Copy all layouts", "Paste ''" } },
        { LayoutClipboardText::forAllLayouts (bank()),
          { "Copy '" + name + "'", "Copy all layouts", "Paste All Layouts" } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.clipboard.substring (0, 20));
        juce::SystemClipboard::copyTextToClipboard (c.clipboard);
        rightClick (dialog->getList(), 3);
        EXPECT_EQ (dialog->getSelectedLayout(), 3); // the row is shown first
        auto* menu = dialogs.last (ScriptedDialogs::Kind::Menu);
        ASSERT_NE (menu, nullptr);
        EXPECT_EQ (menu->itemTexts(), c.items);
        int separators = 0;
        for (const auto& item : menu->items)
            separators += item.separator ? 1 : 0;
        // The separator comes with the paste item: three entries have one, two entries have none.
        EXPECT_EQ (separators, c.items.size() == 3 ? 1 : 0);
        EXPECT_EQ (menu->menu.standardItemHeight, 15);
        // JUCE gives 0 for a menu closed without a choice, so the bank stays as it is for the next
        // case.
        dialogs.answerMenu (0);
    }
    // A left click opens nothing.
    const int menus = dialogs.count (ScriptedDialogs::Kind::Menu);
    // Row 4 and not row 3, which the cases left selected, so that the change of selection can be
    // seen.
    clickRow (dialog->getList(), 4);
    EXPECT_EQ (dialogs.count (ScriptedDialogs::Kind::Menu), menus);
    EXPECT_EQ (dialog->getSelectedLayout(), 4);
}

TEST_F (LayoutListClipboard, OneLayoutTravelsThroughTheClipboardToAnotherRow)
{
    makeDistinct (bank());
    rightClick (dialog->getList(), 3);
    // Item 1 is the copy of the clicked row, here slot 3.
    ASSERT_TRUE (dialogs.answerMenu (1));
    EXPECT_TRUE (juce::SystemClipboard::getTextFromClipboard().startsWith ("One Layout\n<?xml"));
    rightClick (dialog->getList(), 5);
    // Answering by the item's text also proves that the name was read back out of the copied
    // document.
    ASSERT_TRUE (dialogs.answerMenuItem ("Paste 'Layout 3'"));
    EXPECT_EQ (bank().getSpeakersSetName (5), "Layout 3");
    EXPECT_TRUE (sameSpeakers (slot (5), slot (3)));
    EXPECT_EQ (dialog->getSelectedLayout(), 5);
    // The pasted row is the one on show, so the dialog has to reload its own copy of the layout as
    // well as the bank's.
    EXPECT_TRUE (sameSpeakers (dialog->getShownLayout(), slot (3)));
}

TEST_F (LayoutListClipboard, TheWholeBankTravelsThroughTheClipboard)
{
    makeDistinct (bank());
    // A second bank keeps the values, since the test's own bank is about to be reset.
    SpeakersManager expected (2);
    expected.copy (&bank());
    rightClick (dialog->getList(), 0);
    ASSERT_TRUE (dialogs.answerMenuItem ("Copy all layouts"));
    // Without this reset the comparison below would hold even if the paste did nothing.
    bank().initSpeakersSets();
    rightClick (dialog->getList(), 0);
    ASSERT_TRUE (dialogs.answerMenuItem ("Paste All Layouts"));
    for (int s = 0; s < SpeakersManager::kNumSlots; ++s)
    {
        SpeakerSets want {};
        expected.getSpeakersSet (s, &want);
        EXPECT_EQ (bank().getSpeakersSetName (s), expected.getSpeakersSetName (s)) << s;
        EXPECT_TRUE (sameSpeakers (slot (s), want)) << s;
    }
}

TEST_F (LayoutListClipboard, ABankTextOfThreeDocumentsChangesSlotsZeroToTwoOnly)
{
    SpeakersManager other (2);
    makeDistinct (other);
    SpeakersManager before (2);
    before.copy (&bank());
    // The place of a document in the text decides its slot, not the slot it came from: the
    // documents of 10, 11 and 12 land in 0, 1 and 2.
    juce::SystemClipboard::copyTextToClipboard ("All Layouts\n" + other.getXMLString (10) + other.getXMLString (11) +
                                                other.getXMLString (12));
    rightClick (dialog->getList(), 6);
    ASSERT_TRUE (dialogs.answerMenuItem ("Paste All Layouts"));
    for (int s = 0; s < SpeakersManager::kNumSlots; ++s)
    {
        // Slot 1 is compared with slot 11 of the other bank, slot 3 with slot 3 as it was before
        // the paste.
        SpeakerSets want {};
        (s < 3 ? other : before).getSpeakersSet (s < 3 ? s + 10 : s, &want);
        EXPECT_TRUE (sameSpeakers (slot (s), want)) << s;
        EXPECT_EQ (bank().getSpeakersSetName (s), (s < 3 ? other : before).getSpeakersSetName (s < 3 ? s + 10 : s))
            << s;
    }
}

TEST_F (LayoutListClipboard, ThePasteUsesTheTextReadWhenTheMenuWasBuilt)
{
    makeDistinct (bank());
    juce::SystemClipboard::copyTextToClipboard ("One Layout\n" + bank().getXMLString (2));
    rightClick (dialog->getList(), 9);
    // The clipboard changes while the menu is open. A paste that read it again would bring "Layout
    // 4".
    juce::SystemClipboard::copyTextToClipboard ("One Layout\n" + bank().getXMLString (4));
    ASSERT_TRUE (dialogs.answerMenu (3));
    EXPECT_EQ (bank().getSpeakersSetName (9), "Layout 2");
}

TEST_F (LayoutListTest, DragAndCopyMessagesMoveAndCopyTheSlot)
{
    makeDistinct (bank());
    struct Case
    {
        const char* message;
        bool copies;
    };
    // The same call on a second bank gives the expected result, so the test holds the message to
    // moveSet or copySet without repeating what they do to the slots between.
    for (const Case c : { Case { "Drag 5", false }, Case { "Copy 5", true } })
    {
        SCOPED_TRACE (c.message);
        SpeakersManager expected (2);
        makeDistinct (expected);
        // The first case has already moved slots, so the bank is filled again to match the
        // expected one.
        makeDistinct (bank());
        // The message names just the target slot; the source is the row clicked here.
        dialog->setItemClicked (2);
        if (c.copies)
            expected.copySet (2, 5);
        else
            expected.moveSet (2, 5);
        dialog->actionListenerCallback (c.message);
        EXPECT_EQ (dialog->getSelectedLayout(), 5);
        EXPECT_EQ (dialog->getList().selectedRow, 5);
        for (int s = 0; s < SpeakersManager::kNumSlots; ++s)
        {
            SpeakerSets want {};
            expected.getSpeakersSet (s, &want);
            EXPECT_TRUE (sameSpeakers (slot (s), want)) << s;
            EXPECT_EQ (bank().getSpeakersSetName (s), expected.getSpeakersSetName (s)) << s;
        }
    }
    // Messages that do not parse change nothing.
    SpeakersManager before (2);
    before.copy (&bank());
    // In turn: no number, no digits, a slot past the end, a negative slot, a fraction, and a word
    // that merely begins like "Drag".
    for (const char* bad : { "Drag", "Drag x", "Drag 32", "Copy -1", "Copy 2.5", "Dragging 3" })
    {
        dialog->actionListenerCallback (bad);
        EXPECT_EQ (dialog->getSelectedLayout(), 5) << bad;
    }
    for (int s = 0; s < SpeakersManager::kNumSlots; ++s)
        EXPECT_EQ (bank().getSpeakersSetName (s), before.getSpeakersSetName (s));
}
} // namespace olv
