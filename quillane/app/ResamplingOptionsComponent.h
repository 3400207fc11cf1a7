#pragma once

#include "quillane/app/OptionsRadioGroup.h"

namespace olv
{
// The "Sample Rate" tab: whether a file plays at its own rate or is resampled
// to the card's, and the resampling quality.
class ResamplingOptionsComponent : public juce::Component
{
public:
    ResamplingOptionsComponent();

    void resized() override;

    OptionsRadioGroup sampleRate; // 0 from the input file, 1 from the sound card
    OptionsRadioGroup quality; // 0 normal, 1 high

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ResamplingOptionsComponent)
};
} // namespace olv
