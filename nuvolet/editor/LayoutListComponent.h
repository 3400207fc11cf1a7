#pragma once

#include "widgets/AsyncDialogs.h"
#include "widgets/MyListComponent.h"

namespace olv
{
class EditLayoutComponent;

// The layout editor's list of the 32 slots, named from its working bank. A click
// shows the slot in the editor; a right click also opens the clipboard menu that
// copies the slot or the bank and pastes them back. Message thread only.
class LayoutListComponent : public MyListComponent
{
public:
    LayoutListComponent();
    ~LayoutListComponent() override;

    void listBoxItemClicked (int row, const juce::MouseEvent&) override;
    juce::String getStringToPaint (int row) override;
    void setItemClicked (int row) override;

    // Set by the editor before the list is shown; not owned.
    EditLayoutComponent* owner = nullptr;

private:
    void showClipboardMenu();

    AsyncDialogs::Scope dialogs;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LayoutListComponent)
};
} // namespace olv
