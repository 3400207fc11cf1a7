// What the panel's children do when they are used: each reaches its parameter
// through the control map, bracketed by the host's gestures.

#include "tambrel/editor/DelayComponent.h"

#include "framework/MyEffect.h"
#include "tambrel/Tambrel.h"
#include "widgets/AboutTexts.h"
#include "widgets/ChangeAgitationMessage.h"
#include "widgets/MyEditor.h"
#include "widgets/AgitationParameters.h"
#include "widgets/PanelFootButtons.h"
#include "widgets/PresetStripActions.h"

namespace olv
{
namespace
{
using P = Tambrel::Param;

const AgitationParameters agitation { { P::pAgitAmpl1, P::pAgitAmpl2, P::pAgitAmpl3, P::pAgitAmpl4 },
                                      { P::pAgitSpeed1, P::pAgitSpeed2, P::pAgitSpeed3, P::pAgitSpeed4 } };
} // namespace

int DelayComponent::depthParameter() const
{
    return agitation.depthOf (effect());
}

int DelayComponent::speedParameter() const
{
    return agitation.speedOf (effect());
}

int DelayComponent::parameterOf (const juce::Component* c) const
{
    if (c == nullptr)
        return -1;
    if (c == presets.get())
        return P::pPreset;
    if (c == superSlider.get())
        return P::pSuperSlider;
    if (c == interSlider.get() || c == interLabel.get())
        return P::pInterSpeed;
    if (c == loadSpeedButton.get())
        return P::pLoadSpeed;
    if (c == firstLabel.get())
        return P::pFirst;
    if (c == rangeLabel.get())
        return P::pRange;
    if (c == pad.get())
        return P::pCenter;
    if (c == depthKnob.get() || c == depthLabel.get())
        return depthParameter();
    if (c == speedKnob.get() || c == speedLabel.get())
        return speedParameter();
    if (c == agitationButton.get())
        return P::pAgitation;
    for (int k = 0; k < numRows; ++k)
        if (c == rowSliders[(size_t) k].get() || c == rowLabels[(size_t) k].get())
            return rowParameters[k];
    for (int k = 0; k < numAgitationButtons; ++k)
        if (c == agitButtons[(size_t) k].get())
            return P::pFirstAgit + k;
    return -1;
}

int DelayComponent::getControlParameterIndex (juce::Component& c)
{
    // The interpolation-time label stands for no control of its own to the host.
    if (&c == interLabel.get())
        return -1;
    return parameterOf (&c);
}

void DelayComponent::applyGesture (int index, float value)
{
    auto& e = effect();
    e.beginParameterChangeGesture (index);
    e.setParameterNotifyingHost (index, value);
    e.endParameterChangeGesture (index);
}

void DelayComponent::sliderValueChanged (juce::Slider* s)
{
    if (s == pad.get())
    {
        effect().setParameterNotifyingHost (P::pCenter, (float) pad->xValue);
        effect().setParameterNotifyingHost (P::pWidth, (float) pad->yValue);
        return;
    }
    const int index = parameterOf (s);
    if (index >= 0)
        effect().setParameterNotifyingHost (index, (float) s->getValue());
}

void DelayComponent::sliderDragStarted (juce::Slider* s)
{
    if (s == pad.get())
    {
        effect().beginParameterChangeGesture (P::pCenter);
        effect().beginParameterChangeGesture (P::pWidth);
        return;
    }
    const int index = parameterOf (s);
    if (index >= 0)
        effect().beginParameterChangeGesture (index);
}

void DelayComponent::sliderDragEnded (juce::Slider* s)
{
    if (s == pad.get())
    {
        effect().endParameterChangeGesture (P::pCenter);
        effect().endParameterChangeGesture (P::pWidth);
        return;
    }
    const int index = parameterOf (s);
    if (index >= 0)
        effect().endParameterChangeGesture (index);
}

void DelayComponent::labelTextChanged (juce::Label* l)
{
    // The generator pop-up is no value label: its typed text reaches nothing.
    const int index = parameterOf (l);
    if (index >= 0)
        owner->setParameter (index, l->getText());
}

void DelayComponent::buttonClicked (juce::Button* b)
{
    auto& e = effect();
    const PanelFootButtons foot { saveButton.get(), loadButton.get(), midiButton.get(), undoButton.get(),
                                  redoButton.get(), midiPanel.get(),  oscPanel.get() };
    if (foot.handle (b, e))
        return;
    if (b == loadSpeedButton.get())
        applyGesture (P::pLoadSpeed, b->getToggleState() ? 1.0f : 0.0f);
    else if (b == agitationButton.get())
        applyGesture (P::pAgitation, b->getToggleState() ? 1.0f : 0.0f);
    else if (b == logoButton.get())
        aboutBox.open (&e, AboutTexts::tambrelQuillaneCredits);
    else if (b == documentationButton.get())
        manual.open (dialogs);
    else
    {
        const int index = parameterOf (b);
        if (index >= P::pFirstAgit && index <= P::pMixAgit)
            applyGesture (index, agitButtons[(size_t) (index - P::pFirstAgit)]->getAgitationID());
    }
}

void DelayComponent::changeListenerCallback (juce::ChangeBroadcaster* c)
{
    auto& e = effect();
    if (c == superPreset.get())
    {
        for (int k = 0; k < MyJuceSuperPreset::numSlots; ++k)
            e.setSuperState (k, superPreset->GetState (k));
    }
    else if (c == presets.get())
        presetAction();
    else if (c == generatorPopup.get())
    {
        e.setSelectedAgitation ((int) generatorPopup->getValue (true));
        e.setAgitationControlsChanged (true);
        e.updateEditor();
    }
    else if (auto* label = dynamic_cast<MyJuceLabel*> (c))
    {
        const int index = parameterOf (label);
        if (index >= 0)
            labelStep (*label, index);
    }
}

void DelayComponent::presetAction()
{
    PresetStripActions::apply (effect(), *presets, P::pPreset);
}

void DelayComponent::labelStep (MyJuceLabel& label, int index)
{
    auto& e = effect();
    const float code = label.stepCode;
    if (code == MyJuceLabel::beginGesture)
        e.beginParameterChangeGesture (index);
    else if (code == MyJuceLabel::stepUp)
        owner->IncrParametre (index);
    else if (code == MyJuceLabel::stepDown)
        owner->DecrParametre (index);
    else if (code == MyJuceLabel::endGesture)
        e.endParameterChangeGesture (index);
    else if (&label == interLabel.get() || &label == firstLabel.get() || &label == rangeLabel.get() ||
             &label == speedLabel.get())
        e.SetSyncMode (index, label.syncMode);
}

void DelayComponent::actionListenerCallback (const juce::String& message)
{
    int index = 0;
    double value = 0.0;
    // The framework ignores an index that is no parameter and a value that is not finite.
    if (ChangeAgitationMessage::read (message, index, value))
        effect().setParameterNotifyingHost (index, (float) value);
}
} // namespace olv
