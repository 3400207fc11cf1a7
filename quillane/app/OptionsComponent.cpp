/*
 * Keeps one set of tabs for the component's whole life and lends it to a new dialog window at each
 * show(). Option values live in the toggles themselves, which the setters change without
 * notification and the getters read back. After the user dismisses the window it stays hidden in
 * dialog until close() deletes it, which show() does first.
 */
#include "quillane/app/OptionsComponent.h"

namespace olv
{
namespace
{
const juce::Colour tabColour { 0xFFEDEDED };
}

OptionsComponent::OptionsComponent (juce::Component& deviceSelector)
{
    setName ("OptionComponent");
    tabs.setLookAndFeel (&tabsLook);
    tabs.addTab ("Audio", tabColour, &deviceSelector, false);
    tabs.addTab ("Record", tabColour, &files, false);
    tabs.addTab ("Sample Rate", tabColour, &resampling, false);
    tabs.setSize (500, 450);
}

OptionsComponent::~OptionsComponent()
{
    close();
    // The pages are detached here because files and resampling, declared after tabs, are destroyed
    // before it.
    tabs.clearTabs();
    tabs.setLookAndFeel (nullptr);
}

void OptionsComponent::setConfig (int mode)
{
    files.recordModes.select (mode);
}

int OptionsComponent::getConfig() const
{
    return files.recordModes.selected();
}

void OptionsComponent::setBitsConfig (int option)
{
    files.bitsPerSample.select (option);
}

int OptionsComponent::getBitsConfig() const
{
    return files.bitsPerSample.selected();
}

void OptionsComponent::setSplitConfig (bool on)
{
    files.splitFiles.setToggleState (on, juce::dontSendNotification);
}

bool OptionsComponent::getSplitConfig() const
{
    return files.splitFiles.getToggleState();
}

void OptionsComponent::setSrConfig (int mode)
{
    // Any non-zero mode means the second toggle: 2 becomes 1, where select (2) would fall back to
    // 0.
    resampling.sampleRate.select (mode != 0 ? 1 : 0);
}

int OptionsComponent::getSrConfig() const
{
    return resampling.sampleRate.selected();
}

void OptionsComponent::setQualityConfig (int q)
{
    resampling.quality.select (q != 0 ? 1 : 0);
}

int OptionsComponent::getQualityConfig() const
{
    return resampling.quality.selected();
}

void OptionsComponent::show (std::function<void()> closed, juce::Component* centreAround)
{
    close();

    juce::DialogWindow::LaunchOptions options;
    options.dialogTitle = TRANS ("Options");
    options.dialogBackgroundColour = juce::Colours::lightgrey;
    options.content.setNonOwned (&tabs);
    options.componentToCentreAround = centreAround;
    options.escapeKeyTriggersCloseButton = true;
    options.useNativeTitleBar = true;
    options.resizable = true;
    options.useBottomRightCornerResizer = false;
    dialog.reset (options.create());

    // The modal manager calls back after the window is hidden, and also after
    // it is deleted; the token tells the two apart.
    std::weak_ptr<bool> token = alive;
    // The last argument, false, leaves deleting the window to the unique_ptr. The lambda has to
    // hold the token weakly, since a shared copy would keep it from ever expiring.
    dialog->enterModalState (true,
                             juce::ModalCallbackFunction::create (
                                 [token, closed] (int)
                                 {
                                     if (! token.expired() && closed)
                                         closed();
                                 }),
                             false);
}

void OptionsComponent::close()
{
    if (dialog == nullptr)
        return;
    // Answer nobody: a new token for a later showing.
    alive = std::make_shared<bool> (true);
    // The token is replaced before this, so the callback finds the old one expired whether leaving
    // the modal state or deleting the window sets it off.
    dialog->exitModalState (0);
    dialog.reset();
}
} // namespace olv
