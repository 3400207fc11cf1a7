#pragma once

#include "widgets/AsyncDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace olv
{
class MyEffect;

// The binding table: one row per parameter with its channel, kind and number.
// Clicking a cell of columns 2 to 4 offers the values in a menu; a choice is
// written straight into the effect's live record (message thread, where learning
// writes them too), which the effect publishes at its next tick.
class MidiViewComponent : public juce::Component, public juce::TableListBoxModel
{
public:
    enum ColumnId
    {
        parameterColumn = 1,
        channelColumn = 2,
        typeColumn = 3,
        numberColumn = 4
    };

    explicit MidiViewComponent (MyEffect* effect);
    ~MidiViewComponent() override;

    int getNumRows() override { return rowCount; }
    void paintRowBackground (juce::Graphics&, int row, int width, int height, bool selected) override;
    void paintCell (juce::Graphics&, int row, int columnId, int width, int height, bool selected) override;
    void cellClicked (int row, int columnId, const juce::MouseEvent&) override;
    void resized() override;

    // The text a cell shows; empty for a row without a record.
    juce::String getCellText (int row, int columnId) const;

    juce::TableListBox& getTable() { return *table; }

    // Menu item IDs are the value plus 1: JUCE keeps 0 for a dismissed menu.
    static int itemIdOf (int value) { return value + 1; }
    static int valueOfItem (int itemId) { return itemId - 1; }

private:
    void showColumnMenu (int row, int columnId);
    void applyChoice (int row, int columnId, int value);

    MyEffect* effect;
    std::unique_ptr<juce::TableListBox> table;
    int rowCount;
    AsyncDialogs::Scope dialogs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiViewComponent)
};
} // namespace olv
