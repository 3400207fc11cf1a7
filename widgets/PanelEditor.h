#pragma once

#include "widgets/MyEditor.h"
#include "widgets/ParameterStepping.h"

namespace olv
{
// A product editor that is a thin shell around its main panel, on the message
// thread: the panel fills it beside a corner resizer, the value labels step
// with the converters the product names for each index (the kit's for the
// generators), and a host's highlight request and the refresh go to the panel.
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

    void IncrParametre (long index) override { ParameterStepping::step (*effect, index, true, familyAt (index)); }
    void DecrParametre (long index) override { ParameterStepping::step (*effect, index, false, familyAt (index)); }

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

    // The converters of index's unit as the effect stands; null for an index
    // without one. The generators' depths and speeds need none here.
    virtual const ConverterFamily* stepFamily (long index) = 0;

    Panel panel;

private:
    const ConverterFamily* familyAt (long index)
    {
        if (const auto* family = stepFamily (index))
            return family;
        return ConverterFamilies::ofAgitation (panel.getAgitationParameters(), index);
    }
};
} // namespace olv
