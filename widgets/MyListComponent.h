#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/ControlHighlight.h"

namespace olv
{
// A single-column list of text rows in the kit's palette. A row stays marked
// after a click; dragging a row onto another row of the same list tells the
// owner by the action message "Drag <row>", or "Copy <row>" with Shift held at
// the drop. Subclasses give the texts and react to clicks. Message thread only.
class MyListComponent : public juce::Component,
                        public juce::ListBoxModel,
                        public juce::DragAndDropContainer,
                        public juce::DragAndDropTarget,
                        public juce::ActionBroadcaster
{
public:
    class myLookAndFeelForList : public juce::LookAndFeel_V3
    {
    public:
        int getDefaultScrollbarWidth() override { return 10; }
    };

    explicit MyListComponent (const juce::String& name);
    ~MyListComponent() override;

    void paint (juce::Graphics&) override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override { return false; }

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics&, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    void listBoxItemDoubleClicked (int row, const juce::MouseEvent&) override;
    void selectedRowsChanged (int) override {}
    juce::var getDragSourceDescription (const juce::SparseSet<int>& rowsToDescribe) override;
    bool isInterestedInDragSource (const SourceDetails&) override;
    void itemDropped (const SourceDetails&) override;

    virtual juce::String getStringToPaint (int row);
    virtual bool isRowEnabled (int row);
    virtual void setItemClicked (int row);
    virtual void setItemDoubleClicked (int row);

    void SetControlHighliteInfo (bool on, short colour);
    bool GetControlHighliteInfo (short* on, short* colour) const { return highlight.get (on, colour); }

    // Row text of an enabled row; a disabled row shows it at alpha 0x88.
    static const juce::Colour textColour;

    juce::ListBox listBox;
    int numRows = 32;
    int selectedRow = -1; // the row last clicked; drawn marked, and what a drag carries

protected:
    myLookAndFeelForList lookAndFeelForList; // dies before the list box: taken off in the destructor
    juce::Justification textJustification { juce::Justification::centred };

private:
    ControlHighlight highlight;
};
} // namespace olv
