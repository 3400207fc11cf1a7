#pragma once

#include "widgets/MyEditor.h"
#include "widgets/ParameterStepping.h"

namespace olv
{
// A product editor that is a thin shell around its main panel, on the message
// thread: the panel fills it beside a corner resizer, the value labels step
// by the unit of each index's row, and a host's highlight request and the
// refresh go to the panel.
// Panel is a KitPanel made with the editor, with SetControlHighliteInfo and
// updateParametersFromFilter; the product's constructor embeds it.
template <typename Panel>
class PanelEditor : public MyEditor
{
public:
    static constexpr int resizerSize = 12;

    void resized() override { layOutPanel (panel, resizerSize); }

    void setControlHighlight (juce::AudioProcessorEditor::ParameterControlHighlightInfo info) override
    {
        SetControlHighliteInfo (info.parameterIndex, info.isHighlighted ? 1 : 0,
                                highlightIndexOf (info.suggestedColour));
    }

    int getControlParameterIndex (juce::Component& c) override { return panel.getControlParameterIndex (c); }

    void IncrParametre (long index) override { ParameterStepping::step (*effect, index, true); }
    void DecrParametre (long index) override { ParameterStepping::step (*effect, index, false); }

    int SetControlHighliteInfo (long index, short on, short colour) override
    {
        panel.setVisible (true);
        return panel.SetControlHighliteInfo (index, on, colour);
    }

    juce::ComponentBoundsConstrainer* getConstrainer() override { return &constrainer; }
    void updateParametersFromFilter() override { panel.updateParametersFromFilter(); }

    Panel& getPanel() { return panel; }
    juce::ResizableCornerComponent* getResizer() const { return resizer.get(); }

protected:
    explicit PanelEditor (MyEffect* e)
        : MyEditor (e)
        , panel (this)
    {
    }

    Panel panel;
};
} // namespace olv
