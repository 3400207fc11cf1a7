#pragma once

#include "nuvolet/editor/NuvoletComponent.h"
#include "widgets/PanelEditor.h"

namespace olv
{
// The Nuvolet plug-in's editor: a thin shell around its one panel, with a resize
// corner, the stored size, and the framework's stepping and highlight calls.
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

    // The converters of each parameter's unit; null for an index without one (and
    // for the generators' depths and speeds, which the kit steps).
    static const ConverterFamily* familyOf (long index);

private:
    const ConverterFamily* stepFamily (long index) override { return familyOf (index); }
};
} // namespace olv
