// A click at the centre of what is visible of each enabled control reaches that
// control: the Nuvolet editor at its natural size and a larger one, and both of
// its dialogs in their windows.
#include "nuvolet/editor/NuvoletDialogWindow.h"
#include "tests/nuvolet/editor/LayoutEditorFixture.h"
#include "tests/nuvolet/editor/NuvoletEditorFixture.h"
#include "tests/nuvolet/editor/RoutingDialogDriver.h"
#include "tests/support/ReachableControls.h"
#include "widgets/MyXYControler.h"

#include <gmock/gmock.h>

#include <algorithm>

namespace olv
{
using ReachableControls::Target;

// An empty subclass gives these tests a suite name of their own while they keep the set-up of
// NuvoletEditorTest.
class NuvoletReachTest : public NuvoletEditorTest
{
};

class LayoutEditorReachTest : public LayoutEditorTest
{
};

namespace
{
// Compares addresses, so only this very control counts as found, not another one of the same type
// or name.
bool found (const std::vector<Target>& targets, juce::Component& c)
{
    return std::any_of (targets.begin(), targets.end(), [&c] (const Target& t) { return t.control == &c; });
}

// The rows of a list box that show, each a place that a click must reach.
void addRows (std::vector<Target>& targets, const std::string& what, juce::ListBox& list)
{
    // Asks the model for the number of rows, so an empty list adds no targets.
    for (int row = 0; row < list.getModel()->getNumRows(); ++row)
    {
        // Inside the box's outline, where its rows show.
        const auto area = list.getRowPosition (row, true).getIntersection (list.getViewport()->getBounds());
        // A row scrolled out of the viewport leaves an empty intersection and is skipped. A row
        // cut by the edge is added with just its visible part, so the click aims at something that
        // shows.
        if (! area.isEmpty())
            targets.push_back (ReachableControls::target (what + " row " + std::to_string (row), list, area));
    }
}
} // namespace

TEST_F (NuvoletReachTest, EveryControlTakesAClickAtTheCentreOfItsVisiblePart)
{
    SyntheticMouse::showWindowOf (*editor);
    for (const auto size : { juce::Point<int> (561, 600), juce::Point<int> (800, 900) })
    {
        SCOPED_TRACE (size.toString());
        editor->setSize (size.x, size.y);
        // Gathered afresh after each resize, because the places to click depend on the layout at
        // that size.
        auto targets = ReachableControls::interactiveControls (*editor);
        // Added by hand, so the space view is checked whether or not the walk lists it.
        targets.push_back (ReachableControls::target ("space view", panel().getSpaceView()));
        // The walk finds the controls: value labels, knobs, pop-ups and the strips among them.
        EXPECT_TRUE (found (targets, *panel().getValueLabel (Nuvolet::pDuration)));
        EXPECT_TRUE (found (targets, panel().getAmplitudeKnob()));
        EXPECT_TRUE (found (targets, child (83))); // the agitation selector
        EXPECT_TRUE (found (targets, child (7))); // the preset strip
        EXPECT_TRUE (found (targets, child (11))); // the super-preset strip
        EXPECT_TRUE (found (targets, *panel().getAgitationButton (Nuvolet::pMixAgit)));
        // Matching the list against IsEmpty makes a failure print what it holds. Being an EXPECT,
        // it also lets the second size run after the first has failed.
        EXPECT_THAT (ReachableControls::unreachable (targets), testing::IsEmpty());
    }
}

TEST_F (LayoutEditorReachTest, EveryControlOfTheLayoutEditorTakesAClickInItsWindow)
{
    // The dialog is shown first, since getWindow is dereferenced on the next line.
    dialog->showDialog (nullptr, [] (bool) {});
    auto& window = *dialog->getWindow();
    SyntheticMouse::showWindowOf (window);
    for (const auto size : { juce::Point<int> (600, 410), juce::Point<int> (760, 560) })
    {
        SCOPED_TRACE (size.toString());
        dialog->setSize (size.x, size.y);
        // The size is set on the dialog but the walk starts at its window, so controls that the
        // window adds around the dialog can count as well.
        auto targets = ReachableControls::interactiveControls (window);
        targets.push_back (ReachableControls::target ("canvas", dialog->getCanvas()));
        addRows (targets, "layout list", dialog->getList().listBox);
        EXPECT_TRUE (found (targets, dialog->getButton ("Grid")));
        EXPECT_TRUE (found (targets, dialog->getPad ('T')));
        EXPECT_TRUE (found (targets, dialog->getSpeakerNumberField()));
        EXPECT_TRUE (found (targets, dialog->getFirstField()));
        EXPECT_THAT (ReachableControls::unreachable (targets), testing::IsEmpty());
    }
}

TEST_F (NuvoletReachTest, EveryControlOfTheRoutingDialogTakesAClickInItsWindow)
{
    // A local of the test body, so it is destroyed before the fixture's effect, whose IOConfig it
    // points to.
    IOConfigComponent dialog;
    dialog.setIOConfig (&effect().getIOConfig());
    dialog.showDialog (nullptr, [] (bool) {});
    auto& window = *dialog.getWindow();
    SyntheticMouse::showWindowOf (window);
    auto targets = ReachableControls::interactiveControls (window);
    for (auto side : { IOConfigComponent::inputSide, IOConfigComponent::outputSide })
    {
        const std::string name = side == IOConfigComponent::inputSide ? "input" : "output";
        auto& grid = dialog.getGrid (side);
        // One index gives both column and row, so the targets lie on the diagonal: cell 2 starts
        // at (2 * kCell, 2 * kCell). Each column and each row is touched once, with n targets per
        // grid and not n * n.
        for (int cell = 0; cell < dialog.getNumChannels (side); ++cell)
            targets.push_back (ReachableControls::target (
                name + " grid cell " + std::to_string (cell), grid,
                juce::Rectangle<int> (cell * IOConfigComponent::kCell, cell * IOConfigComponent::kCell,
                                      IOConfigComponent::kCell, IOConfigComponent::kCell)));
        EXPECT_TRUE (found (targets, dialog.getSurroundLabel (side)));
    }
    EXPECT_TRUE (found (targets, dialog.getOKButton()));
    EXPECT_TRUE (found (targets, dialog.getResetButton()));
    EXPECT_THAT (ReachableControls::unreachable (targets), testing::IsEmpty());
}
} // namespace olv
