/*
 * Connects the generic list to the layout editor: row names and clicks are passed to the owner,
 * and a right click opens a menu that moves layouts through the system clipboard. The menu answers
 * later through a callback, which works on the owner's bank and then has the editor and the list
 * show the result.
 */
#include "nuvolet/editor/LayoutListComponent.h"

#include "nuvolet/editor/EditLayoutComponent.h"
#include "nuvolet/editor/LayoutClipboardText.h"
#include "nuvolet/engine/SpeakersManager.h"

namespace olv
{
namespace
{
enum MenuItem
{
    copyOne = 1,
    copyAll = 2,
    paste = 3
};
} // namespace

LayoutListComponent::LayoutListComponent()
    : MyListComponent ("layout list")
{
}

LayoutListComponent::~LayoutListComponent()
{
    // The menu callback captures this, so an open menu is dismissed before the object goes.
    dialogs.dismissAll();
}

juce::String LayoutListComponent::getStringToPaint (int row)
{
    return owner != nullptr ? owner->getRowString (row) : juce::String();
}

void LayoutListComponent::setItemClicked (int row)
{
    if (owner != nullptr)
        owner->setItemClicked (row);
}

void LayoutListComponent::listBoxItemClicked (int row, const juce::MouseEvent& e)
{
    // The base class handles the click first; the menu then works with selectedRow, not with the
    // row passed here.
    MyListComponent::listBoxItemClicked (row, e);
    if (e.mods.isRightButtonDown() && owner != nullptr)
        showClipboardMenu();
}

void LayoutListComponent::showClipboardMenu()
{
    using namespace LayoutClipboardText;
    // The paste uses the text seen now, whatever the clipboard holds at the answer.
    const auto clipboard = juce::SystemClipboard::getTextFromClipboard();
    // Decided once and captured with the text, so the paste item offered and the paste carried out
    // agree.
    const auto kind = kindOf (clipboard);

    AsyncDialogs::MenuRequest request;
    request.menu.addItem (copyOne, "Copy '" + getStringToPaint (selectedRow) + "'");
    request.menu.addItem (copyAll, "Copy all layouts");
    if (kind == Kind::oneLayout)
    {
        request.menu.addSeparator();
        request.menu.addItem (paste,
                              "Paste '" + SpeakersManager::getLayoutStringTitle (oneLayoutDocument (clipboard)) + "'");
    }
    else if (kind == Kind::allLayouts)
    {
        request.menu.addSeparator();
        request.menu.addItem (paste, "Paste All Layouts");
    }
    request.itemThatMustBeVisible = copyOne;
    request.standardItemHeight = 15;

    dialogs.showMenu (std::move (request),
                      [this, clipboard, kind] (int choice)
                      {
                          // The menu opens only with an owner set, and the owner must still be
                          // there when the answer comes.
                          auto& bank = owner->getWorkingBank();
                          const int row = selectedRow;
                          if (choice == copyOne)
                              juce::SystemClipboard::copyTextToClipboard (forOneLayout (bank, row));
                          else if (choice == copyAll)
                              juce::SystemClipboard::copyTextToClipboard (forAllLayouts (bank));
                          else if (choice == paste && kind != Kind::none)
                          {
                              // A bank paste starts at slot 0 whatever row is selected; a single
                              // layout goes into the selected row.
                              if (kind == Kind::allLayouts)
                                  pasteAllLayouts (clipboard, bank);
                              else
                                  bank.setXMLString (oneLayoutDocument (clipboard), row);
                              // Repeats the click on the row, since the paste may have replaced
                              // the slot on show; the repaint fetches the row names again.
                              owner->setItemClicked (row);
                              listBox.repaint();
                          }
                      });
}
} // namespace olv
