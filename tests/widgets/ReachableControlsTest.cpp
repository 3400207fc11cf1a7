#include "tests/support/ReachableControls.h"
#include "tests/support/SyntheticMouse.h"

#include <gmock/gmock.h>

namespace olv
{
using testing::ElementsAre;
using testing::HasSubstr;
using testing::IsEmpty;

namespace
{
// A panel with what the checks tell apart: a button under an empty frame added
// after it, a label half under a button, a control wholly under another, and a
// hidden and a disabled one.
struct Panel
{
    Panel()
    {
        window.setSize (300, 200);
        for (auto* c : std::initializer_list<juce::Component*> { &framed, &frame, &label, &onLabel, &under, &over,
                                                                 &hidden, &disabled })
            window.addAndMakeVisible (c);
        framed.setBounds (10, 10, 60, 20);
        frame.setBounds (0, 0, 100, 50);
        label.setBounds (10, 100, 80, 20);
        onLabel.setBounds (50, 100, 40, 20);
        under.setBounds (150, 10, 40, 20);
        over.setBounds (140, 5, 60, 30);
        hidden.setBounds (150, 100, 40, 20);
        hidden.setVisible (false);
        disabled.setBounds (150, 150, 40, 20);
        disabled.setEnabled (false);
        label.setEditable (false, true);
        framed.onClick = [this] { ++clicks; };
    }

    juce::Component window;
    juce::TextButton framed { "framed" }, onLabel { "on label" }, under { "under" }, over { "over" };
    juce::TextButton hidden { "hidden" }, disabled { "disabled" };
    juce::Component frame { "frame" };
    juce::Label label { "label", "text" };
    int clicks = 0;
};

std::vector<std::string> names (const std::vector<ReachableControls::Target>& targets)
{
    std::vector<std::string> out;
    for (const auto& t : targets)
        out.push_back (t.control->getName().toStdString());
    return out;
}
} // namespace

TEST (ReachableControls, AnEmptyFrameOnTopTakesTheClickAndACoveredControlIsNamed)
{
    Panel p;
    const auto targets = ReachableControls::interactiveControls (p.window);
    // Hidden and disabled controls are not listed.
    EXPECT_THAT (names (targets), ElementsAre ("framed", "label", "on label", "under", "over"));

    const auto lines = ReachableControls::unreachable (targets);
    ASSERT_EQ (lines.size(), 2u);
    EXPECT_THAT (lines[0], HasSubstr ("'framed'"));
    EXPECT_THAT (lines[0], HasSubstr ("the click reached juce::Component 'frame'"));
    EXPECT_THAT (lines[1], HasSubstr ("'under'"));
    EXPECT_THAT (lines[1], HasSubstr ("nothing of it is visible"));
    // The probe keeps the control from acting.
    EXPECT_EQ (p.clicks, 0);

    // A frame that lets clicks through hides nothing.
    p.frame.setInterceptsMouseClicks (false, false);
    p.over.setVisible (false);
    EXPECT_THAT (ReachableControls::unreachable (ReachableControls::interactiveControls (p.window)), IsEmpty());
}

TEST (ReachableControls, APartlyCoveredControlIsClickedAtTheCentreOfItsVisiblePart)
{
    Panel p;
    // The label's left half, 10 to 50, is what the button above leaves.
    const auto centre = ReachableControls::visibleCentre (p.label, p.label.getLocalBounds());
    ASSERT_TRUE (centre.has_value());
    EXPECT_EQ (*centre, juce::Point<float> (20.0f, 10.0f));
    EXPECT_EQ (ReachableControls::pressedBy (p.label, *centre), &p.label);
    // Its middle lies under the button, which takes a press there.
    EXPECT_EQ (ReachableControls::pressedBy (p.label, { 40.0f, 10.0f }), &p.onLabel);
    // An area outside the label shows nothing of it.
    EXPECT_FALSE (ReachableControls::visibleCentre (p.label, { 300, 0, 20, 20 }).has_value());
}
} // namespace olv
