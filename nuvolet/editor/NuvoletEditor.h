#pragma once

#include "nuvolet/editor/NuvoletComponent.h"
#include "widgets/PanelEditor.h"

namespace olv
{
// The Nuvolet plug-in's editor: a thin shell around its one panel, with a resize
// corner, the stored size, and the framework's stepping (by each parameter's
// row unit) and highlight calls.
class NuvoletEditor : public PanelEditor<NuvoletComponent>
{
public:
    static constexpr int kResizerSize = resizerSize;

    explicit NuvoletEditor (MyEffect* effect);
    ~NuvoletEditor() override;

    // The processor's editor factory; the effect must be a Nuvolet.
    static juce::AudioProcessorEditor* create (MyEffect& effect);

    void timerCallback() override;
    void openLayoutEditor() override;
};
} // namespace olv
