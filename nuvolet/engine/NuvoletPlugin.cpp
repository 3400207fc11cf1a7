/*
 * Creates the processor instance JUCE asks for; the caller owns it.
 */
#include "nuvolet/engine/Nuvolet.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new Nuvolet (2, 2);
}
