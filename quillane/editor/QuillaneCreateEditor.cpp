// The processor's editor comes from the editor library, so the effect builds
// without any GUI of ours.
#include "quillane/effect/QuillaneStereo.h"

juce::AudioProcessorEditor* QuillaneStereo::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}
