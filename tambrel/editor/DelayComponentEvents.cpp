// What the panel's children stand for: each reaches its parameter through the
// kit panel's control map, bracketed by the host's gestures; the logo and the
// documentation are the panel's own.

#include "tambrel/editor/DelayComponent.h"

#include "framework/MyEffect.h"
#include "tambrel/Tambrel.h"
#include "tambrel/TambrelRows.h"
#include "widgets/AboutTexts.h"

namespace olv
{
namespace
{
using P = Tambrel::Param;
} // namespace

void DelayComponent::bindControls()
{
    bindPresets (*presets, P::pPreset);
    bind (*superSlider, P::pSuperSlider);
    bind (*interSlider, P::pInterSpeed);
    // The interpolation-time label stands for no control of its own to the host.
    bind (*interLabel, P::pInterSpeed, hiddenFromHost | togglesSync);
    bind (*loadSpeedButton, P::pLoadSpeed);
    bind (*firstLabel, P::pFirst, togglesSync);
    bind (*rangeLabel, P::pRange, togglesSync);
    bindPad (*pad, P::pCenter, P::pWidth, false);
    bindDepth (*depthKnob);
    bindDepth (*depthLabel);
    bindSpeed (*speedKnob);
    bindSpeed (*speedLabel, togglesSync);
    bind (*agitationButton, P::pAgitation);
    for (int k = 0; k < numRows; ++k)
    {
        const int index = rowParameter (k);
        bind (*rowSliders[(size_t) k], index);
        // A row that follows the tempo switches its sync from its label, as First's does.
        bind (*rowLabels[(size_t) k], index, TambrelRows::kTable.inList (index, kTempoSynced) ? togglesSync : plain);
    }
    for (auto& button : agitButtons)
        bind (*button, button->parameterIndex);
    bindSuperPreset (*superPreset);
    // The generator pop-up is no value label: its typed text reaches nothing.
    bindGeneratorSelector (*generatorPopup);
    bindFootButtons ({ saveButton.get(), loadButton.get(), midiButton.get(), undoButton.get(), redoButton.get(),
                       midiPanel.get(), oscPanel.get() });
}

bool DelayComponent::panelButtonClicked (juce::Button* b)
{
    if (b == logoButton.get())
        aboutBox.open (&effect(), AboutTexts::tambrelQuillaneCredits);
    else if (b == documentationButton.get())
        manual.open (dialogs);
    else
        return false;
    return true;
}
} // namespace olv
