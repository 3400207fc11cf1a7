#include "framework/OlvParameter.h"

#include "framework/MyEffect.h"

#include <cmath>

namespace olv
{
OlvParameter::OlvParameter (MyEffect& o, int i)
    : juce::RangedAudioParameter (juce::ParameterID { juce::String (i), 1 }, juce::String())
    , owner (o)
    , index (i)
{
}

float OlvParameter::getValue() const
{
    return owner.getIndexedParameter (index);
}

void OlvParameter::setValue (float newValue)
{
    // Hosts may send anything: a non-finite value is ignored, the rest clamped.
    if (! std::isfinite (newValue))
        return;

    // The host's path: possibly its audio thread, outside processBlock.
    const MyEffect::HostDeliveryScope delivery (owner);
    const float v = juce::jlimit (0.0f, 1.0f, newValue);
    // Hosts set their own copies again, rounded: a repeat keeps the exact value.
    const bool repeatsHostCopy = owner.hostValues.takeHostValue (index, v);
    if (repeatsHostCopy || owner.repeatsPresetReading (index, v))
        return;
    owner.setIndexedParameter (index, v);
}

float OlvParameter::getDefaultValue() const
{
    return owner.getIndexedDefaultValue (index);
}

juce::String OlvParameter::getName (int) const
{
    return owner.getIndexedParameterName (index);
}

int OlvParameter::getNumSteps() const
{
    return owner.getIndexedParameterNumSteps (index);
}

bool OlvParameter::isDiscrete() const
{
    return owner.getIndexedParameterDiscrete (index);
}

juce::String OlvParameter::getText (float value, int) const
{
    return owner.getIndexedParameterTextFromValue (index, value, textLength);
}

float OlvParameter::getValueForText (const juce::String& text) const
{
    return owner.getIndexedParameterValueFromText (index, text);
}

bool OlvParameter::isAutomatable() const
{
    return owner.isIndexedParameterAutomatable (index);
}

bool OlvParameter::isMetaParameter() const
{
    return owner.isMetaIndexedParameter (index);
}

juce::String OlvParameter::getCurrentValueAsText() const
{
    return owner.getIndexedParameterText (index);
}
} // namespace olv
