/*
 * Drives list components with synthetic clicks and drops and checks the marked row, the painted
 * pixels and the messages sent. SampleList supplies row texts and logs its clicks, Messages logs
 * the action messages, and the ListTest fixture holds the geometry and click helpers. A list has
 * to be laid out before it is clicked, and a row has to be clicked before the drag description
 * names it. Clicks take effect at once, but action messages arrive through the message loop, so
 * the drop test pumps it.
 */
#include "widgets/MyListComponent.h"

#include "tests/support/MessageLoop.h"
#include "tests/support/Snapshots.h"
#include "tests/support/SyntheticMouse.h"
#include "tests/support/TestEffect.h"

#include <gtest/gtest.h>

namespace olv
{
namespace
{
// A list in the layout editor's manner: named rows, odd rows past 8 disabled.
struct SampleList : MyListComponent
{
    SampleList()
        : MyListComponent ("layouts")
    {
    }
    juce::String getStringToPaint (int row) override
    {
        static const char* names[] = { "Stereo", "Quad", "Five", "Octo ring", "A layout with a very long name" };
        return row < 5 ? juce::String (names[row]) : "User " + juce::String (row + 1);
    }
    bool isRowEnabled (int row) override { return row < 8 || row % 2 == 0; }
    // Both kinds of click go into one list, so a test can check their order as well as their
    // number.
    void setItemClicked (int row) override { clicks.add ("click " + juce::String (row)); }
    void setItemDoubleClicked (int row) override { clicks.add ("double " + juce::String (row)); }
    juce::StringArray clicks;
};

struct Messages : juce::ActionListener
{
    void actionListenerCallback (const juce::String& message) override { texts.add (message); }
    juce::StringArray texts;
};

// Must equal the list box's own row height, which the first test checks; pointOfRow and
// brightestInRow compute with it.
constexpr int rowHeight = 14;

class ListTest : public ::testing::Test
{
protected:
    // Live modifiers are not part of the fixture and outlast a test, so they are reset on both
    // sides: a test that stops early with Shift held can't change the next one.
    void SetUp() override { SyntheticMouse::setLiveModifiers (SyntheticMouse::none); }
    void TearDown() override { SyntheticMouse::setLiveModifiers (SyntheticMouse::none); }

    static void layOut (MyListComponent& list, int w = 96, int h = 394)
    {
        list.setBounds (0, 0, w, h);
        // The list box takes up the number of rows here, so numRows has to be changed before
        // layOut is called. The default height of 394 less a one-pixel outline at top and bottom
        // is 392, or 28 rows of 14.
        list.listBox.updateContent();
    }

    // A click in the middle of a row, through the list box's own row component.
    static void clickRow (MyListComponent& list, int row, int clicks = 1)
    {
        const juce::Point<int> inList { 20, list.listBox.getRowPosition (row, true).getCentreY() };
        auto* rowComponent = list.listBox.getComponentAt (inList);
        ASSERT_NE (rowComponent, nullptr);
        // List boxes reuse their row components, so the one found is checked against the row
        // wanted. A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_EQ (list.listBox.getRowNumberOfComponent (rowComponent), row);
        const auto at = rowComponent->getLocalPoint (&list.listBox, inList).toFloat();
        if (clicks == 1)
            SyntheticMouse::click (*rowComponent, at.x, at.y);
        else
            SyntheticMouse::doubleClick (*rowComponent, at.x, at.y);
    }

    // The middle of a row as the drop point, in the list component's coordinates.
    static juce::Point<int> pointOfRow (int row) { return { 30, 1 + row * rowHeight + rowHeight / 2 }; }

    static juce::Colour pixel (MyListComponent& list, int x, int y)
    {
        return list.createComponentSnapshot (list.getLocalBounds()).getPixelAt (x, y);
    }

    // The brightest red and green of a row's text.
    static std::pair<int, int> brightestInRow (const juce::Image& image, int row)
    {
        // The two maxima are kept apart and may come from different pixels. The grey of a marked
        // row would count as well as its text, so measure unmarked rows.
        int red = 0, green = 0;
        for (int y = 1 + row * rowHeight; y < 1 + (row + 1) * rowHeight; ++y)
            for (int x = 2; x < image.getWidth() - 12; ++x)
            {
                red = std::max (red, (int) image.getPixelAt (x, y).getRed());
                green = std::max (green, (int) image.getPixelAt (x, y).getGreen());
            }
        return { red, green };
    }

    TestEffect effect; // fonts are made while an effect exists
};
} // namespace

TEST_F (ListTest, StartsWithThirtyTwoEmptyBlackRowsAndTakesNoKeys)
{
    MyListComponent list ("plain");
    layOut (list);
    EXPECT_EQ (list.getNumRows(), 32);
    EXPECT_EQ (list.selectedRow, -1);
    EXPECT_EQ (list.listBox.getRowHeight(), rowHeight);
    EXPECT_FALSE (list.getWantsKeyboardFocus());
    EXPECT_FALSE (list.listBox.getWantsKeyboardFocus());
    EXPECT_FALSE (list.keyPressed (juce::KeyPress (juce::KeyPress::downKey)));

    const auto image = list.createComponentSnapshot (list.getLocalBounds());
    EXPECT_EQ (image.getPixelAt (0, 0), juce::Colours::grey); // the outline
    for (int row = 0; row < 27; ++row)
        EXPECT_EQ (brightestInRow (image, row), std::make_pair (0, 0)) << "row " << row;
}

TEST_F (ListTest, AClickMarksTheRowGreyAndADoubleClickToo)
{
    SampleList list;
    layOut (list);
    clickRow (list, 3);
    EXPECT_EQ (list.selectedRow, 3);
    EXPECT_EQ (pixel (list, 3, pointOfRow (3).y), juce::Colours::grey);
    EXPECT_EQ (pixel (list, 3, pointOfRow (2).y), juce::Colours::black);

    clickRow (list, 6, 2);
    EXPECT_EQ (list.selectedRow, 6);
    EXPECT_EQ (pixel (list, 3, pointOfRow (3).y), juce::Colours::black);
    EXPECT_EQ (pixel (list, 3, pointOfRow (6).y), juce::Colours::grey);
    // JUCE's sequence for a double click on a row: the first press clicks it,
    // the second release clicks the row now selected, then the double click.
    EXPECT_EQ (list.clicks, juce::StringArray ("click 3", "click 6", "click 6", "double 6"));

    // The base list marks the clicked row as well.
    MyListComponent plain ("plain");
    layOut (plain);
    clickRow (plain, 3);
    EXPECT_EQ (pixel (plain, 3, pointOfRow (3).y), juce::Colours::grey);
}

TEST_F (ListTest, DisabledRowsDrawTheirTextAtAlpha88)
{
    SampleList list;
    layOut (list);
    const auto image = list.createComponentSnapshot (list.getLocalBounds());
    // Full ink of 0xFFFFD69C on black, and the same at alpha 0x88.
    const auto enabled = brightestInRow (image, 8);
    // Row 9 is the first disabled row and row 8 its enabled neighbour. The green expected at alpha
    // 0x88 is 136 * 214 / 255 = 114; the tolerance of 3 leaves room for rounding in the blend.
    const auto disabled = brightestInRow (image, 9);
    EXPECT_NEAR (enabled.first, 0xFF, 3);
    EXPECT_NEAR (enabled.second, 0xD6, 3);
    EXPECT_NEAR (disabled.first, 0x88, 3);
    EXPECT_NEAR (disabled.second, 0x88 * 0xD6 / 0xFF, 3);
}

TEST_F (ListTest, TheDragCarriesTheMarkedRowWhateverRowsTheListBoxNames)
{
    SampleList list;
    layOut (list);
    EXPECT_EQ (list.getDragSourceDescription ({}).toString(), "-1");
    clickRow (list, 3);
    juce::SparseSet<int> others;
    // The range ends before 12, so it names rows 10 and 11. Neither reaches the description, which
    // keeps to the marked row 3.
    others.addRange ({ 10, 12 });
    EXPECT_EQ (list.getDragSourceDescription (others).toString(), "3");
}

TEST_F (ListTest, DropsOnARowSendDragOrWithShiftCopyAndElsewhereNothing)
{
    struct Case
    {
        const char* what;
        int numRows;
        bool scrolledToEnd;
        juce::Point<int> at;
        juce::ModifierKeys mods;
        const char* expected; // null: nothing
    };
    // The number in a message is the row dropped on, not the row dragged. With five rows the list
    // ends at y = 1 + 70 = 71, so pointOfRow (5) at y = 78 is below it; x = 96 is the first column
    // past a list 96 wide.
    const Case cases[] = {
        { "row 7", 32, false, pointOfRow (7), SyntheticMouse::none, "Drag 7" },
        { "row 7 with Shift", 32, false, pointOfRow (7), SyntheticMouse::shift, "Copy 7" },
        { "the first row", 32, false, pointOfRow (0), SyntheticMouse::none, "Drag 0" },
        { "Command is no copy", 32, false, pointOfRow (12), SyntheticMouse::command, "Drag 12" },
        // 392 / 14 visible rows scrolled to the end: the top row is 4.
        { "a scrolled list", 32, true, pointOfRow (0), SyntheticMouse::shift, "Copy 4" },
        { "the last row", 5, false, pointOfRow (4), SyntheticMouse::none, "Drag 4" },
        { "below the last row", 5, false, pointOfRow (5), SyntheticMouse::none, nullptr },
        { "far below the last row", 5, false, { 30, 380 }, SyntheticMouse::shift, nullptr },
        { "right of the list", 32, false, { 96, 50 }, SyntheticMouse::none, nullptr },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        SampleList list;
        list.numRows = c.numRows;
        layOut (list);
        if (c.scrolledToEnd)
            list.listBox.scrollToEnsureRowIsOnscreen (31);
        Messages messages;
        list.addActionListener (&messages);
        // Marks the second visible row as the one dragged: row 1, or row 5 in the scrolled list.
        // The listener is already attached, so the comparison at the end also shows that the click
        // sends no message.
        clickRow (list, list.listBox.getRowContainingPosition (30, pointOfRow (1).y));

        const MyListComponent::SourceDetails drop (list.getDragSourceDescription ({}), &list.listBox, c.at);
        ASSERT_TRUE (list.isInterestedInDragSource (drop));
        // Held only around the drop, which has to read the live modifiers because the drag details
        // carry none.
        SyntheticMouse::setLiveModifiers (c.mods);
        list.itemDropped (drop);
        SyntheticMouse::setLiveModifiers (SyntheticMouse::none);

        // Messages are delivered in order: a marker after the drop bounds the wait.
        list.sendActionMessage ("marker");
        ASSERT_TRUE (pumpMessagesUntil ([&] { return messages.texts.contains ("marker"); }));
        juce::StringArray expected;
        if (c.expected != nullptr)
            expected.add (c.expected);
        expected.add ("marker");
        EXPECT_EQ (messages.texts, expected);
        // messages is declared after list and so destroyed before it; the list must not keep a
        // pointer to it.
        list.removeActionListener (&messages);
    }
}

TEST_F (ListTest, ADragFromAnyOtherComponentIsRefused)
{
    SampleList list, other;
    layOut (list);
    layOut (other);
    // The description is the same in every case, so the source component alone decides: the list's
    // own list box is accepted, and even the list itself is refused.
    const auto description = juce::var ("3");
    EXPECT_TRUE (list.isInterestedInDragSource ({ description, &list.listBox, pointOfRow (1) }));
    EXPECT_FALSE (list.isInterestedInDragSource ({ description, &other.listBox, pointOfRow (1) }));
    EXPECT_FALSE (list.isInterestedInDragSource ({ description, &other, pointOfRow (1) }));
    EXPECT_FALSE (list.isInterestedInDragSource ({ description, &list, pointOfRow (1) }));
    EXPECT_FALSE (list.isInterestedInDragSource ({ description, nullptr, pointOfRow (1) }));
}

TEST_F (ListTest, TheHighlightOutlinesTheWholeList)
{
    SampleList list;
    layOut (list);
    list.SetControlHighliteInfo (true, 1);
    short on = 0, colour = 0;
    ASSERT_TRUE (list.GetControlHighliteInfo (&on, &colour));
    EXPECT_EQ (on, 1);
    EXPECT_EQ (colour, 1);
    // Columns 0 and 95 are the two edges of a list 96 wide. Switching the highlight off brings the
    // grey outline back.
    EXPECT_EQ (pixel (list, 0, 200), juce::Colours::cornflowerblue);
    EXPECT_EQ (pixel (list, 95, 200), juce::Colours::cornflowerblue);
    list.SetControlHighliteInfo (false, 0);
    EXPECT_EQ (pixel (list, 0, 200), juce::Colours::grey);
}

TEST_F (ListTest, Snapshots)
{
    for (const auto scale : { 1, 2 })
    {
        SampleList list;
        layOut (list, 96 * scale, 394 * scale);
        // clickRow asks the list box where the row is, so it works at either size.
        clickRow (list, 2);
        const auto file = writeSnapshot (
            list, "widgets", "MyListComponent_" + juce::String (96 * scale) + "x" + juce::String (394 * scale));
        EXPECT_TRUE (file.existsAsFile());
    }
}
} // namespace olv
