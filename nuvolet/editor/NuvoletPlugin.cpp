/*
 * Creates the Nuvolet processor with its editor factory and gives the host JUCE's plug-in factory
 * wrapped in Vst3GuardedFactory.
 */
#include "framework/vst3/Vst3GuardedFactory.h"
#include "nuvolet/editor/NuvoletEditor.h"
#include "nuvolet/engine/Nuvolet.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    using namespace olv;
    auto* effect = new Nuvolet (2, 2);
    // NuvoletEditor casts its effect to Nuvolet unchecked, so this pairing must hold.
    effect->setEditorFactory (&NuvoletEditor::create);
    return effect;
}

// JUCE's own entry point, renamed where the wrapper is built.
extern "C" Steinberg::IPluginFactory* PLUGIN_API juceGetPluginFactory();

extern "C" SMTG_EXPORT_SYMBOL Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory()
{
    using namespace olv;
    return Vst3GuardedFactory::wrap (juceGetPluginFactory());
}
