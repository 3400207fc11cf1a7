// How the panel follows the effect: every child set silently from the
// parameters that changed, the layout menus, the space view and the highlights.

#include "nuvolet/editor/NuvoletComponent.h"

#include "nuvolet/editor/NuvoletPanelRows.h"
#include "nuvolet/editor/NuvoletSpaceControl.h"
#include "nuvolet/engine/Nuvolet.h"
#include "nuvolet/engine/NuvoletConverters.h"
#include "nuvolet/engine/NuvoletRows.h"
#include "widgets/MidiBindComponent.h"
#include "widgets/MyJuceLabel.h"
#include "widgets/MyJucePopup.h"
#include "widgets/MyJucePresets.h"
#include "widgets/MyJuceSimpleTextButton.h"
#include "widgets/MyJuceSlider.h"
#include "widgets/MyJuceSuperPreset.h"
#include "widgets/MySelectAgitButton.h"
#include "widgets/PanelRefresh.h"

namespace olv
{
using namespace NuvoletUnits;

namespace
{
using P = Nuvolet;
} // namespace

// Brings the panel into line with the effect by asking it for values. updateParametersFromFilter
// reads a change flag for each parameter it shows, and since reading clears the flag, the control
// has to be refreshed on that same pass. initPopup gives the two layout menus the same names but
// separate active lists, and runs again when a channel count changes; both menus must exist by
// then. updateNuvoletView moves the space view without touching the flags, and
// SetControlHighliteInfo finds the control that stands for a parameter.
void NuvoletComponent::initPopup()
{
    auto& speakers = nuvolet().getSpeakersManager();
    auto names = speakers.getNames();
    auto fill = [&names] (MyJucePopup& p, const std::array<bool, SpeakersManager::kNumSlots>& active)
    {
        p.init (&names);
        juce::Array<bool> flags;
        for (bool on : active)
            flags.add (on);
        p.setActive (flags);
    };
    fill (*popups[P::pSpeakersLayout], speakers.getActiveList());
    fill (*popups[P::pSourcesLayout], nuvolet().getSourcesManager().getActiveList());
}

void NuvoletComponent::initDefaultValues()
{
    // Each slider's Option-click value, set on its own.
    for (size_t p = 0; p < sliders.size(); ++p)
        if (sliders[p] != nullptr)
            sliders[p]->defaultValue = nuvolet().getIndexedDefaultValue ((int) p);
    initPopup();
}

// Either control may be missing: a null entry is skipped, so a parameter with only a slider or
// only a label can be passed too.
void NuvoletComponent::refreshSliderAndLabel (int p)
{
    auto& fx = nuvolet();
    if (auto* s = sliders[(size_t) p])
        s->setValue (fx.getIndexedParameter (p), false, false);
    if (auto* l = labels[(size_t) p])
        PanelRefresh::showText (*l, fx, p);
}

void NuvoletComponent::refreshSync (int p)
{
    if (auto* l = labels[(size_t) p])
        PanelRefresh::showSyncMode (*l, nuvolet(), p);
}

// Needs a slider for p, as the pointer is not tested. The range is kept in secondaryRanges and
// also given to the slider's look, so the two have to change together.
void NuvoletComponent::setSecondary (int p, float low, float high)
{
    // As computed: a range reaching past the track is drawn so, not clamped.
    secondaryRanges[(size_t) p] = { low, high };
    sliders[(size_t) p]->getSliderLook().setSecondaryAxes (low, high);
    sliders[(size_t) p]->repaint();
}

// Grouped rows come first, then the remaining rows, the agitation controls, the buttons and menus,
// and towards the end state that is read on each call without a change flag. The groups must stay
// ahead of the row loop, because kRows lists their parameters as well.
void NuvoletComponent::updateParametersFromFilter()
{
    auto& fx = nuvolet();
    auto changed = [&fx] (int p) { return fx.isParameterChanged (p); };
    auto val = [&fx] (int p) { return fx.getIndexedParameter (p); };

    if (changed (P::pSuperSlider))
        refreshSliderAndLabel (P::pSuperSlider);
    if (changed (P::pInterpolationSpeed))
    {
        refreshSliderAndLabel (P::pInterpolationSpeed);
        refreshSync (P::pInterpolationSpeed);
    }
    // The rows whose ranges follow another row's value, each group at once.
    // Every flag of a group is read (and so cleared) before the test.
    {
        // Were the calls written straight into the test, || would stop at the first true flag and
        // leave the later ones set, and the row loop below would refresh those rows a second time.
        const bool c7 = changed (P::pLeftRight), c8 = changed (P::pBackFront), c12 = changed (P::pRandomPosition);
        if (c7 || c8 || c12)
        {
            for (int p : { P::pLeftRight, P::pBackFront, P::pRandomPosition })
                refreshSliderAndLabel (p);
            // Half the random amount lies on each side of the position: 0.5 with a random amount
            // of 0.4 gives r = 0.2 and a range from 0.3 to 0.7.
            const float r = val (P::pRandomPosition) * 0.5f;
            setSecondary (P::pLeftRight, val (P::pLeftRight) - r, val (P::pLeftRight) + r);
            setSecondary (P::pBackFront, val (P::pBackFront) - r, val (P::pBackFront) + r);
        }
    }
    {
        const bool c18 = changed (P::pPitch), c19 = changed (P::pRandomPitch);
        if (c18 || c19)
        {
            refreshSliderAndLabel (P::pPitch);
            refreshSliderAndLabel (P::pRandomPitch);
            const float r = val (P::pRandomPitch) * 0.5f;
            setSecondary (P::pPitch, val (P::pPitch) - r, val (P::pPitch) + r);
        }
    }
    {
        const bool c13 = changed (P::pDuration), c14 = changed (P::pRandomDuration);
        if (c13 || c14)
        {
            refreshSliderAndLabel (P::pDuration);
            refreshSync (P::pDuration);
            refreshSliderAndLabel (P::pRandomDuration);
            const float d = val (P::pDuration);
            // Randomness only shortens, so the set value is the upper end. The lower end is scaled
            // in duration units and then converted back to the slider's scale: a duration of 200
            // with a random amount of 0.25 gives 0.75 * 200, a range from 150 to 200.
            setSecondary (P::pDuration, DurationToFloat ((1.0f - val (P::pRandomDuration)) * FloatToDuration (d)), d);
        }
    }
    {
        const bool c15 = changed (P::pDelay), c16 = changed (P::pRandomDelay);
        if (c15 || c16)
        {
            refreshSliderAndLabel (P::pDelay);
            refreshSync (P::pDelay);
            refreshSliderAndLabel (P::pRandomDelay);
            const float d = val (P::pDelay);
            // Same rule as for duration: a delay of 40 with a random amount of 0.5 is drawn from
            // 20 to 40.
            setSecondary (P::pDelay, DelayToFloat ((1.0f - val (P::pRandomDelay)) * FloatToDelay (d)), d);
        }
    }
    // Every other row on its own; the groups' flags are read already.
    for (const auto& row : NuvoletPanelRows::kRows)
        if (changed (row.parameter))
        {
            refreshSliderAndLabel (row.parameter);
            // The label is not tested for null here, so each entry of kRows needs one.
            if (labels[(size_t) row.parameter]->syncAble)
                refreshSync (row.parameter);
        }

    // Agitation controls of the selected generator.
    {
        // One pair of knobs serves whichever generator is selected, so the parameters behind them
        // are looked up afresh on each refresh.
        const int ampl = depthParameter(), speed = speedParameter();
        auto showAmpl = [&]
        {
            amplKnob->setValue (val (ampl), juce::dontSendNotification);
            PanelRefresh::showText (*amplLabel, fx, ampl);
        };
        auto showSpeed = [&]
        {
            speedKnob->setValue (val (speed), juce::dontSendNotification);
            PanelRefresh::showText (*speedLabel, fx, speed);
            PanelRefresh::showSyncMode (*speedLabel, fx, speed);
        };
        // A change of generator puts other parameters behind the knobs, so both are shown even if
        // no value has changed.
        if (fx.isAgitationControlsChanged())
        {
            agitationPopup->setValue ((float) fx.getSelectedAgitation(), true);
            showAmpl();
            showSpeed();
        }
        if (changed (ampl))
            showAmpl();
        if (changed (speed))
            showSpeed();
    }

    if (changed (P::pAgitation))
        agitationButton->setToggleState (val (P::pAgitation) > 0.5f, juce::dontSendNotification);
    // Any non-zero value counts as on here, while agitation and hold need more than 0.5: a value
    // of 0.25 would switch on this button but not those.
    if (changed (P::pLoadSpeed))
        loadSpeedButton->setToggleState (val (P::pLoadSpeed) != 0.0f, juce::dontSendNotification);
    if (changed (P::pHold))
        holdButton->setToggleState (val (P::pHold) > 0.5f, juce::dontSendNotification);

    NuvoletRows::kTable.forEachAssignment (
        [&] (int p)
        {
            // The button is tested first, so the flag of a parameter without one is not cleared
            // here.
            if (agitButtons[(size_t) p] != nullptr && changed (p))
                agitButtons[(size_t) p]->setValue (val (p));
        });

    // The output pop-up names the layout that plays, not one the outputs refused.
    if (changed (P::pSpeakersLayout))
        popups[P::pSpeakersLayout]->setValue (fx.playingOutputLayout(), false);
    for (int p : { P::pSourcesLayout, P::pPitchMode, P::pRandomPitchMode })
        if (changed (p))
            popups[(size_t) p]->setValue (val (p), false);

    if (changed (P::pPreset))
    {
        presetStrip->setText (val (P::pPreset), true);
        int states[MyJucePresets::numCells] {};
        fx.getPresetStates (states);
        presetStrip->setStates (states);
    }

    presetStrip->SetValue (fx.getAlfa());
    for (int i = 0; i < MyJuceSuperPreset::numSlots; ++i)
        superPreset->SetState (i, fx.getSuperState (i));

    if (fx.getTotalNumOutputChannels() != lastOutputCount)
    {
        // Remembering the new count keeps the menus from being refilled on each refresh.
        lastOutputCount = fx.getTotalNumOutputChannels();
        initPopup();
    }
    if (fx.getTotalNumInputChannels() != lastInputCount)
    {
        lastInputCount = fx.getTotalNumInputChannels();
        initPopup();
    }

    PanelRefresh::showHistory (*undoButton, *redoButton, fx);

    if (midiPanel->isVisible())
        midiPanel->updateParametersFromFilter();

    newVersionLink->setVisible (fx.newVersionText.isNotEmpty());
    if (fx.newVersionText.isNotEmpty())
        newVersionLink->setButtonText (fx.newVersionText);

    if (fx.getHighlightOSC())
        identifyOSC();
}

void NuvoletComponent::identifyOSC()
{
    oscButton->SetControlHighliteInfo (true, 0);
    // Cleared at once, so that the next refresh does not start the highlight again.
    nuvolet().setHighlightOSC (false);
    // The panel may be deleted within the two seconds; the weak reference then yields null and the
    // callback does nothing.
    juce::WeakReference<NuvoletComponent> self (this);
    juce::Timer::callAfterDelay (2000,
                                 [self]
                                 {
                                     if (auto* panel = self.get())
                                         panel->oscButton->SetControlHighliteInfo (false, 0);
                                 });
}

void NuvoletComponent::updateNuvoletView()
{
    auto& fx = nuvolet();
    spaceView->setCurrentPosition (fx.getIndexedParameter (P::pLeftRight), fx.getIndexedParameter (P::pBackFront));
    spaceView->update (true, true);
}

void NuvoletComponent::setSpeakersManager (SpeakersManager* m)
{
    spaceView->setSpeakersManager (m);
}

void NuvoletComponent::setGrainManager (GrainManager* m)
{
    spaceView->setGrainManager (m);
}

// The first branch that matches decides which control lights up, so the order matters. An
// amplitude parameter of any generator lights the one shared amplitude label, and a speed
// parameter the shared speed label, whether or not that generator is selected. The result is 0
// even when nothing was found to light.
int NuvoletComponent::SetControlHighliteInfo (long p, short on, short colour)
{
    // Tested before p serves as an index; kNumParameters itself is already out of range.
    if (p < 0 || p >= kNumParameters)
        return 0;
    const bool lit = on != 0;
    if (p == P::pPreset)
        presetStrip->SetControlHighliteInfo (lit, colour);
    else if (p == P::pSuperSlider)
        sliders[P::pSuperSlider]->SetControlHighliteInfo (lit, colour);
    else if (p == P::pLoadSpeed)
        loadSpeedButton->SetControlHighliteInfo (lit, colour);
    else if (p == P::pHold)
        holdButton->SetControlHighliteInfo (lit, colour);
    else if (p == P::pAgitation)
        agitationButton->SetControlHighliteInfo (lit, colour);
    else if (popups[(size_t) p] != nullptr)
        popups[(size_t) p]->SetControlHighliteInfo (lit, colour);
    else if (nuvolet().getParameterTable().amplitudeGenerator ((int) p) >= 0)
        amplLabel->SetControlHighliteInfo (lit, colour);
    else if (nuvolet().getParameterTable().speedGenerator ((int) p) >= 0)
        speedLabel->SetControlHighliteInfo (lit, colour);
    else if (agitButtons[(size_t) p] != nullptr)
        agitButtons[(size_t) p]->SetControlHighliteInfo (lit, colour);
    else if (sliders[(size_t) p] != nullptr)
    {
        // A parameter that reaches this branch must have a label beside its slider, as only the
        // slider is tested.
        sliders[(size_t) p]->SetControlHighliteInfo (lit, colour);
        labels[(size_t) p]->SetControlHighliteInfo (lit, colour);
    }
    return 0;
}
} // namespace olv
