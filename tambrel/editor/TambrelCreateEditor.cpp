// The processor's one link to its editor class lives with the editor, so that
// the processor library builds and tests without the widget kit.

#include "tambrel/Tambrel.h"
#include "tambrel/editor/TambrelEditor.h"

juce::AudioProcessorEditor* Tambrel::createEditor()
{
    auto* editor = new TambrelEditor (this);
    RefreshHighlight (editor);
    return editor;
}
