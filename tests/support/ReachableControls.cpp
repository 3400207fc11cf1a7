/*
 * Finds the controls under a component and tests whether a click gets to each. The walk lists
 * showing, enabled controls, with separate targets for the cells, text line or slots of the preset
 * kinds. Each target carries a point, found by clipping its area to its ancestors and subtracting
 * what is stacked above. The test clicks that point while a modal component blocks normal input,
 * then compares the component pressed with the one expected. Areas are worked out in the top-level
 * component's coordinates, points in the control's own.
 */
#include "tests/support/ReachableControls.h"

#include "tests/support/SyntheticMouse.h"
#include "widgets/MyJuceLabel.h"
#include "widgets/MyJucePopup.h"
#include "widgets/MyJucePresets.h"
#include "widgets/MyJuceSuperPreset.h"
#include "widgets/MyXYControler.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <typeinfo>

namespace olv
{
namespace
{
bool isControl (juce::Component& c)
{
    // Labels are settled here and never reach the list below: a plain caption that cannot be
    // edited is no control, so it is neither clicked nor counted as cover.
    if (auto* label = dynamic_cast<juce::Label*> (&c))
        return dynamic_cast<MyJuceLabel*> (label) != nullptr || dynamic_cast<MyJucePopup*> (label) != nullptr ||
            label->isEditableOnSingleClick() || label->isEditableOnDoubleClick();
    return dynamic_cast<juce::Slider*> (&c) != nullptr || dynamic_cast<juce::Button*> (&c) != nullptr ||
        dynamic_cast<juce::TextEditor*> (&c) != nullptr || dynamic_cast<juce::ComboBox*> (&c) != nullptr ||
        dynamic_cast<MyJucePresets*> (&c) != nullptr || dynamic_cast<MyJuceSuperPreset*> (&c) != nullptr ||
        dynamic_cast<MyXYControler*> (&c) != nullptr || dynamic_cast<juce::ResizableCornerComponent*> (&c) != nullptr;
}

std::string typeName (const juce::Component& c)
{
    int status = 0;
    // The demangled name is allocated with malloc, so it is released with free, after the return
    // value has copied it.
    std::unique_ptr<char, void (*) (void*)> name (abi::__cxa_demangle (typeid (c).name(), nullptr, nullptr, &status),
                                                  std::free);
    return status == 0 ? name.get() : typeid (c).name();
}

// The type, the component's name and what the user reads on it or in its tip.
std::string describe (juce::Component& c)
{
    auto text = typeName (c) + " '" + c.getName().toStdString() + "'";
    juce::String shown;
    if (auto* b = dynamic_cast<juce::Button*> (&c))
        shown = b->getButtonText();
    if (shown.isEmpty())
        if (auto* tip = dynamic_cast<juce::TooltipClient*> (&c))
            shown = tip->getTooltip();
    return shown.isEmpty() ? text : text + " [" + shown.toStdString() + "]";
}

// What a component stacked above the one tried hides of it: its whole bounds
// when it is a control or opaque, else whatever its own children hide.
void subtractCover (juce::Component& above, juce::Component& top, juce::RectangleList<int>& visible)
{
    if (! above.isVisible())
        return;
    if (isControl (above) || above.isOpaque())
    {
        // Both sides must be in the coordinates of top, in which the visible list is kept.
        visible.subtract (top.getLocalArea (&above, above.getLocalBounds()));
        return;
    }
    for (auto* child : above.getChildren())
        subtractCover (*child, top, visible);
}

// Appends targets depth first. A disabled control adds nothing, nor do its children, since JUCE
// counts a component as disabled when its parent is.
void collect (juce::Component& c, std::vector<ReachableControls::Target>& out)
{
    if (! c.isShowing())
        return;
    if (c.isEnabled() && isControl (c))
    {
        const auto what = describe (c);
        if (auto* presets = dynamic_cast<MyJucePresets*> (&c))
        {
            // Each cell gets its own target, because one click at the control's centre would say
            // nothing of the others. Names count from 1, so cell 0 reads "cell 1".
            for (int cell = 0; cell < MyJucePresets::numCells; ++cell)
                out.push_back (ReachableControls::target (what + " cell " + std::to_string (cell + 1), c,
                                                          presets->getCellBounds (cell).toNearestInt()));
            out.push_back (
                ReachableControls::target (what + " text line", c, presets->getTextLineBounds().toNearestInt()));
        }
        else if (auto* superPreset = dynamic_cast<MyJuceSuperPreset*> (&c))
        {
            for (int slot = 0; slot < MyJuceSuperPreset::numSlots; ++slot)
                out.push_back (ReachableControls::target (what + " slot " + std::to_string (slot + 1), c,
                                                          superPreset->getSlotBounds (slot).toNearestInt()));
        }
        else
        {
            out.push_back (ReachableControls::target (what, c));
        }
        // A control's own parts (a label's editor, a slider's box) are the control.
        return;
    }
    for (auto* child : c.getChildren())
        collect (*child, out);
}

// Keeps every component but itself from acting on input while it is modal;
// JUCE still hit-tests each press and tells the global mouse listeners.
struct Probe : juce::Component
{
    Probe() { enterModalState (false); }
    ~Probe() override { exitModalState (0); }
    // The default would bring the modal component to the front and play the alert sound on each
    // probing click.
    void inputAttemptWhenModal() override {}
};

struct FirstPress : juce::MouseListener
{
    FirstPress() { juce::Desktop::getInstance().addGlobalMouseListener (this); }
    ~FirstPress() override { juce::Desktop::getInstance().removeGlobalMouseListener (this); }
    void mouseDown (const juce::MouseEvent& e) override
    {
        if (! seen)
            pressed = e.eventComponent;
        // A flag of its own, because the safe pointer turns null if the pressed component is
        // deleted; a later press must not take its place then.
        seen = true;
    }
    bool seen = false;
    juce::Component::SafePointer<juce::Component> pressed;
};
} // namespace

std::vector<ReachableControls::Target> ReachableControls::interactiveControls (juce::Component& root)
{
    std::vector<Target> out;
    // Showing needs a window: the one that the clicks come through.
    SyntheticMouse::showWindowOf (root);
    // Starts at the children, so the root itself is never a target.
    for (auto* child : root.getChildren())
        collect (*child, out);
    return out;
}

ReachableControls::Target ReachableControls::target (const std::string& what, juce::Component& control,
                                                     std::optional<juce::Rectangle<int>> area)
{
    return { what, &control, visibleCentre (control, area.value_or (control.getLocalBounds())) };
}

std::optional<juce::Point<float>> ReachableControls::visibleCentre (juce::Component& c, juce::Rectangle<int> area)
{
    auto& top = *c.getTopLevelComponent();
    // JUCE clips a child to its parent, so the area is cut to the control and then to every
    // ancestor.
    auto clipped = top.getLocalArea (&c, area.getIntersection (c.getLocalBounds()));
    for (auto* a = c.getParentComponent(); a != nullptr; a = a->getParentComponent())
        clipped = clipped.getIntersection (top.getLocalArea (a, a->getLocalBounds()));

    juce::RectangleList<int> visible (clipped);
    for (auto* self = &c; self->getParentComponent() != nullptr; self = self->getParentComponent())
    {
        auto& parent = *self->getParentComponent();
        // Later siblings lie in front. For a child at index 2 of 5, those at 3 and 4 are
        // subtracted; the climb repeats this for each ancestor.
        for (int i = parent.getIndexOfChildComponent (self) + 1; i < parent.getNumChildComponents(); ++i)
            subtractCover (*parent.getChildComponent (i), top, visible);
    }

    // The centre of the whole area could be covered. If a 100 x 20 control is hidden from x = 20
    // to 60, pieces 20 and 40 wide remain, and the wider one gives (80, 10).
    std::optional<juce::Rectangle<int>> largest;
    for (const auto& r : visible)
        if (! largest || r.getWidth() * r.getHeight() > largest->getWidth() * largest->getHeight())
            largest = r;
    if (! largest || largest->isEmpty())
        return {};
    return c.getLocalPoint (&top, largest->toFloat().getCentre());
}

juce::Component* ReachableControls::pressedBy (juce::Component& c, juce::Point<float> at)
{
    // Both must be in place before the click: the probe keeps the control from acting on it, the
    // watch records where it landed.
    const Probe probe;
    const FirstPress watch;
    SyntheticMouse::click (c, at.x, at.y);
    return watch.pressed.getComponent();
}

std::vector<std::string> ReachableControls::unreachable (const std::vector<Target>& targets)
{
    std::vector<std::string> lines;
    for (const auto& t : targets)
    {
        if (! t.at)
        {
            lines.push_back (t.what + ": nothing of it is visible");
            continue;
        }
        auto* pressed = pressedBy (*t.control, *t.at);
        // A press on a part inside the control, such as a slider's text box, counts as reaching
        // it. A null result fails both tests and is reported.
        if (pressed == t.control || t.control->isParentOf (pressed))
            continue;
        const auto where = " at (" + std::to_string (juce::roundToInt (t.at->x)) + ", " +
            std::to_string (juce::roundToInt (t.at->y)) + ")";
        lines.push_back (t.what + where + ": the click reached " +
                         (pressed != nullptr ? describe (*pressed) : std::string ("no component")));
    }
    return lines;
}
} // namespace olv
