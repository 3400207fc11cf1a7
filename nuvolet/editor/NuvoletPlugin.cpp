#include "nuvolet/editor/NuvoletEditor.h"
#include "nuvolet/engine/Nuvolet.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    auto* effect = new Nuvolet (2, 2);
    effect->setEditorFactory (&NuvoletEditor::create);
    return effect;
}
