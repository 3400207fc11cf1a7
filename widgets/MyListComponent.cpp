#include "widgets/MyListComponent.h"

#include "framework/MyArialFont.h"

namespace olv
{
const juce::Colour MyListComponent::textColour { 0xFFFFD69C };

MyListComponent::MyListComponent (const juce::String& name)
    : listBox (name, this)
{
    setWantsKeyboardFocus (false);
    // The list box would take the focus for its arrow keys; kit widgets leave every key to the editor.
    listBox.setWantsKeyboardFocus (false);
    listBox.setMouseClickGrabsKeyboardFocus (false);
    addAndMakeVisible (listBox);
    // Black under the last row too, when the list is taller than its rows.
    listBox.setColour (juce::ListBox::backgroundColourId, juce::Colours::black);
    listBox.setColour (juce::ListBox::outlineColourId, juce::Colours::grey);
    listBox.setOutlineThickness (1);
    auto& scrollBar = listBox.getVerticalScrollBar();
    scrollBar.setSize (4, scrollBar.getHeight());
    scrollBar.setColour (juce::ScrollBar::thumbColourId, juce::Colours::darkgrey);
    listBox.setRowHeight (14);
    listBox.setLookAndFeel (&lookAndFeelForList);
}

MyListComponent::~MyListComponent()
{
    // The look is a member that dies before the list box.
    listBox.setLookAndFeel (nullptr);
}

void MyListComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::black);
}

void MyListComponent::paintOverChildren (juce::Graphics& g)
{
    // The list box covers the component, so the outline goes over it.
    highlight.paintOutline (g, getWidth(), getHeight());
}

void MyListComponent::resized()
{
    listBox.setBounds (getLocalBounds());
}

int MyListComponent::getNumRows()
{
    return numRows;
}

void MyListComponent::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool)
{
    const auto text = getStringToPaint (row);
    // The marked row is ours, not the list box's selection.
    g.fillAll (row == selectedRow ? juce::Colours::grey : juce::Colours::black);
    g.setFont (MyArialFont::sShared.getArialFont (11.5f, true, false));
    g.setColour (isRowEnabled (row) ? textColour : textColour.withAlpha ((juce::uint8) 0x88));
    g.drawText (text, 2, 0, width - 4, height, textJustification, true);
}

void MyListComponent::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    selectedRow = row;
    setItemClicked (row);
}

void MyListComponent::listBoxItemDoubleClicked (int row, const juce::MouseEvent&)
{
    selectedRow = row;
    setItemDoubleClicked (row);
}

juce::var MyListComponent::getDragSourceDescription (const juce::SparseSet<int>&)
{
    // The marked row is dragged, whatever rows the list box names.
    return juce::String (selectedRow);
}

bool MyListComponent::isInterestedInDragSource (const SourceDetails& details)
{
    return details.sourceComponent.get() == &listBox;
}

void MyListComponent::itemDropped (const SourceDetails& details)
{
    const auto inList = listBox.getLocalPoint (this, details.localPosition);
    const int target = listBox.getRowContainingPosition (inList.x, inList.y);
    if (target < 0)
        return;
    // The drop carries no modifiers of its own: Shift is read as it is now.
    const bool copy = juce::ModifierKeys::currentModifiers.isShiftDown();
    sendActionMessage ((copy ? "Copy " : "Drag ") + juce::String (target));
}

juce::String MyListComponent::getStringToPaint (int)
{
    return {};
}

bool MyListComponent::isRowEnabled (int)
{
    return true;
}

void MyListComponent::setItemClicked (int) {}

void MyListComponent::setItemDoubleClicked (int) {}

void MyListComponent::SetControlHighliteInfo (bool on, short colour)
{
    highlight.set (on, colour);
    repaint();
}
} // namespace olv
