// How the panel follows the effect: the refresh after each change message, which
// sets every child silently, the control highlight and the tap view's tick.

#include "tambrel/editor/DelayComponent.h"

#include "framework/MyEffect.h"
#include "tambrel/Tambrel.h"
#include "tambrel/TambrelRows.h"
#include "widgets/PanelRefresh.h"

namespace olv
{
namespace
{
using P = Tambrel::Param;

using PanelRefresh::showSyncMode;
using PanelRefresh::showText;
} // namespace

// The depth and speed knobs are plain juce sliders, so their silence comes from
// dontSendNotification, where the kit's sliders take two false flags.
void DelayComponent::setKnobAndLabel (juce::Slider& knob, MyJuceLabel& label, int index)
{
    auto& e = effect();
    knob.setValue (e.getIndexedParameter (index), juce::dontSendNotification);
    showText (label, e, index);
}

// Asking isParameterChanged also clears the flag, so each parameter should be asked at one place
// per pass: a second question would get no and leave its widget stale. From getAlfa on, the steps
// go by no such flag and run at every refresh.
void DelayComponent::updateParametersFromFilter()
{
    auto& e = effect();

    if (e.isParameterChanged (P::pSuperSlider))
        superSlider->setValue (e.getIndexedParameter (P::pSuperSlider), false, false);

    if (e.isParameterChanged (P::pInterSpeed))
    {
        interSlider->setValue (e.getIndexedParameter (P::pInterSpeed), false, false);
        showText (*interLabel, e, P::pInterSpeed);
        showSyncMode (*interLabel, e, P::pInterSpeed);
    }

    for (int k = 0; k < numRows; ++k)
    {
        const int index = rowParameter (k);
        if (e.isParameterChanged (index))
        {
            rowSliders[(size_t) k]->setValue (e.getIndexedParameter (index), false, false);
            showText (*rowLabels[(size_t) k], e, index);
            if (rowLabels[(size_t) k]->syncAble)
                showSyncMode (*rowLabels[(size_t) k], e, index);
        }
    }

    // All four flags are asked, so that each is cleared.
    bool tapsChanged = e.isParameterChanged (P::pFirst);
    // The call stands left of the ||, or short-circuiting would skip it: with First already
    // changed, Range's flag would stay set and cause the same update again at the next refresh.
    tapsChanged = e.isParameterChanged (P::pRange) || tapsChanged;
    tapsChanged = e.isParameterChanged (P::pCenter) || tapsChanged;
    tapsChanged = e.isParameterChanged (P::pWidth) || tapsChanged;
    if (tapsChanged)
    {
        showText (*firstLabel, e, P::pFirst);
        showSyncMode (*firstLabel, e, P::pFirst);
        showText (*rangeLabel, e, P::pRange);
        showSyncMode (*rangeLabel, e, P::pRange);
        pad->setXValue (e.getIndexedParameter (P::pCenter));
        pad->setYValue (e.getIndexedParameter (P::pWidth));
    }

    const int depth = depthParameter(), speed = speedParameter();
    // Another selected generator means other depth and speed parameters, whose own flags need not
    // be set, so knobs and labels are rewritten here without asking them. syncAble then follows
    // the new speed parameter.
    if (e.isAgitationControlsChanged())
    {
        generatorPopup->setValue ((float) e.getSelectedAgitation(), true);
        setKnobAndLabel (*depthKnob, *depthLabel, depth);
        setKnobAndLabel (*speedKnob, *speedLabel, speed);
        speedLabel->syncAble = e.GetSyncAble (speed);
        showSyncMode (*speedLabel, e, speed);
    }
    // Not an else of the block above: both flags are asked even after a generator switch, so they
    // are cleared in this pass too.
    if (e.isParameterChanged (depth))
        setKnobAndLabel (*depthKnob, *depthLabel, depth);
    if (e.isParameterChanged (speed))
    {
        setKnobAndLabel (*speedKnob, *speedLabel, speed);
        showSyncMode (*speedLabel, e, speed);
    }

    if (e.isParameterChanged (P::pAgitation))
        agitationButton->setToggleState (e.getIndexedParameter (P::pAgitation) > 0.5f, juce::dontSendNotification);
    // Any non-zero value switches this button on, while Agitation needs more than 0.5: at 0.3 this
    // one is on and that one off.
    if (e.isParameterChanged (P::pLoadSpeed))
        loadSpeedButton->setToggleState (e.getIndexedParameter (P::pLoadSpeed) != 0.0f, juce::dontSendNotification);

    for (auto& button : agitButtons)
        if (e.isParameterChanged (button->parameterIndex))
            button->setValue (e.getIndexedParameter (button->parameterIndex));

    if (e.isParameterChanged (P::pPreset))
    {
        presets->setText (e.getIndexedParameter (P::pPreset), e.getUpdatePresetStatus());
        int states[MyJucePresets::numCells] = {};
        e.getPresetStates (states);
        presets->setStates (states);
    }

    presets->SetValue (e.getAlfa());
    for (int k = 0; k < MyJuceSuperPreset::numSlots; ++k)
        superPreset->SetState (k, e.getSuperState (k));

    PanelRefresh::showHistory (*undoButton, *redoButton, e);

    if (midiPanel->isVisible())
        midiPanel->updateParametersFromFilter();

    // The link is only hidden here; a text that arrives later does not bring it back through this
    // refresh.
    if (e.getNewVersionText().isEmpty())
        newVersionLink->setVisible (false);

    // The request is taken back at once, so later refreshes do not restart the timer; a new
    // request within oscHighlightMs starts the full time again.
    if (e.getHighlightOSC())
    {
        oscButton->SetControlHighliteInfo (true, 0);
        e.setHighlightOSC (false);
        startTimer (oscHighlightMs);
    }
}

// juce timers repeat until stopped, so stopTimer makes this run once per highlight.
void DelayComponent::timerCallback()
{
    // A timer of the panel: it dies with the panel, so it never finds it gone.
    stopTimer();
    oscButton->SetControlHighliteInfo (false, 0);
}

// Returns 0 whether or not a widget was found, so the result tells a caller nothing about a match.
int DelayComponent::SetControlHighliteInfo (long index, short on, short colour)
{
    const bool lit = on != 0;
    auto light = [lit, colour] (auto& widget) { widget.SetControlHighliteInfo (lit, colour); };

    if (index == P::pPreset)
        light (*presets);
    else if (index == P::pSuperSlider)
        light (*superSlider);
    else if (index == P::pInterSpeed)
    {
        light (*interSlider);
        light (*interLabel);
    }
    else if (index == P::pFirst)
        light (*firstLabel);
    else if (index == P::pRange)
        light (*rangeLabel);
    else if (index == P::pLoadSpeed)
        light (*loadSpeedButton);
    else if (index == P::pAgitation)
        light (*agitationButton);
    // Any generator's depth or speed lights its label, whichever generator is shown.
    else if (TambrelRows::kTable.amplitudeGenerator ((int) index) >= 0)
        light (*depthLabel);
    else if (TambrelRows::kTable.speedGenerator ((int) index) >= 0)
        light (*speedLabel);
    else if (auto* button = AssignmentButtons::of (agitButtons, index))
        light (*button);
    else
    {
        // The value rows come last, once no other control has claimed the index. The range is
        // tested before rowOf is asked; Gain, for example, gives row 0, the first slider and its
        // label.
        const int row = (index >= 0 && index < Tambrel::kNumParameters) ? rowOf ((int) index) : -1;
        // Center, Width and an index that is no parameter light nothing.
        if (row < 0)
            return 0;
        light (*rowSliders[(size_t) row]);
        light (*rowLabels[(size_t) row]);
    }
    repaint();
    return 0;
}

void DelayComponent::updateDelayView()
{
    // The arrays start uninitialised, and only their first n entries are passed on. The cast is
    // unchecked, so the panel's effect must be a Tambrel.
    float positions[MyDelayView::maxTaps], amplitudes[MyDelayView::maxTaps];
    const int n = static_cast<Tambrel&> (effect()).getFrequencesDelay (positions, amplitudes);
    // No taps: the view keeps the last it was given.
    if (n > 0)
        delayView->setValues (positions, amplitudes, juce::jmin (n, MyDelayView::maxTaps));
}
} // namespace olv
