// How the panel follows the effect: the refresh after each change message, which
// sets every child silently, the control highlight and the 50 ms pull of the
// spectrum, the meters and the glide.

#include "quillane/editor/QuillaneComponent.h"
#include "quillane/effect/QuillaneParameterTable.h"

#include "framework/MyEffect.h"
#include "framework/NumericHelpers.h"
#include "widgets/PanelRefresh.h"

namespace olv
{
namespace
{
using P = QuillaneStereo::Param;

using PanelRefresh::showSyncMode;
using PanelRefresh::showText;

// Strictly above one half counts as on, so a value of exactly 0.5 reads as off.
bool isOn (MyEffect& effect, int index)
{
    return effect.getIndexedParameter (index) > 0.5f;
}
} // namespace

// Slot r of sliders and of labels belongs to row r of valueRows(), so the three lists must keep
// the same length and order. Rows whose parameter is unchanged are skipped whole, the pad
// included.
void QuillaneComponent::showValueRows()
{
    auto& e = effect();
    const auto& rows = valueRows();
    for (size_t r = 0; r < rows.size(); ++r)
    {
        const int i = rows[r].parameter;
        if (! e.isParameterChanged (i))
            continue;
        if (sliders[r] != nullptr)
            sliders[r]->setValue (e.getIndexedParameter (i), false, false);
        if (labels[r] != nullptr)
        {
            showText (*labels[r], e, i);
            // Only a label that can sync has a sync mode to show beside its text.
            if (labels[r]->syncAble)
                showSyncMode (*labels[r], e, i);
        }
        // The pad shows the shift and the scale besides their labels.
        if (i == P::pFreqShift)
            display->setXValue (e.getIndexedParameter (i));
        else if (i == P::pFreqScale)
            display->setYValue (e.getIndexedParameter (i));
    }
}

// Makes no change check of its own: the caller decides. That lets a newly selected generator
// redraw the pair even when neither of its parameters has moved.
void QuillaneComponent::showKnobAndLabel (juce::Slider& knob, MyJuceLabel& label, int index)
{
    auto& e = effect();
    knob.setValue (e.getIndexedParameter (index), juce::dontSendNotification);
    showText (label, e, index);
}

// For plain two-state buttons. The run button and the speed memory are handled apart, the first
// because it also governs another button, the second because it uses a different test.
void QuillaneComponent::showToggle (juce::Button& button, int index)
{
    if (effect().isParameterChanged (index))
        button.setToggleState (isOn (effect(), index), juce::dontSendNotification);
}

// Expects the caller to have checked that the mode changed. Besides the menu it decides whether
// the threshold's children can be used, so a new mode that needs the threshold must be added to
// the test below.
void QuillaneComponent::showMode()
{
    auto& e = effect();
    const float value = e.getIndexedParameter (P::pMode);
    modeMenu->setValue (value, false);
    // The threshold only means something to the random and automatic modes.
    const int mode = FloatToIndexPopup (value, 4);
    const bool used = mode == QuillaneStereo::random || mode == QuillaneStereo::automatic;
    // The slider stays in view but greyed, while the label and the selector disappear.
    sliderOf (P::pThreshold)->setEnabled (used);
    labelOf (P::pThreshold)->setVisible (used);
    // The lookup gives null when no assignment drives the threshold, hence the test.
    if (auto* selector = AssignmentButtons::of (selectors, kQuillaneTable.row (P::pThreshold)->agitatedBy))
        selector->setVisible (used);
}

void QuillaneComponent::updateParametersFromFilter()
{
    auto& e = effect();

    showValueRows();

    // These indices depend on the selected generator, so they are fetched afresh at each refresh
    // and must not be kept between calls.
    const int depth = depthParameter(), speed = speedParameter();
    auto& speedText = *agitSpeedLabel;
    // Selecting another generator changes which parameters the two knobs stand for. The knobs must
    // then be redrawn even if no value changed, which the per-parameter tests further down would
    // miss.
    if (e.isAgitationControlsChanged())
    {
        generatorMenu->setValue ((float) e.getSelectedAgitation(), true);
        showKnobAndLabel (*depthKnob, *depthLabel, depth);
        showKnobAndLabel (*speedKnob, speedText, speed);
        showSyncMode (speedText, e, speed);
    }
    if (e.isParameterChanged (depth))
        showKnobAndLabel (*depthKnob, *depthLabel, depth);
    if (e.isParameterChanged (speed))
    {
        showKnobAndLabel (*speedKnob, speedText, speed);
        showSyncMode (speedText, e, speed);
    }

    if (e.isParameterChanged (P::pBands))
        bandsMenu->setValue (e.getIndexedParameter (P::pBands), false);

    if (e.isParameterChanged (P::pPreset))
    {
        presets->setText (e.getIndexedParameter (P::pPreset), e.getUpdatePresetStatus());
        // Zeroed first, so a cell that the effect does not fill is still defined when the array is
        // handed on.
        int states[MyJucePresets::numCells] = {};
        e.getPresetStates (states);
        presets->setStates (states);
    }

    for (auto& selector : selectors)
        if (e.isParameterChanged (selector->parameterIndex))
            selector->setValue (e.getIndexedParameter (selector->parameterIndex));

    showToggle (*agitationButton, P::pAgitation);

    // Enabling and toggling are separate: stopping the glide disables the freeze button but does
    // not clear its lit state, which follows its own parameter below.
    if (e.isParameterChanged (P::pQuillane))
    {
        const bool running = isOn (e, P::pQuillane);
        runButton->setToggleState (running, juce::dontSendNotification);
        // Freezing only means something while the glide runs.
        if (freezeButton->isEnabled() != running)
            freezeButton->setEnabled (running);
    }

    showToggle (*freezeButton, P::pFreeze);
    showToggle (*scaleLockButton, P::pLockScale);
    showToggle (*shiftLockButton, P::pLockShift);
    showToggle (*musicScaleButton, P::pMusicScale);

    // These two are momentary, so they are drawn pressed or released instead of toggled. Their
    // index comes from the control map, so bindControls() must have run before the first refresh.
    for (auto* button : { sampleButton.get(), silenceButton.get() })
    {
        const int index = parameterOf (button);
        if (e.isParameterChanged (index))
            button->setState (isOn (e, index) ? juce::Button::buttonDown : juce::Button::buttonNormal);
    }

    // Any non-zero value lights this button: 0.3 shows as on here, where showToggle would show it
    // as off.
    if (e.isParameterChanged (P::pLoadSpeed))
        speedMemoryButton->setToggleState (e.getIndexedParameter (P::pLoadSpeed) != 0.0f, juce::dontSendNotification);

    if (e.isParameterChanged (P::pMode))
        showMode();

    // The slots have no change test here, so they are set again at every refresh.
    for (int k = 0; k < MyJuceSuperPreset::numSlots; ++k)
        superPreset->SetState (k, e.getSuperState (k));

    PanelRefresh::showHistory (*undoButton, *redoButton, e);

    // The MIDI panel is not refreshed while hidden, so its content may lag behind the effect until
    // a refresh finds it visible.
    if (midiPanel->isVisible())
        midiPanel->updateParametersFromFilter();

    // The request is a one-shot flag, cleared here so that later refreshes do not light the button
    // again. A new request during the highlight restarts the timer, so the light goes out 2000 ms
    // after the latest one.
    if (e.getHighlightOSC())
    {
        oscButton->SetControlHighliteInfo (true, 0);
        e.setHighlightOSC (false);
        startTimer (oscHighlightMs);
    }
}

// Stopping the timer first turns a repeating JUCE timer into a single delay.
void QuillaneComponent::timerCallback()
{
    // A timer of the panel: it dies with the panel, so it never finds it gone.
    stopTimer();
    oscButton->SetControlHighliteInfo (false, 0);
}

void QuillaneComponent::updateQuillaneDisplay()
{
    auto& e = effect();

    // The processor only counts its snapshots; the colour follows them here,
    // on the message thread.
    const uint32_t count = e.getSnapshotCount();
    // Unsigned subtraction stays right when the counter wraps: from 4294967294 to 1 gives 3. The
    // remainder drops whole turns of the palette, which keeps the loop short after a long gap
    // between ticks.
    const uint32_t steps = (count - lastSnapshotCount) % (uint32_t) MyJuceQuillaneDisplay::kNumStrokeColours;
    lastSnapshotCount = count;
    for (uint32_t k = 0; k < steps; ++k)
        incColorIndice();
    setFrozen (e.isDisplayFrozen());

    // Both are filled by GetSpectrum and used only when it succeeds. Nothing here frees the
    // buffer.
    long count2 = 0;
    float* spectrum = nullptr;
    // Copied only when new: a stopped player's processor has nothing new.
    if (e.hasNewSpectrum() && e.GetSpectrum (&count2, &spectrum))
        display->SetSpectrum (spectrum, count2);

    presets->SetValue (e.getAlfa());
    levelMeter->setValues (e.getVuMeter(), e.getThreshold());
    // A relaxed load is enough because the figure stands alone: no other data is read on the
    // strength of it.
    loadMeter->setValues (e.loadMeter.load (std::memory_order_relaxed), -1.0f);
}

void QuillaneComponent::setFrozen (bool frozen)
{
    display->setFrozen (frozen);
}

void QuillaneComponent::incColorIndice()
{
    display->incColorIndice();
}

// Returns 0 whether or not the index has a control; the difference is that an unknown index leaves
// before the repaint.
int QuillaneComponent::SetControlHighliteInfo (long index, short on, short colour)
{
    const bool lit = on != 0;
    // Generic because the children are of unrelated classes that share only the name of this
    // method.
    auto light = [lit, colour] (auto& widget) { widget.SetControlHighliteInfo (lit, colour); };

    switch (index)
    {
        case P::pPreset:
            light (*presets);
            break;
        case P::pMode:
            light (*modeMenu);
            break;
        case P::pBands:
            light (*bandsMenu);
            break;
        case P::pQuillane:
            light (*runButton);
            break;
        case P::pSample:
            light (*sampleButton);
            break;
        case P::pFreeze:
            light (*freezeButton);
            break;
        case P::pSilence:
            light (*silenceButton);
            break;
        case P::pLockShift:
            light (*shiftLockButton);
            break;
        case P::pLockScale:
            light (*scaleLockButton);
            break;
        case P::pMusicScale:
            light (*musicScaleButton);
            break;
        case P::pAgitation:
            light (*agitationButton);
            break;
        // Any generator's depth or speed lights its label, whichever generator is shown.
        case P::pAgitAmpl1:
        case P::pAgitAmpl2:
        case P::pAgitAmpl3:
        case P::pAgitAmpl4:
            light (*depthLabel);
            break;
        case P::pAgitSpeed1:
        case P::pAgitSpeed2:
        case P::pAgitSpeed3:
        case P::pAgitSpeed4:
            light (*agitSpeedLabel);
            break;
        default:
            // Rows are tried before the assignment selectors, so a parameter with a row never
            // reaches the selector lookup. A row's slider and label light together.
            if (const int r = rowOf ((int) index); r >= 0)
            {
                if (sliders[(size_t) r] != nullptr)
                    light (*sliders[(size_t) r]);
                // The binding is tested as a bit, so a label that carries other flags as well is
                // still recognised as hidden. Its slider, if there is one, lights all the same.
                if (labels[(size_t) r] != nullptr && (valueRows()[(size_t) r].labelBinding & hiddenFromHost) == 0)
                    light (*labels[(size_t) r]);
            }
            else if (auto* selector = AssignmentButtons::of (selectors, index))
                light (*selector);
            else
                return 0; // no control: no repaint
            break;
    }
    // Reached when a highlight is switched off as well as on, and also for a row that had nothing
    // to light.
    repaint();
    return 0;
}
} // namespace olv
