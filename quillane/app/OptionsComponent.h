#pragma once

#include "quillane/app/FilesOptionsComponent.h"
#include "quillane/app/ResamplingOptionsComponent.h"

#include <functional>
#include <memory>

namespace olv
{
// The Options dialog: the device selector ("Audio", owned by the caller), the
// record options ("Record") and the sample-rate options ("Sample Rate") in one
// tabbed component, shown in a dialog window that is modal for input while it
// is open. There is no Cancel: closing it, by Escape too, keeps every change.
class OptionsComponent : public juce::Component
{
public:
    explicit OptionsComponent (juce::Component& deviceSelector);
    ~OptionsComponent() override;

    void setConfig (int mode);
    int getConfig() const;
    void setBitsConfig (int option);
    int getBitsConfig() const;
    void setSplitConfig (bool on);
    bool getSplitConfig() const;
    void setSrConfig (int mode);
    int getSrConfig() const;
    void setQualityConfig (int q);
    int getQualityConfig() const;

    // Opens the dialog and returns at once; closed runs on the message thread
    // once the dialog has been closed by the user. Deleting this component
    // closes the dialog, and closed then never runs.
    void show (std::function<void()> closed, juce::Component* centreAround = nullptr);
    void close();

    juce::DialogWindow* getDialogWindow() const { return dialog.get(); }
    juce::TabbedComponent& getTabs() { return tabs; }
    FilesOptionsComponent& getFilesOptions() { return files; }
    ResamplingOptionsComponent& getResamplingOptions() { return resampling; }

private:
    juce::LookAndFeel_V3 tabsLook;
    juce::TabbedComponent tabs { juce::TabbedButtonBar::TabsAtTop };
    FilesOptionsComponent files;
    ResamplingOptionsComponent resampling;
    std::unique_ptr<juce::DialogWindow> dialog;
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OptionsComponent)
};
} // namespace olv
