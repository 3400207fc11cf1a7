// The Nuvolet menus as a user meets them: JUCE's own pop-up menus on the
// screen, the X pointer pressed, held and released over the control that opens
// them, then a click on an item.
#include "nuvolet/editor/NuvoletDialogWindow.h"
#include "tests/nuvolet/editor/LayoutEditorFixture.h"
#include "tests/nuvolet/editor/NuvoletEditorFixture.h"
#include "tests/nuvolet/editor/RoutingDialogDriver.h"
#include "tests/support/RealMenus.h"
#include "tests/support/RealPointer.h"

#include <optional>

namespace olv
{
using Side = IOConfigComponent::Side;

namespace
{
// How long the button stays down: a quick click, and a press held well past the
// quarter second after which JUCE takes a release over a menu as a choice.
const int holds[] = { 0, 600 };

// Presses at point p of c, holds, releases there; the menu that then shows.
juce::Component* pressHoldRelease (juce::Component& c, juce::Point<float> p, int holdMs, int button = 1)
{
    // The pointer must be over the control before the button goes down. Messages are pumped during
    // the hold, so a menu opened by the press can appear while the button is still down, and the
    // release then happens with that menu on the screen.
    RealPointer::moveTo (c, p);
    RealPointer::press (button);
    pumpMessagesFor (holdMs);
    RealPointer::release (button);
    // The result can be null. The tests first check with EXPECT that nothing was chosen, then use
    // ASSERT on the pointer before dereferencing it.
    return RealMenus::waitForMenu();
}

// The menu opens where the pointer is, not at an edge of the control.
void expectAtThePointer (juce::Component& menu, juce::Point<int> pointer)
{
    // Three pixels of slack on each side: with the menu's left edge at x = 100, a pointer at 97
    // still passes and one at 96 fails.
    EXPECT_TRUE (menu.getScreenBounds().expanded (3).contains (pointer))
        << "menu " << menu.getScreenBounds().toString() << ", pointer " << pointer.toString();
}

// A macro and not a function, because GTEST_SKIP returns from the function it stands in. Used in
// SetUp, it ends the set-up there and the test body does not run.
#define SKIP_WITHOUT_OWN_DISPLAY()                                                                                     \
    if (! RealMenus::usable())                                                                                         \
    GTEST_SKIP() << "needs an X display of its own: run through CTest"

class RoutingDialogRealMenuTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // Checked before RealMenus is built and before any window is shown.
        SKIP_WITHOUT_OWN_DISPLAY();
        menus.emplace();
        // Set before the dialog is given the config. An item chosen by accident would overwrite
        // this map, which is how the test notices it.
        ASSERT_TRUE (io().setOutputMap (handMade.data(), (int) handMade.size()));
        dialog.setIOConfig (&io());
        dialog.showDialog (nullptr, [] (bool) {});
        RealPointer::showWindow (*dialog.getWindow());
    }

    IOConfig& io() { return rig.effect->getIOConfig(); }
    // Copies the first six output entries, as many as handMade holds, into a vector that outlives
    // the local maps.
    std::vector<uint32_t> outputHead()
    {
        const auto maps = io().getMaps();
        return { maps.outputMap, maps.outputMap + handMade.size() };
    }

    // Each pair of neighbours is swapped, so the map differs both from the plain order 0 to 5 and
    // from the 5.1 Film order expected at the end of the test.
    const std::vector<uint32_t> handMade { 1, 0, 3, 2, 5, 4 };
    ScriptedDialogs scripted;
    NuvoletRig rig { 2, 6 };
    IOConfigComponent dialog;
    // Optional, so that it is built only after the display check. Declared last, it is destroyed
    // first, while the dialog and the rig still exist.
    std::optional<RealMenus> menus;
};

TEST_F (RoutingDialogRealMenuTest, ThePressOnSurroundOpensItsMenuAndNeverChoosesInIt)
{
    auto& label = dialog.getSurroundLabel (Side::outputSide);
    const auto centre = label.getLocalBounds().getCentre().toFloat();
    for (int hold : holds)
    {
        auto* menu = pressHoldRelease (label, centre, hold);
        EXPECT_EQ (outputHead(), handMade) << "hold " << hold;
        EXPECT_EQ (label.getText(), "Surround") << "hold " << hold;
        ASSERT_NE (menu, nullptr) << "hold " << hold;
        expectAtThePointer (*menu, RealPointer::onScreen (label, centre));
        // It stays open for the choice.
        pumpMessagesFor (200);
        ASSERT_EQ (RealMenus::openMenu(), menu) << "hold " << hold;
        EXPECT_EQ (RealMenus::itemTexts()[0], "Standard : 1 2 3 4 5 6 .....");
        // Closes the menu without a choice, so the next hold starts again from the hand-made map
        // and the "Surround" text.
        juce::PopupMenu::dismissAllActiveMenus();
        ASSERT_TRUE (RealMenus::waitForNoMenu());
    }

    ASSERT_NE (pressHoldRelease (label, centre, 0), nullptr);
    ASSERT_TRUE (RealMenus::clickItem ("5.1 Film  : L C R Ls Rs Lfe"));
    ASSERT_TRUE (RealMenus::waitForNoMenu());
    // The item has two blanks before its colon and the label keeps one of them, hence the blank at
    // the end.
    EXPECT_EQ (label.getText(), "5.1 Film ");
    EXPECT_EQ (outputHead(), (std::vector<uint32_t> { 0, 4, 1, 2, 3, 5 }));
}

class LayoutEditorRealMenuTest : public LayoutEditorTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs before the skip, because googletest calls TearDown even for a test
        // skipped in SetUp, and the base TearDown then finds its fixture set up.
        LayoutEditorTest::SetUp();
        SKIP_WITHOUT_OWN_DISPLAY();
        menus.emplace();
        dialog->showDialog (nullptr, [] (bool) {});
        RealPointer::showWindow (*dialog->getWindow());
    }
    void TearDown() override
    {
        // Ends the real menus before the base fixture takes its dialog down. After a skip the
        // optional is empty and reset does nothing.
        menus.reset();
        LayoutEditorTest::TearDown();
    }

    std::optional<RealMenus> menus;
};

TEST_F (LayoutEditorRealMenuTest, TheGridMenuShowsAtThePointerAndOnlyAClickOnAnItemChooses)
{
    auto& grid = dialog->getButton ("Grid");
    const auto centre = grid.getLocalBounds().getCentre().toFloat();
    struct Case
    {
        int hold;
        const char* item;
        int gridAfter;
    };
    // The cases build on each other: Rectangular takes the grid from 0 to 1, Polar from 1 to 2,
    // and Polar chosen again switches it off, back to 0.
    const Case cases[] = { { 0, "Rectangular", 1 }, { 600, "Polar", 2 }, { 0, "Polar", 0 } };
    int gridBefore = 0;
    for (const auto& c : cases)
    {
        auto* menu = pressHoldRelease (grid, centre, c.hold);
        // Read while the menu is open: the grid must still be what the previous case left, whether
        // the press was short or long.
        EXPECT_EQ (dialog->getCanvas().getCurrentGrid(), gridBefore) << c.item;
        ASSERT_NE (menu, nullptr) << c.item;
        expectAtThePointer (*menu, RealPointer::onScreen (grid, centre));
        pumpMessagesFor (200);
        // The same pointer as before the wait, so the first menu stayed open and was not replaced
        // by a second one.
        ASSERT_EQ (RealMenus::openMenu(), menu) << "the menu vanished";
        EXPECT_EQ (RealMenus::itemTexts(), juce::StringArray ("Rectangular", "Polar"));
        ASSERT_TRUE (RealMenus::clickItem (c.item));
        ASSERT_TRUE (RealMenus::waitForNoMenu());
        EXPECT_EQ (dialog->getCanvas().getCurrentGrid(), c.gridAfter) << c.item;
        gridBefore = c.gridAfter;
    }
}

TEST_F (LayoutEditorRealMenuTest, TheListMenuShowsAtThePointerAndOnlyAClickOnAnItemChooses)
{
    auto& list = dialog->getList().listBox;
    const auto row = list.getRowPosition (3, true).getCentre().toFloat();
    for (int hold : holds)
    {
        // A marker that a copy would overwrite. It is put back for each hold, since the round
        // before ended with the layouts on the clipboard.
        juce::SystemClipboard::copyTextToClipboard ("untouched");
        auto* menu = pressHoldRelease (list, row, hold, 3);
        EXPECT_EQ (juce::SystemClipboard::getTextFromClipboard(), "untouched") << "hold " << hold;
        // The right press does select the row under the pointer; it is only the menu's items that
        // must wait for a click.
        EXPECT_EQ (dialog->getList().selectedRow, 3);
        ASSERT_NE (menu, nullptr) << "hold " << hold;
        expectAtThePointer (*menu, RealPointer::onScreen (list, row));
        ASSERT_TRUE (RealMenus::clickItem ("Copy all layouts"));
        ASSERT_TRUE (RealMenus::waitForNoMenu());
        EXPECT_TRUE (juce::SystemClipboard::getTextFromClipboard().startsWith ("All Layouts\n")) << "hold " << hold;
    }
}

class NuvoletPanelRealMenuTest : public NuvoletEditorTest
{
protected:
    void SetUp() override
    {
        // Same order as in the layout editor's fixture: base set-up, display check, then the real
        // menus and the window.
        NuvoletEditorTest::SetUp();
        SKIP_WITHOUT_OWN_DISPLAY();
        menus.emplace();
        RealPointer::showWindow (*editor);
    }
    void TearDown() override
    {
        menus.reset();
        NuvoletEditorTest::TearDown();
    }

    std::optional<RealMenus> menus;
};

TEST_F (NuvoletPanelRealMenuTest, TheSpaceViewMenuShowsAtThePointerAndOnlyAClickOnAnItemChooses)
{
    auto& view = panel().getSpaceView();
    // Well inside the view, far from its bottom edge.
    const juce::Point<float> at { 120.0f, 60.0f };
    for (int hold : holds)
    {
        // Read anew for each hold, because the click at the end of a round flips displayInfos.
        // With two holds it ends where it began, so the check compares with the opposite of the
        // old value and not with a fixed one.
        const bool gains = view.displayGains, levels = view.displayLevels, infos = view.displayInfos;
        auto* menu = pressHoldRelease (view, at, hold, 3);
        EXPECT_EQ (view.displayGains, gains) << "hold " << hold;
        EXPECT_EQ (view.displayLevels, levels) << "hold " << hold;
        ASSERT_NE (menu, nullptr) << "hold " << hold;
        expectAtThePointer (*menu, RealPointer::onScreen (view, at));
        ASSERT_TRUE (RealMenus::clickItem ("Display Infos"));
        ASSERT_TRUE (RealMenus::waitForNoMenu());
        EXPECT_EQ (view.displayInfos, ! infos) << "hold " << hold;
    }
}
} // namespace
} // namespace olv
