/*
 * Turns the events of JUCE controls into parameter changes on the effect. A derived panel fills a
 * table through the bind methods; the listener callbacks look their source up in it, resolve the
 * parameter index and call the effect or the editor. Depth and speed entries are resolved at each
 * event, so they follow the generator selected at that moment. Button, change and action events
 * are offered to the panel's own hooks before the table is searched; slider and typed-text
 * callbacks have no such hook.
 */
#include "widgets/KitPanel.h"

#include "framework/MyEffect.h"
#include "widgets/ChangeAgitationMessage.h"
#include "widgets/MyEditor.h"
#include "widgets/MyJuceLabel.h"
#include "widgets/MyJucePopup.h"
#include "widgets/MyJucePresets.h"
#include "widgets/MyJuceSimpleTextButton.h"
#include "widgets/MyJuceSlider.h"
#include "widgets/MyJuceSlider2D.h"
#include "widgets/MyJuceSuperPreset.h"
#include "widgets/MySelectAgitButton.h"
#include "widgets/PresetStripActions.h"

namespace olv
{
KitPanel::KitPanel (MyEditor* e, const AgitationParameters& a)
    : owner (e)
    , agitation (a)
{
}

std::unique_ptr<MyJuceSlider> KitPanel::makeSlider (const char* tooltip, juce::Slider::SliderStyle style)
{
    auto slider = std::make_unique<MyJuceSlider> ("new slider");
    // The panel shows the child but does not own it: the caller must keep the returned pointer,
    // and destroying the slider takes it off the panel.
    addAndMakeVisible (*slider);
    slider->setTooltip (juce::translate (tooltip));
    slider->setRange (0.0, 1.0, 0.0);
    slider->setSliderStyle (style);
    slider->setTextBoxStyle (juce::Slider::NoTextBox, true, 80, 20);
    slider->setColour (juce::Slider::thumbColourId, juce::Colour (0xFFDCFDFD));
    slider->addListener (this);
    return slider;
}

std::unique_ptr<juce::Slider> KitPanel::makeKnob (const char* tooltip)
{
    auto knob = std::make_unique<juce::Slider> ("new slider");
    addAndMakeVisible (*knob);
    knob->setTooltip (juce::translate (tooltip));
    knob->setRange (0.0, 1.0, 0.0);
    knob->setSliderStyle (juce::Slider::RotaryVerticalDrag);
    knob->setTextBoxStyle (juce::Slider::NoTextBox, false, 80, 20);
    knob->setColour (juce::Slider::rotarySliderFillColourId, juce::Colour (0x91202020));
    knob->setWantsKeyboardFocus (false);
    knob->addListener (this);
    return knob;
}

std::unique_ptr<MyJuceSimpleTextButton> KitPanel::makeButton (const char* tooltip)
{
    auto button = std::make_unique<MyJuceSimpleTextButton> ("new button");
    addAndMakeVisible (*button);
    if (tooltip != nullptr)
        button->setTooltip (juce::translate (tooltip));
    button->addListener (this);
    return button;
}

MyEffect& KitPanel::kitEffect() const
{
    // The cast is unchecked: owner must not be null and its processor must be a MyEffect.
    return *static_cast<MyEffect*> (owner->getAudioProcessor());
}

void KitPanel::bind (const juce::Component& c, int index, int binding)
{
    // Only the address is stored, as a key for find(). If a component is bound twice, the first
    // entry wins.
    controls.push_back ({ &c, Target::fixed, index, binding });
}

void KitPanel::bindDepth (const juce::Component& c, int binding)
{
    // The -1 is never read for this target: indexOf() asks depthParameter() instead.
    controls.push_back ({ &c, Target::depth, -1, binding });
}

void KitPanel::bindSpeed (const juce::Component& c, int binding)
{
    controls.push_back ({ &c, Target::speed, -1, binding });
}

void KitPanel::bindPad (MyJuceSlider2D& p, int x, int y, bool yFirst)
{
    // There is room for one pad. Binding another replaces it here, and the first then acts as an
    // ordinary slider on its x.
    pad = { &p, x, y, yFirst };
    bind (p, x);
}

void KitPanel::bindPresets (MyJucePresets& strip, int parameter)
{
    presets = &strip;
    presetParameter = parameter;
    bind (strip, parameter);
}

int KitPanel::depthParameter() const
{
    return agitation.depthOf (kitEffect());
}

int KitPanel::speedParameter() const
{
    return agitation.speedOf (kitEffect());
}

const KitPanel::Control* KitPanel::find (const juce::Component* c) const
{
    if (c == nullptr)
        return nullptr;
    for (const auto& control : controls)
        if (control.component == c)
            return &control;
    return nullptr;
}

int KitPanel::indexOf (const Control& control) const
{
    switch (control.target)
    {
        case Target::depth:
            return depthParameter();
        case Target::speed:
            return speedParameter();
        case Target::fixed:
        default:
            return control.index;
    }
}

int KitPanel::parameterOf (const juce::Component* c) const
{
    const auto* control = find (c);
    return control != nullptr ? indexOf (*control) : -1;
}

int KitPanel::getControlParameterIndex (juce::Component& c)
{
    const auto* control = find (&c);
    // Only this answer to the host honours hiddenFromHost; parameterOf() ignores it, so a hidden
    // control still moves its parameter. With hiddenFromHost and togglesSync together the binding
    // is 3, 3 & 1 is 1, and the host gets -1.
    if (control == nullptr || (control->binding & hiddenFromHost) != 0)
        return -1;
    return indexOf (*control);
}

// A complete gesture in one call, for choices made without a drag, so the host sees a single edit.
// The index is passed on unchecked; the callers here rule out -1 first.
void KitPanel::applyGesture (int index, float value)
{
    auto& e = kitEffect();
    e.beginParameterChangeGesture (index);
    e.setParameterNotifyingHost (index, value);
    e.endParameterChangeGesture (index);
}

bool KitPanel::padChanged (juce::Slider* s)
{
    if (pad.pad == nullptr || s != pad.pad)
        return false;
    auto& e = kitEffect();
    // Both values go out even if one axis stood still. The gesture around them comes from
    // padGesture(), at the start and end of the drag.
    e.setParameterNotifyingHost (pad.x, (float) pad.pad->xValue);
    e.setParameterNotifyingHost (pad.y, (float) pad.pad->yValue);
    return true;
}

bool KitPanel::padGesture (juce::Slider* s, bool begin)
{
    if (pad.pad == nullptr || s != pad.pad)
        return false;
    auto& e = kitEffect();
    // Begin and end use the same order, so the two gestures overlap rather than nest: with x 4, y
    // 5 and yFirst, 5 then 4 are begun, and 5 then 4 are ended.
    for (int index : { pad.yFirst ? pad.y : pad.x, pad.yFirst ? pad.x : pad.y })
    {
        if (begin)
            e.beginParameterChangeGesture (index);
        else
            e.endParameterChangeGesture (index);
    }
    return true;
}

void KitPanel::sliderValueChanged (juce::Slider* s)
{
    // The pad has to be tried first: it is also in the table under x, and the general path would
    // send getValue() to x and nothing to y.
    if (padChanged (s))
        return;
    const int index = parameterOf (s);
    if (index >= 0)
        kitEffect().setParameterNotifyingHost (index, (float) s->getValue());
}

void KitPanel::sliderDragStarted (juce::Slider* s)
{
    if (padGesture (s, true))
        return;
    const int index = parameterOf (s);
    if (index >= 0)
        kitEffect().beginParameterChangeGesture (index);
}

void KitPanel::sliderDragEnded (juce::Slider* s)
{
    if (padGesture (s, false))
        return;
    const int index = parameterOf (s);
    if (index >= 0)
        kitEffect().endParameterChangeGesture (index);
}

void KitPanel::labelTextChanged (juce::Label* l)
{
    const int index = parameterOf (l);
    if (index >= 0)
        owner->setParameter (index, l->getText());
}

void KitPanel::buttonClicked (juce::Button* b)
{
    auto& e = kitEffect();
    // The foot buttons come first, then the panel's hook; a button taken by either never reaches
    // the table.
    if (foot.handle (b, e) || panelButtonClicked (b))
        return;
    const auto* control = find (b);
    if (control == nullptr)
        return;
    const int index = indexOf (*control);
    if (index < 0)
        return;
    // This case must precede the other two, which would make a whole gesture of each click. Here
    // the gesture stays open while the button is held, so the button has to click at both the
    // press and the release.
    if ((control->binding & momentary) != 0)
    {
        // Down at the press, up at the release, inside one gesture.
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
    else if (auto* selector = dynamic_cast<MySelectAgitButton*> (b))
        applyGesture (index, selector->getAgitationID());
    else
        applyGesture (index, b->getToggleState() ? 1.0f : 0.0f);
}

void KitPanel::changeListenerCallback (juce::ChangeBroadcaster* c)
{
    if (panelChange (c))
        return;
    auto& e = kitEffect();
    if (superPreset != nullptr && c == superPreset)
    {
        // A change message does not say which slot moved, so every slot is sent.
        for (int k = 0; k < MyJuceSuperPreset::numSlots; ++k)
            e.setSuperState (k, superPreset->GetState (k));
    }
    else if (presets != nullptr && c == presets)
        PresetStripActions::apply (e, *presets, presetParameter);
    else if (generatorSelector != nullptr && c == generatorSelector)
    {
        // The selector is itself a MyJucePopup, so it is tested before the general menu case. The
        // selection is stored before the editor is refreshed, since depth and speed bindings
        // resolve through the effect.
        e.setSelectedAgitation ((int) generatorSelector->getValue (true));
        e.setAgitationControlsChanged (true);
        e.updateEditor();
    }
    else if (auto* menu = dynamic_cast<MyJucePopup*> (c))
    {
        const int index = parameterOf (menu);
        if (index >= 0)
            applyGesture (index, menu->getValue (false));
    }
    else if (auto* label = dynamic_cast<MyJuceLabel*> (c))
    {
        if (const auto* control = find (label))
            stepLabel (*label, *control);
    }
}

void KitPanel::stepLabel (MyJuceLabel& label, const Control& control)
{
    const int index = indexOf (control);
    if (index < 0)
        return;
    auto& e = kitEffect();
    // The label leaves in stepCode what happened before it reports a change. A code that is none
    // of the four below is taken as a sync switch, and is dropped unless the binding has
    // togglesSync.
    const float code = label.stepCode;
    if (code == MyJuceLabel::beginGesture)
        e.beginParameterChangeGesture (index);
    else if (code == MyJuceLabel::stepUp)
        owner->IncrParametre (index);
    else if (code == MyJuceLabel::stepDown)
        owner->DecrParametre (index);
    else if (code == MyJuceLabel::endGesture)
        e.endParameterChangeGesture (index);
    else if ((control.binding & togglesSync) != 0)
        e.SetSyncMode (index, label.syncMode);
}

void KitPanel::actionListenerCallback (const juce::String& message)
{
    if (panelAction (message))
        return;
    int index = 0;
    double value = 0.0;
    // The framework ignores an index that is no parameter and a value that is not finite.
    if (ChangeAgitationMessage::read (message, index, value))
        kitEffect().setParameterNotifyingHost (index, (float) value);
}
} // namespace olv
