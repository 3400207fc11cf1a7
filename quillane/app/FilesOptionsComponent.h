#pragma once

#include "quillane/app/OptionsRadioGroup.h"

namespace olv
{
// The "Record" tab: record mode, bits per sample and split files. Split files
// and Append exclude each other; choosing Append with split on turns split off
// and says why.
class FilesOptionsComponent : public juce::Component, private juce::Button::Listener
{
public:
    FilesOptionsComponent();
    ~FilesOptionsComponent() override;

    void resized() override;

    OptionsRadioGroup recordModes; // 0 Overwrite, 1 Append, 2 Rename
    OptionsRadioGroup bitsPerSample; // 0 integer 16, 1 integer 24, 2 float 32
    juce::ToggleButton splitFiles { "Split files" };
    juce::Label splitWarning;

private:
    void buttonClicked (juce::Button*) override;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (FilesOptionsComponent)
};
} // namespace olv
