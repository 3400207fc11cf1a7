/*
 * Embeds the panel in the editor window, hands it the effect's speaker and grain managers, and
 * redraws the space view on each timer call.
 */
#include "nuvolet/editor/NuvoletEditor.h"

#include "nuvolet/editor/NuvoletSpaceControl.h"
#include "nuvolet/engine/Nuvolet.h"

namespace olv
{
NuvoletEditor::NuvoletEditor (MyEffect* e)
    : PanelEditor (e)
{
    embedPanel (panel, panel.getSpaceView(), kResizerSize);

    auto& nuvolet = *static_cast<Nuvolet*> (effect);
    panel.setSpeakersManager (&nuvolet.getSpeakersManager());
    panel.setGrainManager (&nuvolet.getGrainManager());
}

NuvoletEditor::~NuvoletEditor() = default;

juce::AudioProcessorEditor* NuvoletEditor::create (MyEffect& effect)
{
    return new NuvoletEditor (&effect);
}

void NuvoletEditor::timerCallback()
{
    panel.updateNuvoletView();
}

void NuvoletEditor::openLayoutEditor()
{
    // Going through the button keeps its click handler and the one-dialog rule in force.
    panel.getEditLayoutButton().triggerClick();
}

} // namespace olv
