#include "quillane/app/CreatePluginFilter.h"

#include "quillane/effect/QuillaneStereo.h"

juce::AudioProcessor* createPluginFilter()
{
    return new QuillaneStereo();
}
