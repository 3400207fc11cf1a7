/*
 * Creates the plugin instance for JUCE; the caller owns the object.
 */
#include "tambrel/Tambrel.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Tambrel();
}
