/*
 * Gives the effect the function that makes its editor before the caller receives the effect.
 */
#include "quillane/app/CreatePluginFilter.h"

#include "quillane/editor/QuillaneEditor.h"
#include "quillane/effect/QuillaneStereo.h"

juce::AudioProcessor* createPluginFilter()
{
    using namespace olv;
    auto* effect = new QuillaneStereo();
    effect->setEditorFactory (&QuillaneEditor::create);
    return effect;
}
