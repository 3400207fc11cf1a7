#include "nuvolet/editor/NuvoletDialogWindow.h"

namespace olv
{
NuvoletDialogWindow::NuvoletDialogWindow (const juce::String& title, juce::Component& content, bool resizable)
    : juce::DialogWindow (title, juce::Colours::lightgrey, true, false)
{
    // Every style is set before the window reaches the desktop: changing the title
    // bar or the on-top flag of a shown window makes a new X window, and events
    // still queued for the old one then name a window that is gone.
    setTitleBarHeight (20);
    setTitleBarButtonsRequired (0, false);
    setUsingNativeTitleBar (true);
    if (resizable)
        setResizable (true, false);
    if (! juce::JUCEApplicationBase::isStandaloneApp())
        setAlwaysOnTop (true);
    setContentNonOwned (&content, true);
    addToDesktop();
}

NuvoletDialogWindow::~NuvoletDialogWindow()
{
    // The modal manager answers a deleted modal window with a late 0: silence it.
    *alive = false;
    clearContentComponent();
}

void NuvoletDialogWindow::enterModal (std::function<void (int)> finished)
{
    std::weak_ptr<bool> watch = alive;
    enterModalState (true,
                     juce::ModalCallbackFunction::create (
                         [watch, finished = std::move (finished)] (int result)
                         {
                             const auto stillAlive = watch.lock();
                             if (stillAlive != nullptr && *stillAlive && finished)
                                 finished (result);
                         }),
                     false);
}

void NuvoletDialogWindow::closeButtonPressed()
{
    exitModalState (0);
    setVisible (false);
}
} // namespace olv
