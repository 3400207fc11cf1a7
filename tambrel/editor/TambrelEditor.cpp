/*
 * Embeds the panel in the editor window and lets each timer tick bring the tap view up to date
 * with the effect's taps.
 */
#include "tambrel/editor/TambrelEditor.h"

#include "framework/MyEffect.h"

namespace olv
{
TambrelEditor::TambrelEditor (MyEffect* e)
    : PanelEditor (e)
{
    embedPanel (panel, panel, resizerSize);
}

TambrelEditor::~TambrelEditor() = default;

juce::AudioProcessorEditor* TambrelEditor::create (MyEffect& effect)
{
    auto* editor = new TambrelEditor (&effect);
    effect.RefreshHighlight (editor);
    return editor;
}

void TambrelEditor::timerCallback()
{
    panel.updateDelayView();
}
} // namespace olv
