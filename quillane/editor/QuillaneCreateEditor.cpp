// The processor's one link to its editor class lives with the editor, so that
// the processor library builds and tests without the widget kit.
#include "quillane/editor/QuillaneEditor.h"
#include "quillane/effect/QuillaneStereo.h"

juce::AudioProcessorEditor* QuillaneStereo::createEditor()
{
    auto* editor = new QuillaneEditor (this);
    RefreshHighlight (editor);
    return editor;
}
