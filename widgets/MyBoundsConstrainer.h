#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace olv
{
// The constrainer of the editor window: free resizing, or, while Shift is held
// and the bottom-right corner is dragged, resizing that keeps one content
// component at the aspect ratio it had when the drag started, with the margins
// around it as they are.
class MyBoundsConstrainer : public juce::ComponentBoundsConstrainer
{
public:
    MyBoundsConstrainer() = default;

    // Both must be valid; the differences come from their current sizes.
    void setRatioComponent (juce::Component* content, juce::Component* main);
    // Recomputes the differences when both components are set.
    void setMainComponent (juce::Component* main);

    void resizeStart() override;
    void checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                      const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                      bool isStretchingBottom, bool isStretchingRight) override;

    double getRatio() const { return ratio; }

private:
    void measureDifferences();

    double ratio = 2.0;
    double widthDifference = 0.0, heightDifference = 0.0;
    juce::Component* ratioComponent = nullptr;
    juce::Component* mainComponent = nullptr;
};
} // namespace olv
