#pragma once

#include "tambrel/editor/DelayComponent.h"
#include "widgets/MyEditor.h"
#include "widgets/ParameterStepping.h"

namespace olv
{
// The window of the Tambrel plug-in: a thin shell around the main panel that
// keeps the size stored with the effect's program, steps parameters for the
// value labels and turns a host's highlight request into the kit's colours.
class TambrelEditor : public MyEditor
{
public:
    static constexpr int resizerSize = 12;

    explicit TambrelEditor (MyEffect* effect);
    ~TambrelEditor() override;

    // The processor's editor factory; the effect must be a Tambrel. The new editor
    // shows the effect's control highlights.
    static juce::AudioProcessorEditor* create (MyEffect& effect);

    void resized() override;
    void setControlHighlight (juce::AudioProcessorEditor::ParameterControlHighlightInfo) override;
    int getControlParameterIndex (juce::Component&) override;

    void IncrParametre (long index) override;
    void DecrParametre (long index) override;
    int SetControlHighliteInfo (long index, short on, short colour) override;
    void timerCallback() override;
    juce::ComponentBoundsConstrainer* getConstrainer() override;
    void updateParametersFromFilter() override;

    DelayComponent& getPanel() { return panel; }
    juce::ResizableCornerComponent* getResizer() const { return resizer.get(); }

    // The converters of each parameter's unit; null for an index without one.
    static const ConverterFamily* familyOf (long index);

private:
    DelayComponent panel;
};
} // namespace olv
