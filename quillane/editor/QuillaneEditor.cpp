#include "quillane/editor/QuillaneEditor.h"

#include "framework/MyEffect.h"

namespace olv
{
QuillaneEditor::QuillaneEditor (MyEffect* e)
    : PanelEditor (e)
{
    embedPanel (panel, panel, resizerSize);
}

QuillaneEditor::~QuillaneEditor() = default;

juce::AudioProcessorEditor* QuillaneEditor::create (MyEffect& effect)
{
    auto* editor = new QuillaneEditor (&effect);
    effect.RefreshHighlight (editor);
    return editor;
}

void QuillaneEditor::setParameter (long index, juce::String text)
{
    if (index < 0 || index >= effect->getMyNumParameters())
        return;

    // A not-a-number result (a text without a number) is outside the range too.
    const float value = effect->getIndexedParameterValueFromText ((int) index, text);
    if (value >= 0.0f && value <= 1.0f)
        effect->setParameterNotifyingHost ((int) index, value);
    else
    {
        // The refresh only rewrites a changed parameter's label: mark it, so that
        // the label gets the current text back.
        effect->setParameterChanged ((int) index, true);
        effect->updateEditor();
    }
}

void QuillaneEditor::timerCallback()
{
    panel.updateQuillaneDisplay();
}

void QuillaneEditor::incColorIndice()
{
    panel.incColorIndice();
}

void QuillaneEditor::setFrozen (bool frozen)
{
    panel.setFrozen (frozen);
}
} // namespace olv
