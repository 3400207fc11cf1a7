#pragma once

#include "tambrel/editor/DelayComponent.h"
#include "widgets/PanelEditor.h"

namespace olv
{
// The window of the Tambrel plug-in: a thin shell around the main panel that
// keeps the size stored with the effect's program, steps parameters for the
// value labels and turns a host's highlight request into the kit's colours.
class TambrelEditor : public PanelEditor<DelayComponent>
{
public:
    explicit TambrelEditor (MyEffect* effect);
    ~TambrelEditor() override;

    // The processor's editor factory; the effect must be a Tambrel. The new editor
    // shows the effect's control highlights.
    static juce::AudioProcessorEditor* create (MyEffect& effect);

    void timerCallback() override;

    // The converters of each parameter's unit; null for an index without one (and
    // for the generators' depths and speeds, which the kit steps).
    static const ConverterFamily* familyOf (long index);

private:
    const ConverterFamily* stepFamily (long index) override { return familyOf (index); }
};
} // namespace olv
