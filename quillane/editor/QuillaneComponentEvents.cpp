// What the panel's children do when they are used: each reaches its parameter
// through the control map, bracketed by the host's gestures; and the panel's keys.

#include "quillane/editor/QuillaneComponent.h"

#include "framework/MyEffect.h"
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
using P = QuillaneStereo::Param;

const AgitationParameters agitation { { P::pAgitAmpl1, P::pAgitAmpl2, P::pAgitAmpl3, P::pAgitAmpl4 },
                                      { P::pAgitSpeed1, P::pAgitSpeed2, P::pAgitSpeed3, P::pAgitSpeed4 } };
} // namespace

int QuillaneComponent::depthParameter() const
{
    return agitation.depthOf (effect());
}

int QuillaneComponent::speedParameter() const
{
    return agitation.speedOf (effect());
}

int QuillaneComponent::parameterOf (const juce::Component* c) const
{
    if (c == nullptr)
        return -1;
    for (int row = 0; row < numSliders; ++row)
        if (c == sliders[(size_t) row].get())
            return sliderParameter (row);
    for (int row = 0; row < numLabels; ++row)
        if (c == labels[(size_t) row].get())
            return row == depthLabel    ? depthParameter()
                : row == agitSpeedLabel ? speedParameter()
                                        : labelParameter (row);
    if (c == depthKnob.get())
        return depthParameter();
    if (c == speedKnob.get())
        return speedParameter();
    if (c == display.get())
        return P::pFreqShift;
    for (int k = 0; k < numSelectors; ++k)
        if (c == selectors[(size_t) k].get())
            return P::pFirstAgitTarget + k;

    const std::pair<const juce::Component*, int> others[] = {
        { runButton.get(), P::pQuillane },
        { freezeButton.get(), P::pFreeze },
        { sampleButton.get(), P::pSample },
        { silenceButton.get(), P::pSilence },
        { scaleLockButton.get(), P::pLockScale },
        { shiftLockButton.get(), P::pLockShift },
        { musicScaleButton.get(), P::pMusicScale },
        { agitationButton.get(), P::pAgitation },
        { speedMemoryButton.get(), P::pLoadSpeed },
        { bandsMenu.get(), P::pBands },
        { modeMenu.get(), P::pMode },
        { presets.get(), P::pPreset },
    };
    for (const auto& [child, index] : others)
        if (c == child)
            return index;
    return -1;
}

int QuillaneComponent::getControlParameterIndex (juce::Component& c)
{
    // These two stand for no control of their own to the host.
    if (&c == labels[interLabel].get() || &c == speedMemoryButton.get())
        return -1;
    return parameterOf (&c);
}

void QuillaneComponent::applyGesture (int index, float value)
{
    auto& e = effect();
    e.beginParameterChangeGesture (index);
    e.setParameterNotifyingHost (index, value);
    e.endParameterChangeGesture (index);
}

void QuillaneComponent::sliderValueChanged (juce::Slider* s)
{
    auto& e = effect();
    if (s == display.get())
    {
        e.setParameterNotifyingHost (P::pFreqShift, (float) display->xValue);
        e.setParameterNotifyingHost (P::pFreqScale, (float) display->yValue);
        return;
    }
    const int index = parameterOf (s);
    if (index >= 0)
        e.setParameterNotifyingHost (index, (float) s->getValue());
}

void QuillaneComponent::sliderDragStarted (juce::Slider* s)
{
    auto& e = effect();
    if (s == display.get())
    {
        e.beginParameterChangeGesture (P::pFreqScale);
        e.beginParameterChangeGesture (P::pFreqShift);
        return;
    }
    const int index = parameterOf (s);
    if (index >= 0)
        e.beginParameterChangeGesture (index);
}

void QuillaneComponent::sliderDragEnded (juce::Slider* s)
{
    auto& e = effect();
    if (s == display.get())
    {
        e.endParameterChangeGesture (P::pFreqScale);
        e.endParameterChangeGesture (P::pFreqShift);
        return;
    }
    const int index = parameterOf (s);
    if (index >= 0)
        e.endParameterChangeGesture (index);
}

void QuillaneComponent::labelTextChanged (juce::Label* l)
{
    const int index = parameterOf (l);
    if (index >= 0)
        owner->setParameter (index, l->getText());
}

void QuillaneComponent::buttonClicked (juce::Button* b)
{
    auto& e = effect();
    const PanelFootButtons foot { saveButton.get(), loadButton.get(), midiButton.get(), undoButton.get(),
                                  redoButton.get(), midiPanel.get(),  oscPanel.get() };
    if (foot.handle (b, e))
        return;
    if (b == sampleButton.get() || b == silenceButton.get())
    {
        // Momentary: down at the press, up at the release, inside one gesture.
        const int index = parameterOf (b);
        if (b->isDown())
        {
            e.beginParameterChangeGesture (index);
            e.setParameterNotifyingHost (index, 1.0f);
        }
        else
        {
            e.setParameterNotifyingHost (index, 0.0f);
            e.endParameterChangeGesture (index);
        }
    }
    else if (b == logoButton.get())
        aboutBox.open (&e, AboutTexts::tambrelQuillaneCredits);
    else if (b == documentationButton.get())
        manual.open (dialogs);
    else if (b == oscButton.get())
        return;
    else
    {
        const int index = parameterOf (b);
        if (index >= P::pFirstAgitTarget && index <= P::pLastAgitTarget)
            applyGesture (index, selectors[(size_t) (index - P::pFirstAgitTarget)]->getAgitationID());
        else if (index >= 0)
            applyGesture (index, b->getToggleState() ? 1.0f : 0.0f);
    }
}

void QuillaneComponent::changeListenerCallback (juce::ChangeBroadcaster* c)
{
    auto& e = effect();
    if (c == superPreset.get())
    {
        for (int k = 0; k < MyJuceSuperPreset::numSlots; ++k)
            e.setSuperState (k, superPreset->GetState (k));
    }
    else if (c == presets.get())
        presetAction();
    else if (c == generatorMenu.get())
    {
        e.setSelectedAgitation ((int) generatorMenu->getValue (true));
        e.setAgitationControlsChanged (true);
        e.updateEditor();
    }
    else if (c == bandsMenu.get())
        applyGesture (P::pBands, bandsMenu->getValue (false));
    else if (c == modeMenu.get())
        applyGesture (P::pMode, modeMenu->getValue (false));
    else if (c == labels[interLabel].get())
    {
        // The interpolation label steps without gestures and tells its sync mode each time.
        auto& label = *labels[interLabel];
        e.SetSyncMode (P::pInterSpeed, label.syncMode);
        if (label.stepCode == MyJuceLabel::stepUp)
            owner->IncrParametre (P::pInterSpeed);
        else if (label.stepCode == MyJuceLabel::stepDown)
            owner->DecrParametre (P::pInterSpeed);
    }
    else
    {
        for (auto& label : labels)
            if (c == label.get())
            {
                const int index = parameterOf (label.get());
                if (index >= 0)
                    labelStep (*label, index);
                return;
            }
    }
}

void QuillaneComponent::presetAction()
{
    PresetStripActions::apply (effect(), *presets, P::pPreset);
}

void QuillaneComponent::labelStep (MyJuceLabel& label, int index)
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
    else if (&label == labels[speedLabel].get() || &label == labels[agitSpeedLabel].get())
        e.SetSyncMode (index, label.syncMode);
}

void QuillaneComponent::actionListenerCallback (const juce::String& message)
{
    int index = 0;
    double value = 0.0;
    // The framework ignores an index that is no parameter and a value that is not finite.
    if (ChangeAgitationMessage::read (message, index, value))
        effect().setParameterNotifyingHost (index, (float) value);
}

bool QuillaneComponent::keyPressed (const juce::KeyPress& key)
{
    if (! key.getModifiers().isCommandDown())
        return false;
    const int code = key.getKeyCode();
    const auto character = key.getTextCharacter();
    if (code == '+' || character == '+' || code == juce::KeyPress::numberPadAdd)
    {
        owner->incrScale(); // at the limit nothing changes, and the key is still taken
        return true;
    }
    if (code == '-' || character == '-' || code == juce::KeyPress::numberPadSubtract)
    {
        owner->decrScale();
        return true;
    }
    const auto letter = juce::CharacterFunctions::toUpperCase ((juce::juce_wchar) code);
    if (letter == 'Z')
        return effect().undo();
    if (letter == 'Y')
        return effect().redo();
    return false;
}
} // namespace olv
