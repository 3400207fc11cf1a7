#pragma once

#include "tambrel/editor/DelayComponent.h"
#include "widgets/PanelEditor.h"

namespace olv
{
// The window of the Tambrel plug-in: a thin shell around the main panel that
// keeps the size stored with the effect's program, steps the value labels by
// their parameters' row units and turns a host's highlight request into the
// kit's colours.
class TambrelEditor : public PanelEditor<DelayComponent>
{
public:
    explicit TambrelEditor (MyEffect* effect);
    ~TambrelEditor() override;

    // The processor's editor factory; the effect must be a Tambrel. The new editor
    // shows the effect's control highlights.
    static juce::AudioProcessorEditor* create (MyEffect& effect);

    void timerCallback() override;
};
} // namespace olv
