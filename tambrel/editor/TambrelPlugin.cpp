/*
 * Creates a Tambrel for the host and gives it its editor factory.
 */
#include "tambrel/Tambrel.h"
#include "tambrel/editor/TambrelEditor.h"

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    using namespace olv;
    auto* effect = new Tambrel();
    effect->setEditorFactory (&TambrelEditor::create);
    return effect;
}
