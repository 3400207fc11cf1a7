/*
 * Broadcasts tab changes synchronously, with a one-shot flag that lets a change made in code stay
 * silent; it also sets the tab text colours and draws a highlight outline.
 */
#include "widgets/MyJuceTabbedComponent.h"

namespace olv
{
MyJuceTabbedComponent::MyJuceTabbedComponent (juce::TabbedButtonBar::Orientation orientation)
    : juce::TabbedComponent (orientation)
{
    setWantsKeyboardFocus (false);
    setTabTextColours (juce::Colour (0xFF888888), juce::Colour (0xFF000000));
}

void MyJuceTabbedComponent::setTabTextColours (juce::Colour back, juce::Colour front)
{
    auto& look = getTabbedButtonBar().getLookAndFeel();
    look.setColour (juce::TabbedButtonBar::tabTextColourId, back);
    look.setColour (juce::TabbedButtonBar::frontTextColourId, front);
}

void MyJuceTabbedComponent::setDarkStyle()
{
    setTabTextColours (juce::Colour (0xFF888888), juce::Colour (0xFFFFFFFF));
}

void MyJuceTabbedComponent::setCurrentTabIndex (int index, bool sendChangeMessage)
{
    // The base skips currentTabChanged when the index is unchanged, so a false notify would
    // survive and silence the user's next click.
    if (index == getCurrentTabIndex())
        return;
    notify = sendChangeMessage;
    // The base calls currentTabChanged before it returns, so notify must be set first.
    juce::TabbedComponent::setCurrentTabIndex (index, sendChangeMessage);
}

void MyJuceTabbedComponent::currentTabChanged (int, const juce::String&)
{
    if (notify)
        sendSynchronousChangeMessage();
    notify = true;
}

void MyJuceTabbedComponent::paintOverChildren (juce::Graphics& g)
{
    highlight.paintOutline (g, getWidth(), getHeight());
}

void MyJuceTabbedComponent::SetControlHighliteInfo (bool on, short colour)
{
    highlight.set (on, colour);
    repaint();
}
} // namespace olv
