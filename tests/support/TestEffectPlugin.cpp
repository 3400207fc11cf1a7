/*
 * Gives JUCE's plugin wrapper a test effect with the default configuration.
 */
#include "tests/support/TestEffect.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    using namespace olv;
    return new TestEffect();
}
