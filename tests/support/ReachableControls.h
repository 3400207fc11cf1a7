#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>
#include <string>
#include <vector>

namespace olv
{
// Whether a click on each control of a panel reaches it: a press at the centre
// of the control's visible part, sent through the window's peer (see
// SyntheticMouse), so that JUCE's hit-testing picks the component. A modal
// probe holds the handlers back meanwhile, so no control acts and every one is
// tried on the same panel; the press still travels the way a user's does.
//
// Usage, in a test with the editor built:
//     auto targets = ReachableControls::interactiveControls (editor);
//     targets.push_back (ReachableControls::target ("space view", panel.getSpaceView()));
//     EXPECT_THAT (ReachableControls::unreachable (targets), testing::IsEmpty());
namespace ReachableControls
{
// A control and the point of it (in its own coordinates) that a click must reach.
struct Target
{
    std::string what;
    juce::Component* control = nullptr;
    std::optional<juce::Point<float>> at; // none: nothing of it is visible
};

// Every showing, enabled control below root: sliders (pads and displays too),
// buttons, the kit's labels and pop-ups and any editable label, text editors
// and combo boxes, resize corners, each at the centre of its visible part; the preset strip
// once per cell and for its text line, the super-preset strip once per slot.
std::vector<Target> interactiveControls (juce::Component& root);

// A control the walk above does not know, at the centre of the visible part of
// area (its own coordinates; all of it by default).
Target target (const std::string& what, juce::Component& control, std::optional<juce::Rectangle<int>> area = {});

// The centre of the largest piece of area (in c's coordinates) that c's
// ancestors do not clip away and that no control or opaque component stacked
// above c covers; none when nothing is left.
std::optional<juce::Point<float>> visibleCentre (juce::Component& c, juce::Rectangle<int> area);

// The component that takes a press at `at` of c: the one whose mouse-down
// JUCE calls (nullptr: none, the point is off the window).
juce::Component* pressedBy (juce::Component& c, juce::Point<float> at);

// One line for each target that nothing of is visible or whose press another
// component takes (a child of the control counts as the control).
std::vector<std::string> unreachable (const std::vector<Target>&);
} // namespace ReachableControls
} // namespace olv
