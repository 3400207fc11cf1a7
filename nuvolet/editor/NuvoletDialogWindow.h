#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace olv
{
// The window Nuvolet's dialogs show in, made anew at each showing: light grey,
// Escape closing it, a native title bar of 20 without buttons, always on top
// inside a host. It enters the modal state with a callback instead of running a
// loop, so the host's message thread never blocks on it.
class NuvoletDialogWindow : public juce::DialogWindow
{
public:
    // The content is not owned; the window follows its size. A resizable window
    // is resized at its edges, without a corner resizer.
    NuvoletDialogWindow (const juce::String& title, juce::Component& content, bool resizable = false);
    // Deleting the window ends its modal state without calling `finished`.
    ~NuvoletDialogWindow() override;

    // Enters the modal state. `finished` runs once, from the message loop, with the
    // value the state ended with: 1 for "OK", 0 for "Cancel" and Escape.
    void enterModal (std::function<void (int)> finished);

    void closeButtonPressed() override;

private:
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NuvoletDialogWindow)
};
} // namespace olv
