#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace olv
{
class MyEffect;

// The host-facing parameter of one index: its ID is the decimal index, and every
// question is answered by the owning effect's indexed operations.
class OlvParameter : public juce::RangedAudioParameter
{
public:
    OlvParameter (MyEffect& owner, int index);

    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    juce::String getName (int maximumStringLength) const override;
    juce::String getLabel() const override { return {}; }
    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isBoolean() const override { return false; }
    juce::String getText (float value, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;
    bool isAutomatable() const override;
    bool isMetaParameter() const override;
    juce::String getCurrentValueAsText() const override;
    const juce::NormalisableRange<float>& getNormalisableRange() const override { return range; }

    int getIndex() const { return index; }

    int agitationGroup = -1; // agitation generator, -1 for none

    // Host texts are always asked for with this length, whatever the host asks.
    static constexpr int textLength = 64;

private:
    MyEffect& owner;
    const int index;
    const juce::NormalisableRange<float> range { 0.0f, 1.0f, 0.0f, 1.0f, false };
};
} // namespace olv
