/*
 * Chooses at each bounds check between free resizing and a fixed editor ratio. That ratio is
 * worked out anew each time, because margins of constant size make the editor's proportions vary
 * with its height. Both ways end in JUCE's own check, which uses the ratio set just before.
 */
#include "widgets/MyBoundsConstrainer.h"

namespace olv
{
void MyBoundsConstrainer::setRatioComponent (juce::Component* content, juce::Component* main)
{
    jassert (content != nullptr && main != nullptr);
    // Raw pointers, not owned: both components must outlive their use here.
    ratioComponent = content;
    mainComponent = main;
    measureDifferences();
}

void MyBoundsConstrainer::setMainComponent (juce::Component* main)
{
    mainComponent = main;
    measureDifferences();
}

void MyBoundsConstrainer::measureDifferences()
{
    if (ratioComponent == nullptr || mainComponent == nullptr)
        return;
    widthDifference = mainComponent->getWidth() - ratioComponent->getWidth();
    heightDifference = mainComponent->getHeight() - ratioComponent->getHeight();
}

void MyBoundsConstrainer::resizeStart()
{
    // Without a usable content height the earlier ratio stays, at first 2.0.
    if (ratioComponent == nullptr || mainComponent == nullptr || ratioComponent->getHeight() <= 0)
        return;
    measureDifferences();
    ratio = (float) ratioComponent->getWidth() / (float) ratioComponent->getHeight();
}

void MyBoundsConstrainer::checkBounds (juce::Rectangle<int>& bounds, const juce::Rectangle<int>& previousBounds,
                                       const juce::Rectangle<int>& limits, bool isStretchingTop, bool isStretchingLeft,
                                       bool isStretchingBottom, bool isStretchingRight)
{
    const bool keepRatio = juce::ModifierKeys::getCurrentModifiers().isShiftDown() && isStretchingBottom &&
        isStretchingRight && ratioComponent != nullptr && mainComponent != nullptr;
    if (! keepRatio)
    {
        // Zero turns JUCE's fixed ratio off, so one left from a Shift drag does not linger.
        setFixedAspectRatio (0.0);
        ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits, isStretchingTop, isStretchingLeft,
                                                 isStretchingBottom, isStretchingRight);
        return;
    }

    measureDifferences();

    // Below a minimum, the other dimension stays as it was.
    if (bounds.getWidth() < getMinimumWidth())
        bounds.setSize (getMinimumWidth(), previousBounds.getHeight());
    if (bounds.getHeight() < getMinimumHeight())
        bounds.setSize (previousBounds.getWidth(), getMinimumHeight());

    // The editor's ratio that gives the content width / height = ratio with
    // the margins around it unchanged.
    const double h = bounds.getHeight();
    // With content 400 x 200 in a 420 x 260 panel, the differences are 20 and 60 and ratio is 2.
    // At height 360 this gives (20 - 120) / 360 + 2, about 1.722: width 620, content 600 x 300.
    setFixedAspectRatio (h > 0.0 ? (widthDifference - heightDifference * ratio) / h + ratio : 0.0);
    ComponentBoundsConstrainer::checkBounds (bounds, previousBounds, limits, isStretchingTop, isStretchingLeft,
                                             isStretchingBottom, isStretchingRight);
}
} // namespace olv
