// Not built: check-modal-loops.sh's own test runs the script on this folder.
// Every line marked "planted" must be reported, and no other line.
#include <juce_gui_basics/juce_gui_basics.h>

void planted (juce::Component& c, juce::PopupMenu& menu, juce::FileChooser& chooser, juce::AlertWindow& box)
{
    menu.show(); // planted
    menu.showAt (&c); // planted
    menu.showMenuAsync (juce::PopupMenu::Options()); // planted
    juce::PopupMenu().show(); // planted
    juce::AlertWindow::showMessageBoxAsync (juce::MessageBoxIconType::WarningIcon, "t", "m"); // planted
    juce::AlertWindow::showOkCancelBox ({}, "t", "m", {}, {}, nullptr, nullptr); // planted
    juce::NativeMessageBox::showMessageBoxAsync (juce::MessageBoxIconType::InfoIcon, "t", "m"); // planted
    chooser.browseForFileToOpen(); // planted
    chooser.launchAsync (0, [] (const juce::FileChooser&) {}); // planted
    box.runModalLoop(); // planted
    juce::MessageManager::getInstance()->runDispatchLoopUntil (10); // planted
    juce::DialogWindow::showModalDialog ("t", &c, nullptr, juce::Colours::black, true); // planted
    juce::DialogWindow::LaunchOptions().runModal(); // planted

    // Allowed: a callback instead of a loop, a dialog window launched
    // asynchronously, other components' show, and calls named in comments
    // such as menu.showMenuAsync (...) or runModalLoop().
    box.enterModalState (true, juce::ModalCallbackFunction::create ([] (int) {}), true);
    juce::DialogWindow::LaunchOptions options;
    options.launchAsync();
    c.setVisible (true);
}
