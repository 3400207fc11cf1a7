#pragma once

#include "nuvolet/editor/NuvoletComponent.h"
#include "widgets/MyEditor.h"

namespace olv
{
// The Nuvolet plug-in's editor: a thin shell around its one panel, with a resize
// corner, the stored size, and the framework's stepping and highlight calls.
class NuvoletEditor : public MyEditor
{
public:
    static constexpr int kResizerSize = 12;

    explicit NuvoletEditor (MyEffect* effect);
    ~NuvoletEditor() override;

    // The processor's editor factory; the effect must be a Nuvolet.
    static juce::AudioProcessorEditor* create (MyEffect& effect);

    void resized() override;
    void setControlHighlight (juce::AudioProcessorEditor::ParameterControlHighlightInfo) override;
    int getControlParameterIndex (juce::Component&) override;
    void IncrParametre (long index) override;
    void DecrParametre (long index) override;
    int SetControlHighliteInfo (long index, short on, short colour) override;
    void timerCallback() override;
    juce::ComponentBoundsConstrainer* getConstrainer() override { return &constrainer; }
    void updateParametersFromFilter() override;
    void openLayoutEditor() override;

    NuvoletComponent& getPanel() { return panel; }
    juce::ResizableCornerComponent* getResizer() const { return resizer.get(); }

private:
    void step (long index, bool up);

    NuvoletComponent panel;
};
} // namespace olv
