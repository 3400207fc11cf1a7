// The two processor operations that need the editor: the engine declares them,
// the editor library supplies them, so the engine builds without any GUI.
#include "nuvolet/editor/NuvoletEditor.h"
#include "nuvolet/engine/Nuvolet.h"

juce::AudioProcessorEditor* Nuvolet::createEditor()
{
    return new NuvoletEditor (this);
}

void Nuvolet::openLayoutEditor()
{
    if (auto* editor = dynamic_cast<NuvoletEditor*> (getActiveEditor()))
        editor->getPanel().getEditLayoutButton().triggerClick();
}
