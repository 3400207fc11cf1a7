// The input/output routing dialog: exchanges in its grids, the surround menus,
// Reset, how its window ends and what it leaves in the model.
#include "nuvolet/editor/IOConfigComponent.h"
#include "nuvolet/editor/NuvoletDialogWindow.h"
#include "tests/nuvolet/editor/RoutingDialogDriver.h"

#include <gtest/gtest.h>

namespace olv
{
using Side = IOConfigComponent::Side;
using Map = std::vector<uint32_t>;

namespace
{
// The fixture shares one routing model between test and dialog: attach() fills it and binds the
// dialog to it, show() opens the window, and tests read the edits back through io(). Members are
// destroyed in reverse order, so dialog goes before rig, whose IOConfig it was given a pointer to.
class RoutingDialogTest : public testing::Test
{
protected:
    // The processor's counts: 2 inputs, 6 outputs (5.1).
    void attach (const Map& input = {}, const Map& output = {})
    {
        // An empty map means "leave this side as the rig made it", so a test names only the side
        // it cares about. A failed ASSERT here returns from attach() alone; the test body runs on.
        if (! input.empty())
        {
            ASSERT_TRUE (io().setInputMap (input.data(), (int) input.size()));
        }
        if (! output.empty())
        {
            ASSERT_TRUE (io().setOutputMap (output.data(), (int) output.size()));
        }
        // Bound last, so the dialog starts from the maps set above. They are also the entries a
        // later Cancel is expected to bring back.
        dialog.setIOConfig (&io());
    }

    // The outcome arrives through the callback, not as a return value, so tests pump messages
    // until results is no longer empty. Each call appends, which also lets a test notice a
    // callback that came twice.
    void show()
    {
        dialog.showDialog (nullptr, [this] (bool ok) { results.push_back (ok); });
    }

    // A reference to the effect's own configuration, the same object the dialog edits, so a check
    // needs no step that copies edits out of the dialog.
    IOConfig& io() { return rig.effect->getIOConfig(); }

    ScriptedDialogs scripted;
    NuvoletRig rig { 2, 6 };
    IOConfigComponent dialog;
    std::vector<bool> results;
};

// Copies all kSize entries into a vector, so that == compares the hidden rows as well as the shown
// ones. The pointer must lead to at least kSize values.
Map whole (const uint32_t* map)
{
    return Map (map, map + IOMaps::kSize);
}

// The map in which each row holds its own index: identity (6) is { 0, 1, 2, 3, 4, 5 }. Without an
// argument it covers the full kSize rows, to match whole().
Map identity (int n = IOMaps::kSize)
{
    Map m ((size_t) n);
    for (int i = 0; i < n; ++i)
        m[(size_t) i] = (uint32_t) i;
    return m;
}

// Collects labels for the side's channel count only, so the result has 2 entries for the rig's
// inputs and 6 for its outputs, in row order.
juce::StringArray rowLabels (const IOConfigComponent& d, Side side)
{
    juce::StringArray labels;
    for (int i = 0; i < d.getNumChannels (side); ++i)
        labels.add (d.getChannelLabel (side, i));
    return labels;
}
} // namespace

TEST_F (RoutingDialogTest, ACellPressExchangesTwoRowsOrChangesNothing)
{
    attach();
    struct Step
    {
        Side side;
        int column, row;
        // Only the leading entries, as many as the side shows; the comparison takes its length
        // from this vector. The rest of the map is covered by the permutation check.
        Map expected;
    };
    // Each step starts from the map the step before left.
    const Step steps[] = {
        { IOConfigComponent::inputSide, 1, 0, { 1, 0 } },
        { IOConfigComponent::inputSide, 1, 0, { 1, 0 } }, // the row already holds it
        { IOConfigComponent::inputSide, 1, 1, { 0, 1 } },
        { IOConfigComponent::outputSide, 4, 2, { 0, 1, 4, 3, 2, 5 } },
        { IOConfigComponent::outputSide, 2, 2, { 0, 1, 2, 3, 4, 5 } },
        { IOConfigComponent::outputSide, 5, 0, { 5, 1, 2, 3, 4, 0 } },
    };
    // A press gives the row the column's value, and the row that held that value takes the old
    // one. With the output map at identity, column 4 in row 2 puts 4 in row 2 and 2 in row 4,
    // giving { 0, 1, 4, 3, 2, 5 }; column 2 in row 2 then swaps them back.
    for (const auto& s : steps)
    {
        SCOPED_TRACE (juce::String (s.side) + ": row " + juce::String (s.row) + ", column " + juce::String (s.column));
        RoutingDialogDriver::pressCell (dialog, s.side, s.column, s.row);
        const auto maps = io().getMaps();
        const auto& edited = s.side == IOConfigComponent::inputSide ? maps.inputMap : maps.outputMap;
        EXPECT_EQ (Map (edited, edited + s.expected.size()), s.expected);
        // Both sides are checked after every step, whichever was edited: a value held twice or
        // lost on either side would show here.
        EXPECT_TRUE (RoutingDialogDriver::isPermutation (maps.inputMap));
        EXPECT_TRUE (RoutingDialogDriver::isPermutation (maps.outputMap));
    }
}

TEST_F (RoutingDialogTest, OnlyTheCellLastHoveredIsEditedAndDragsEditNothing)
{
    attach();
    auto& grid = dialog.getGrid (IOConfigComponent::outputSide);
    // No movement seen yet: a press edits nothing. A real press always comes with
    // the pointer's arrival, so only the handler itself can be asked this.
    dialog.mouseDown (SyntheticMouse::makeEvent (grid, { 40.0f, 8.0f }, SyntheticMouse::none));
    EXPECT_EQ (whole (io().getMaps().outputMap), identity());

    // A movement over the dialog's background clears the hovered cell.
    RoutingDialogDriver::hoverCell (dialog, IOConfigComponent::outputSide, 2, 0);
    // Makes sure the point belongs to the dialog itself. Over a child, the move would go to that
    // child and the test would not exercise the background.
    ASSERT_EQ (SyntheticMouse::componentAt (dialog, 5.0f, 5.0f), &dialog);
    SyntheticMouse::move (dialog, 5.0f, 5.0f);
    // Row 0, column 2 was hovered a moment ago. If leaving the grid did not clear it, this click
    // would exchange 0 and 2.
    SyntheticMouse::click (dialog, 5.0f, 5.0f);
    EXPECT_EQ (whole (io().getMaps().outputMap), identity());

    // The press edits the hovered cell; dragging on over other cells adds nothing.
    const auto first = RoutingDialogDriver::cellCentre (1, 0);
    RoutingDialogDriver::hoverCell (dialog, IOConfigComponent::outputSide, 1, 0);
    SyntheticMouse::press (grid, first.x, first.y);
    // Cells are 16 pixels wide (96 pixels for 6 outputs), so these x positions fall in columns 2,
    // 3 and 4, and y 40 in row 2. An edit made by dragging would therefore touch other entries
    // than the single swap of 0 and 1 expected below.
    for (float x : { 40.0f, 56.0f, 72.0f })
        SyntheticMouse::drag (grid, x, 40.0f);
    SyntheticMouse::release (grid, 72.0f, 40.0f);
    Map expected = identity();
    std::swap (expected[0], expected[1]);
    EXPECT_EQ (whole (io().getMaps().outputMap), expected);
}

TEST_F (RoutingDialogTest, AnExchangeKeepsTheMapWholeWhenTheColumnIsHeldBeyondTheShownRows)
{
    // Row 0 names engine output 40, and engine output 0 is held by row 6 (not shown).
    attach ({}, { 40, 1, 2, 3, 4, 5 });
    // The premise of the test: the six entries given leave out 0, and completing the map puts it
    // in row 6, just past the last shown row.
    ASSERT_EQ (io().getMaps().outputMap[6], 0u);
    RoutingDialogDriver::pressCell (dialog, IOConfigComponent::outputSide, 0, 0);
    const auto maps = io().getMaps();
    // Row 0 takes 0, and row 6 takes the 40 that row 0 gave up. A search for the holder limited to
    // the six shown rows would leave 0 in the map twice and lose 40.
    EXPECT_EQ (maps.outputMap[0], 0u);
    EXPECT_EQ (maps.outputMap[6], 40u);
    EXPECT_TRUE (RoutingDialogDriver::isPermutation (maps.outputMap));
}

TEST (RoutingDialogMenus, EnableOnlyTheConfigurationsThatFitTheSide)
{
    ScriptedDialogs scripted;
    NuvoletRig rig; // fonts come with an effect
    struct Case
    {
        // The enabled items always form the start of the menu, because configurations are listed
        // by rising channel count. Four channels allow Standard and the two four-channel ones, 3
        // in all; five add three more, six add two, and eight add the last five. Seven adds
        // nothing to six.
        int channels, enabled;
    };
    const Case cases[] = {
        { 1, 1 }, { 2, 1 }, { 3, 1 }, { 4, 3 }, { 5, 6 }, { 6, 8 }, { 7, 8 }, { 8, 13 }, { 12, 13 }
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.channels);
        // A fresh model for each count, declared before the dialog so that it outlives the dialog
        // holding its address.
        IOConfig io;
        io.setNumInput (c.channels, c.channels);
        io.setNumOutput (c.channels, c.channels);
        IOConfigComponent dialog;
        dialog.setIOConfig (&io);
        for (auto side : { IOConfigComponent::inputSide, IOConfigComponent::outputSide })
        {
            auto* menu = RoutingDialogDriver::openMenu (dialog, side, scripted);
            ASSERT_NE (menu, nullptr);
            ASSERT_EQ (menu->items.size(), 13u);
            for (int k = 0; k < 13; ++k)
            {
                // Ids start at 1 because 0 is the answer of a menu dismissed without a choice.
                EXPECT_EQ (menu->items[(size_t) k].id, k + 1);
                EXPECT_EQ (menu->items[(size_t) k].enabled, k < c.enabled) << k;
                EXPECT_FALSE (menu->items[(size_t) k].ticked);
            }
            // Dismisses the menu before the other side's is opened and before this dialog goes out
            // of scope.
            scripted.answerMenu (0);
        }
    }
}

TEST_F (RoutingDialogTest, TheMenuShowsEachConfigurationWithItsChannelsInTheKitLook)
{
    attach();
    auto* menu = RoutingDialogDriver::openMenu (dialog, IOConfigComponent::outputSide, scripted);
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (menu->itemTexts(),
               juce::StringArray ({ "Standard : 1 2 3 4 5 6 .....", "4.0 : L R C S", "Quadra : L R Ls Rs",
                                    "5.0 Music : L R C Ls Rs", "5.0 Film  : L C R Ls Rs", "5.0 AU    : L R Ls Rs C",
                                    "5.1 Film  : L C R Ls Rs Lfe", "5.1 Music : L R C Lfe Ls Rs",
                                    "7.1 Film  : L R C Lfe Ls Rs Lc Rc", "7.1 Music : L R C Lfe Ls Rs Sl Sr",
                                    "7.1 SDDS  : L Lc C Rc R Ls Rs Lfe", "8.0 Film  : L R C Ls Rs Lc Rc Cs",
                                    "8.0 Music : L R C Ls Rs Cs Sl Sr" }));
    // This is an id, not an index: 1 is the first item, Standard.
    EXPECT_EQ (menu->menu.itemThatMustBeVisible, 1);
    EXPECT_EQ (menu->menu.standardItemHeight, 15);
    EXPECT_EQ (menu->menu.look.background, juce::Colours::black);
    EXPECT_EQ (menu->menu.look.text, juce::Colour (0xFFFFD79D));
    EXPECT_EQ (menu->menu.look.highlightedBackground, juce::Colour (0xFF8B0000));
    scripted.answerMenu (0);

    // The press opens the menu; the label's drag steps and its release open no other.
    auto& label = dialog.getSurroundLabel (IOConfigComponent::outputSide);
    // The count keeps growing over the test, and the menu above is already in it, so only the
    // difference from here matters.
    const int before = scripted.count (ScriptedDialogs::Kind::Menu);
    SyntheticMouse::press (label, 10.0f, 8.0f);
    SyntheticMouse::drag (label, 10.0f, -20.0f);
    SyntheticMouse::drag (label, 10.0f, -40.0f);
    // The release lies well above the 16-pixel-high label, as when the pointer is dragged off it.
    // Pending messages are run before counting, so a second menu opened late would be caught too.
    SyntheticMouse::release (label, 10.0f, -40.0f);
    label.dispatchPendingMessages();
    EXPECT_EQ (scripted.count (ScriptedDialogs::Kind::Menu), before + 1);
    scripted.answerMenu (0);
}

TEST_F (RoutingDialogTest, AQuickClickOnSurroundOpensOneMenuEvenWhenOnlyItsReleaseIsSeen)
{
    attach();
    for (auto side : { IOConfigComponent::inputSide, IOConfigComponent::outputSide })
    {
        auto& label = dialog.getSurroundLabel (side);
        // Taken anew for each side, since the first side's menu stays in the count. Exactly one
        // more is required: none would mean the quick click was missed, two that press and release
        // each opened one.
        const int before = scripted.count (ScriptedDialogs::Kind::Menu);
        // Press and release before the message loop turns, as a quick click comes.
        SyntheticMouse::click (label, 10.0f, 8.0f);
        label.dispatchPendingMessages();
        EXPECT_EQ (scripted.count (ScriptedDialogs::Kind::Menu), before + 1);
        scripted.answerMenu (0);
    }
}

TEST_F (RoutingDialogTest, AConfigurationNamesTheRowsAndInstallsItsStandardOrder)
{
    struct Case
    {
        const char* item;
        // The item's text up to the space before its colon, padding included, hence the trailing
        // blanks in "5.1 Film " and "5.0 AU   ".
        const char* labelText;
        juce::StringArray rows;
        // The engine output behind each row. Across these cases L, R, Ls, Rs, C and Lfe stand for
        // 0 to 5, so "L C R Ls Rs Lfe" becomes { 0, 4, 1, 2, 3, 5 }. A row beyond a five-channel
        // configuration keeps its number as label and its own index as value.
        Map head;
    };
    const Case cases[] = {
        { "5.1 Film  : L C R Ls Rs Lfe", "5.1 Film ", { "L", "C", "R", "Ls", "Rs", "Lfe" }, { 0, 4, 1, 2, 3, 5 } },
        { "5.0 Music : L R C Ls Rs", "5.0 Music", { "L", "R", "C", "Ls", "Rs", "6" }, { 0, 1, 4, 2, 3, 5 } },
        { "5.1 Music : L R C Lfe Ls Rs", "5.1 Music", { "L", "R", "C", "Lfe", "Ls", "Rs" }, { 0, 1, 4, 5, 2, 3 } },
        { "5.0 AU    : L R Ls Rs C", "5.0 AU   ", { "L", "R", "Ls", "Rs", "C", "6" }, identity (6) },
    };
    // The output map starts reversed, so a configuration that merely rearranged the present
    // entries would not give the expected order. The swapped input pair would reveal an edit that
    // reached the wrong side.
    attach ({ 1, 0 }, { 5, 4, 3, 2, 1, 0 });
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.item);
        ASSERT_NE (RoutingDialogDriver::openMenu (dialog, IOConfigComponent::outputSide, scripted), nullptr);
        ASSERT_TRUE (scripted.answerMenuItem (c.item));
        EXPECT_EQ (dialog.getSurroundLabel (IOConfigComponent::outputSide).getText(), c.labelText);
        EXPECT_EQ (rowLabels (dialog, IOConfigComponent::outputSide), c.rows);
        const auto maps = io().getMaps();
        // Rows past the named ones must hold their own index, so the expected map is identity with
        // only its head replaced.
        Map expected = identity (32);
        std::copy (c.head.begin(), c.head.end(), expected.begin());
        EXPECT_EQ (Map (maps.outputMap, maps.outputMap + 32), expected);
        EXPECT_EQ (Map (maps.inputMap, maps.inputMap + 2), (Map { 1, 0 })) << "the input side is left alone";
    }
}

TEST_F (RoutingDialogTest, StandardOnTheInputSideLeavesTheOutputSideAsItWas)
{
    attach ({ 1, 0 });
    ASSERT_NE (RoutingDialogDriver::openMenu (dialog, IOConfigComponent::outputSide, scripted), nullptr);
    ASSERT_TRUE (scripted.answerMenuItem ("5.0 Film  : L C R Ls Rs"));
    // Taken after the film order is installed, so the later comparison covers all rows of a map
    // that is not identity.
    const auto outputBefore = whole (io().getMaps().outputMap);

    // A dismissed menu changes nothing.
    ASSERT_NE (RoutingDialogDriver::openMenu (dialog, IOConfigComponent::inputSide, scripted), nullptr);
    ASSERT_TRUE (scripted.answerMenu (0));
    EXPECT_EQ (io().getMaps().inputMap[0], 1u);
    EXPECT_EQ (dialog.getSurroundLabel (IOConfigComponent::inputSide).getText(), "Surround");

    ASSERT_NE (RoutingDialogDriver::openMenu (dialog, IOConfigComponent::inputSide, scripted), nullptr);
    ASSERT_TRUE (scripted.answerMenuItem ("Standard : 1 2 3 4 5 6 ....."));
    const auto maps = io().getMaps();
    EXPECT_EQ (Map (maps.inputMap, maps.inputMap + 32), identity (32));
    EXPECT_EQ (whole (maps.outputMap), outputBefore);
    // Repeats the head in plain numbers: comparing with the earlier copy alone would also pass if
    // the film order had never been installed.
    EXPECT_EQ (Map (maps.outputMap, maps.outputMap + 6), (Map { 0, 4, 1, 2, 3, 5 }));
    EXPECT_EQ (rowLabels (dialog, IOConfigComponent::outputSide),
               juce::StringArray ({ "L", "C", "R", "Ls", "Rs", "6" }));
    EXPECT_EQ (rowLabels (dialog, IOConfigComponent::inputSide), juce::StringArray ({ "1", "2" }));
    EXPECT_EQ (dialog.getSurroundLabel (IOConfigComponent::inputSide).getText(), "Standard");
    EXPECT_EQ (dialog.getSurroundLabel (IOConfigComponent::outputSide).getText(), "5.0 Film ");
}

TEST_F (RoutingDialogTest, ResetGivesIdentityAndNumbersAndALaterCancelRestoresTheAttachedEntries)
{
    // Neither map is identity, so entries restored by Cancel can be told apart from those left by
    // Reset.
    const Map input { 1, 0 }, output { 2, 0, 1, 3, 4, 5 };
    attach (input, output);
    // Copied after attaching, so it holds the complete maps, including the rows that the short
    // lists above did not name.
    const auto attached = io().getMaps();
    show();
    RoutingDialogDriver::pressCell (dialog, IOConfigComponent::inputSide, 0, 0);
    ASSERT_NE (RoutingDialogDriver::openMenu (dialog, IOConfigComponent::outputSide, scripted), nullptr);
    ASSERT_TRUE (scripted.answerMenuItem ("5.1 Film  : L C R Ls Rs Lfe"));
    ASSERT_NE (RoutingDialogDriver::openMenu (dialog, IOConfigComponent::inputSide, scripted), nullptr);
    ASSERT_TRUE (scripted.answerMenuItem ("Standard : 1 2 3 4 5 6 ....."));

    RoutingDialogDriver::click (dialog.getResetButton());
    auto maps = io().getMaps();
    EXPECT_EQ (whole (maps.inputMap), identity());
    EXPECT_EQ (whole (maps.outputMap), identity());
    for (auto side : { IOConfigComponent::inputSide, IOConfigComponent::outputSide })
    {
        EXPECT_EQ (dialog.getSurroundLabel (side).getText(), "Surround");
        // Reset returns to "no configuration chosen", which differs from choosing Standard: that
        // also gives identity, but labels the side "Standard".
        EXPECT_EQ (dialog.getConfiguration (side), 0);
    }
    EXPECT_EQ (rowLabels (dialog, IOConfigComponent::outputSide), juce::StringArray ({ "1", "2", "3", "4", "5", "6" }));
    EXPECT_TRUE (dialog.getWindow()->isCurrentlyModal()) << "Reset keeps the window open";

    RoutingDialogDriver::click (dialog.getCancelButton());
    // The callback comes through the message loop, so the maps are read only once it has arrived.
    ASSERT_TRUE (pumpMessagesUntil ([&] { return ! results.empty(); }));
    maps = io().getMaps();
    EXPECT_EQ (Map (maps.inputMap, maps.inputMap + 32), Map (attached.inputMap, attached.inputMap + 32));
    EXPECT_EQ (Map (maps.outputMap, maps.outputMap + 32), Map (attached.outputMap, attached.outputMap + 32));
    EXPECT_EQ (results, std::vector<bool> { false });
}

TEST_F (RoutingDialogTest, OKKeepsTheEditsCancelRestoresThemEscapeKeepsThem)
{
    struct Case
    {
        const char* what;
        std::function<void (IOConfigComponent&)> end;
        // Two separate answers: what the callback reports and whether the old map comes back.
        // Escape reports false like Cancel, yet keeps the edits, so the result alone does not tell
        // whether they were undone.
        bool result, restored;
    };
    const std::vector<Case> cases = {
        { "OK", [] (IOConfigComponent& d) { RoutingDialogDriver::click (d.getOKButton()); }, true, false },
        { "Cancel", [] (IOConfigComponent& d) { RoutingDialogDriver::click (d.getCancelButton()); }, false, true },
        { "Escape",
          [] (IOConfigComponent& d)
          { static_cast<juce::Component*> (d.getWindow())->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); },
          false, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The cases share one model, and OK leaves its edit there. Resetting before attach() makes
        // identity the state that Cancel must restore.
        io().resetIOMatrix();
        results.clear();
        attach();
        show();
        RoutingDialogDriver::pressCell (dialog, IOConfigComponent::outputSide, 3, 1);
        // Column 3 pressed in row 1: row 1 takes 3 and row 3 takes 1.
        const Map edited { 0, 3, 2, 1, 4, 5 };

        // The press of a button does nothing yet: each acts at its release.
        if (juce::String (c.what) != "Escape")
        {
            auto& button = c.result ? dialog.getOKButton() : dialog.getCancelButton();
            SyntheticMouse::press (button, 5.0f, 5.0f);
            // Gives a window that wrongly closed at the press time to report it; without this
            // pause the checks below could pass too early.
            pumpMessagesFor (20);
            EXPECT_TRUE (results.empty());
            EXPECT_TRUE (dialog.getWindow()->isCurrentlyModal());
            EXPECT_EQ (io().getMaps().outputMap[1], 3u);
            SyntheticMouse::release (button, 5.0f, 5.0f);
        }
        else
            c.end (dialog);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return ! results.empty(); }));
        // Keeps the loop turning after the first result, so that a second callback would make
        // results longer than the one entry expected.
        pumpMessagesFor (20);
        EXPECT_EQ (results, std::vector<bool> { c.result });
        const auto maps = io().getMaps();
        EXPECT_EQ (Map (maps.outputMap, maps.outputMap + 6), c.restored ? identity (6) : edited);
    }
}

TEST_F (RoutingDialogTest, TheDialogSitsInAViewportInAWindowItsSizeAndNoLarger)
{
    attach();
    EXPECT_EQ (dialog.getName(), "IOConfigComponent");
    EXPECT_EQ (dialog.getWidth(), 282);
    EXPECT_EQ (dialog.getHeight(), 205);
    show();
    auto& window = *dialog.getWindow();
    auto& viewport = *dialog.getViewport();
    EXPECT_EQ (window.getName(), "I/O Configuration");
    EXPECT_EQ (window.getWidth(), 294);
    EXPECT_EQ (window.getHeight(), 237);
    EXPECT_EQ (window.getContentComponent(), &viewport);
    EXPECT_EQ (viewport.getViewedComponent(), &dialog);
    EXPECT_EQ (viewport.getScrollBarThickness(), 12);
    EXPECT_EQ (viewport.getVerticalScrollBar().findColour (juce::ScrollBar::thumbColourId), juce::Colours::darkgrey);
    EXPECT_EQ (viewport.getHorizontalScrollBar().findColour (juce::ScrollBar::thumbColourId), juce::Colours::darkgrey);
    EXPECT_TRUE (window.isResizable());
    // The window can be resized, but must show no corner grip among its children.
    for (auto* child : window.getChildren())
        EXPECT_EQ (dynamic_cast<juce::ResizableCornerComponent*> (child), nullptr);
    auto* limits = window.getConstrainer();
    ASSERT_NE (limits, nullptr);
    // A rectangle serves only to compare four limits at once: its x and y carry the minimum size,
    // its width and height the maximum. The maximum equals the opening size, so the window can
    // shrink but not grow.
    EXPECT_EQ (juce::Rectangle<int> (limits->getMinimumWidth(), limits->getMinimumHeight(), limits->getMaximumWidth(),
                                     limits->getMaximumHeight()),
               juce::Rectangle<int> (100, 100, 294, 237));

    // Shrunk to its least, the viewport scrolls the dialog.
    window.setSize (100, 100);
    EXPECT_EQ (viewport.getWidth(), 100);
    EXPECT_TRUE (viewport.isVerticalScrollBarShown());
    EXPECT_TRUE (viewport.isHorizontalScrollBarShown());
    EXPECT_EQ (viewport.getViewedComponent(), &dialog);
    // The window's callback writes to the fixture's results, so it is closed and the callback
    // awaited while the fixture still exists.
    window.exitModalState (0);
    pumpMessagesUntil ([&] { return ! results.empty(); });
}

TEST_F (RoutingDialogTest, TheChildrenTakeTheirPlacesFromTheCounts)
{
    attach();
    struct Expected
    {
        juce::Component* child;
        juce::Rectangle<int> bounds;
    };
    // 2 inputs, 6 outputs: Wi = 32, Wo = 96.
    const Expected expected[] = {
        { &dialog.getGrid (IOConfigComponent::inputSide), { 48, 39, 32, 32 } },
        { &dialog.getGrid (IOConfigComponent::outputSide), { 136, 39, 96, 96 } },
        { &dialog.getSurroundLabel (IOConfigComponent::inputSide), { 34, 87, 64, 16 } },
        { &dialog.getSurroundLabel (IOConfigComponent::outputSide), { 154, 151, 64, 16 } },
        { &dialog.getResetButton(), { 104, 185, 40, 14 } },
        { &dialog.getCancelButton(), { 157, 185, 40, 14 } },
        { &dialog.getOKButton(), { 211, 185, 40, 14 } },
    };
    for (const auto& e : expected)
        EXPECT_EQ (e.child->getBounds(), e.bounds) << e.child->getName();
    // The two headings are reached by child index, so this also fixes the order of children:
    // "Input" must be first and "Output" second. Adding another child ahead of them breaks these
    // lines.
    EXPECT_EQ (dialog.getChildComponent (0)->getBounds(), juce::Rectangle<int> (44, 6, 53, 14)); // "Input"
    EXPECT_EQ (dialog.getChildComponent (1)->getBounds(), juce::Rectangle<int> (168, 6, 64, 14)); // "Output"
    EXPECT_EQ (dialog.getSurroundLabel (IOConfigComponent::inputSide).getTooltip(), "standart surround configurations");
}
} // namespace olv
