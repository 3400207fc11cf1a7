/*
 * Plays mouse clicks, drags and action messages into the panel's controls and checks what comes
 * out at the effect and at the host. The fixture's log records gesture begins, sets and ends in
 * order; taking it also empties it, so each check sees the events since the last one. Many
 * controls post their changes, and a test has to deliver those, with dispatchPendingMessages or by
 * pumping the loop, before it reads the result. Controls are often reached by their child index,
 * so these numbers depend on the order in which the panel adds its children. After a change made
 * on the effect directly, refresh() brings the controls up to date.
 */
#include "tests/nuvolet/editor/NuvoletEditorFixture.h"
#include "framework/ValueConverters.h"
#include "tests/support/SyntheticMouse.h"
#include "widgets/KitPalette.h"
#include "widgets/MidiBindComponent.h"
#include "widgets/OSCConfigComponent.h"

#include <cstring>

namespace olv
{
using P = Nuvolet;
using Events = std::vector<std::string>;

class NuvoletPanelEventsTest : public NuvoletEditorTest
{
};

namespace
{
// Only the gesture brackets, in order.
Events brackets (const Events& events)
{
    // Asking rfind for a match at position 0 alone makes it a test of the prefix. The sets are
    // left out, since their number depends on how messages are merged.
    Events out;
    for (const auto& e : events)
        if (e.rfind ("begin", 0) == 0 || e.rfind ("end", 0) == 0)
            out.push_back (e);
    return out;
}
} // namespace

TEST_F (NuvoletPanelEventsTest, ASliderDragIsOneGestureEndingAtThePointer)
{
    auto& slider = *panel().getSlider (P::pMix);
    auto image = slider.createComponentSnapshot (slider.getLocalBounds()); // the track is read at paint time
    SyntheticMouse::press (slider, 20.0f, 7.0f);
    SyntheticMouse::drag (slider, 60.0f, 7.0f);
    SyntheticMouse::drag (slider, 83.0f, 7.0f);
    SyntheticMouse::release (slider, 83.0f, 7.0f);
    const auto events = log.take();
    EXPECT_EQ (brackets (events), (Events { "begin 4", "end 4" }));
    // The track spans 166 pixels, so the pointer at 83 stands for one half. The tolerance covers
    // the rounding to pixels.
    EXPECT_NEAR (effect().getIndexedParameter (P::pMix), 83.0f / 166.0f, 0.02f);
}

TEST_F (NuvoletPanelEventsTest, AValueLabelPressTwoStepsAndReleaseBracketTwoSteps)
{
    effect().setParameterNotifyingHost (P::pSpread, 0.5f);
    log.take();
    auto& label = *panel().getValueLabel (P::pSpread);
    // Delivers the label's posted changes after each mouse event, as a slow hand would let the
    // loop do.
    auto flush = [&label] { label.dispatchPendingMessages(); };
    SyntheticMouse::press (label, 20.0f, 7.0f);
    flush();
    // Up is a smaller y: the two drags go from 7 to 1 and on to -5, 6 pixels and one step each
    // time.
    SyntheticMouse::drag (label, 20.0f, 1.0f);
    flush();
    SyntheticMouse::drag (label, 20.0f, -5.0f);
    flush();
    SyntheticMouse::release (label, 20.0f, -5.0f);
    flush();
    // The host hears the value the gesture left before its end.
    EXPECT_EQ (log.take(), (Events { "begin 9", "set 9 0.5200", "end 9" }));
    // Two small percent steps up from 50 %.
    char text[kDisplayTextSize] {};
    std::strncpy (text, effect().getIndexedParameterTextFromValue (P::pSpread, 0.5f, 64).toRawUTF8(),
                  sizeof (text) - 1);
    // False asks for the small step of one percent: 50 goes to 51, then to 52, the 0.5200 the host
    // heard.
    IncPerCent (text, false);
    IncPerCent (text, false);
    float expected = 0.0f;
    PerCentStrToFloat (text, &expected);
    EXPECT_GT (expected, 0.5f);
    EXPECT_FLOAT_EQ (effect().getIndexedParameter (P::pSpread), expected);
}

TEST_F (NuvoletPanelEventsTest, AQuickClickOrDragOnAValueLabelIsOneGestureAndAClickRecordsNoUndoStep)
{
    auto& label = *panel().getValueLabel (P::pSpread);
    struct Case
    {
        const char* name;
        std::vector<float> dragYs;
        bool changes;
    };
    // An empty list of drags makes the press and release a plain click. The other case repeats the
    // two drags of the test above, without a pause between them.
    const Case cases[] = { { "a quick click", {}, false }, { "a quick drag of two steps", { 1.0f, -5.0f }, true } };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        effect().setParameterNotifyingHost (P::pSpread, 0.5f);
        log.take();
        // Counted after the value is set back to 0.5, so that this change is not taken for one of
        // the gesture's.
        const auto records = effect().getUndoHistory().getRecords().size();
        // Every event before the message loop turns, as a quick hand gives them.
        SyntheticMouse::press (label, 20.0f, 7.0f);
        for (float y : c.dragYs)
            SyntheticMouse::drag (label, 20.0f, y);
        SyntheticMouse::release (label, 20.0f, c.dragYs.empty() ? 7.0f : c.dragYs.back());
        // Press, steps and release are still pending together here. One delivery has to keep the
        // begin and the end apart and in order, even when nothing lies between them.
        label.dispatchPendingMessages();
        EXPECT_EQ (brackets (log.take()), (Events { "begin 9", "end 9" }));
        EXPECT_EQ (effect().getIndexedParameter (P::pSpread) > 0.5f, c.changes);
        // The drag adds one record for each of its two steps; the click adds none, though it has
        // its brackets too.
        EXPECT_EQ (effect().getUndoHistory().getRecords().size(), records + (c.changes ? 2u : 0u));
    }
}

TEST_F (NuvoletPanelEventsTest, TogglesAndAgitationButtonsSetTheirParameterInOneGesture)
{
    struct Case
    {
        int child, parameter;
        float value;
    };
    // Child index, the parameter it drives, and the value one click should give it.
    const Case cases[] = { { 10, P::pLoadSpeed, 1.0f }, { 15, P::pAgitation, 1.0f }, { 61, P::pHold, 1.0f } };
    for (const auto& c : cases)
    {
        SyntheticMouse::click (child (c.child), 5.0f, 5.0f);
        const auto events = log.take();
        EXPECT_EQ (brackets (events),
                   (Events { "begin " + std::to_string (c.parameter), "end " + std::to_string (c.parameter) }));
        EXPECT_FLOAT_EQ (effect().getIndexedParameter (c.parameter), c.value) << c.parameter;
    }
    auto& agit = *panel().getAgitationButton (P::pMixAgit);
    SyntheticMouse::click (agit, 3.0f, 5.0f);
    EXPECT_EQ (brackets (log.take()), (Events { "begin 34", "end 34" }));
    // The expected value is read from the button after the click, so the test asks that both agree
    // and not for a given number.
    EXPECT_FLOAT_EQ (effect().getIndexedParameter (P::pMixAgit), agit.getAgitationID());
}

TEST_F (NuvoletPanelEventsTest, APopupChoiceSetsItsParameterInOneGesture)
{
    auto& pitchMode = child (92);
    SyntheticMouse::click (pitchMode, 5.0f, 5.0f);
    ASSERT_TRUE (dialogs.answerMenu (2));
    // The choice is announced by a change message. The child is known here as a plain component,
    // and a cast to a reference throws if it is no broadcaster, where a pointer would be null.
    dynamic_cast<juce::ChangeBroadcaster&> (pitchMode).dispatchPendingMessages();
    const auto events = log.take();
    EXPECT_EQ (brackets (events), (Events { "begin 23", "end 23" }));
    EXPECT_FLOAT_EQ (effect().getIndexedParameter (P::pPitchMode), 1.0f);
}

TEST_F (NuvoletPanelEventsTest, APlainClickOnPresetCellFifteenSetsThePresetToOne)
{
    auto& strip = dynamic_cast<MyJucePresets&> (child (7));
    // Cells count from 0, so 15 is the last of sixteen and stands for 15/15 = 1.
    const auto cell = strip.getCellBounds (15).getCentre();
    SyntheticMouse::click (strip, cell.x, cell.y);
    strip.dispatchPendingMessages();
    const auto events = log.take();
    EXPECT_EQ (brackets (events), (Events { "begin 0", "end 0" }));
    EXPECT_FLOAT_EQ (effect().getIndexedParameter (P::pPreset), 1.0f);
}

TEST_F (NuvoletPanelEventsTest, TheSpaceViewBracketsItsPositionsOnSevenAndEight)
{
    auto& view = panel().getSpaceView();
    SyntheticMouse::press (view, 117.25f, 79.0f); // (0.25, 0.75)
    // The middle of the view: 234.5 / 469 and 1 - 158 / 316 are both 0.5.
    SyntheticMouse::drag (view, 234.5f, 158.0f);
    SyntheticMouse::release (view, 234.5f, 158.0f);
    // The view's action messages are posted; deliver them.
    pumpMessagesUntil ([this] { return log.events.size() >= 4; });
    const auto events = log.take();
    // One drag moves two parameters, so it opens both gestures before it closes either.
    EXPECT_EQ (brackets (events), (Events { "begin 7", "begin 8", "end 7", "end 8" }));
    EXPECT_NEAR (effect().getIndexedParameter (P::pLeftRight), 0.5f, 1.0e-4f);
    EXPECT_NEAR (effect().getIndexedParameter (P::pBackFront), 0.5f, 1.0e-4f);
}

TEST_F (NuvoletPanelEventsTest, OneUndoClickUndoesExactlyOneGesture)
{
    // Two gestures with one change in each, so there are two steps to undo: 0.4 back to 0.2, then
    // 0.2 back to the default.
    for (float v : { 0.2f, 0.4f })
    {
        effect().beginParameterChangeGesture (P::pMix);
        effect().setParameterNotifyingHost (P::pMix, v);
        effect().endParameterChangeGesture (P::pMix);
    }
    // The button follows the history at a refresh, and a disabled button would ignore the click.
    refresh();
    auto& undo = child (108);
    ASSERT_TRUE (undo.isEnabled());
    SyntheticMouse::click (undo, 5.0f, 5.0f);
    EXPECT_FLOAT_EQ (effect().getIndexedParameter (P::pMix), 0.2f);
    refresh();
    SyntheticMouse::click (undo, 5.0f, 5.0f);
    // The first gesture started from the default, so the second undo has to end there.
    EXPECT_NEAR (effect().getIndexedParameter (P::pMix), effect().getIndexedDefaultValue (P::pMix), 1.0e-4f);
}

TEST_F (NuvoletPanelEventsTest, ActionMessagesParseEveryFieldOrAreIgnored)
{
    const float before = effect().getIndexedParameter (P::pLeftRightAgit);
    // In turn: an index past the end, a missing value, a number with a letter behind it, a
    // negative index, a missing coordinate and one that is no number. A message is refused whole:
    // the valid 0.3 in the last one is not used either.
    for (const char* bad : { "ChangeAgitation 99 0.5", "ChangeAgitation 40", "ChangeAgitation 4x 0.5",
                             "ChangeAgitation -1 0.5", "NuvoletSpace 0.3", "NuvoletSpace x 0.3" })
        panel().actionListenerCallback (bad);
    EXPECT_TRUE (log.take().empty());
    EXPECT_FLOAT_EQ (effect().getIndexedParameter (P::pLeftRightAgit), before);

    panel().actionListenerCallback ("ChangeAgitation 40 0.5");
    EXPECT_FLOAT_EQ (effect().getIndexedParameter (P::pLeftRightAgit), 0.5f);

    panel().actionListenerCallback ("NuvoletSpace 0.250000 0.750000");
    EXPECT_FLOAT_EQ (effect().getIndexedParameter (P::pLeftRight), 0.25f);
    EXPECT_FLOAT_EQ (effect().getIndexedParameter (P::pBackFront), 0.75f);
    // The last parameter set becomes the current one: 8 comes after 7.
    EXPECT_EQ (effect().getCurrentParameter(), P::pBackFront);
    // These messages carry no parameter. They bracket both position parameters, and at the end the
    // host is told the value of each just before its gesture closes.
    panel().actionListenerCallback ("beginChange");
    panel().actionListenerCallback ("endChange");
    EXPECT_EQ (log.take(), (Events { "begin 7", "begin 8", "set 7 0.2500", "end 7", "set 8 0.7500", "end 8" }));
}

TEST_F (NuvoletPanelEventsTest, SaveActsOncePerClickAtThePress)
{
    SyntheticMouse::click (child (12), 5.0f, 5.0f);
    // The scripted dialogs count the request, so no real file window opens and no answer is
    // needed.
    EXPECT_EQ (dialogs.count (ScriptedDialogs::Kind::SaveFile), 1);
    SyntheticMouse::click (child (13), 5.0f, 5.0f);
    EXPECT_EQ (dialogs.count (ScriptedDialogs::Kind::OpenFile), 1);
}

TEST_F (NuvoletPanelEventsTest, MidiOpensMidiLearnAndItsPopupClickTheOSCSettings)
{
    auto& midi = child (105);
    auto& learn = panel().getMidiPanel();
    auto& osc = panel().getOSCPanel();
    // The right button opens the OSC settings, a plain click opens MIDI learn.
    SyntheticMouse::click (midi, 5.0f, 5.0f, SyntheticMouse::rightButton);
    EXPECT_TRUE (osc.isVisible());
    EXPECT_FALSE (learn.isVisible());
    // The panel sits on the bottom edge of the editor: 548 + 52 = 600, the opening height.
    EXPECT_EQ (osc.getBounds(), juce::Rectangle<int> (151, 548, 274, 52));

    SyntheticMouse::click (midi, 5.0f, 5.0f);
    EXPECT_FALSE (osc.isVisible());
    EXPECT_TRUE (learn.isVisible());
    EXPECT_TRUE (effect().isMidiBind());
    // A second press shows it again; it does not toggle.
    SyntheticMouse::click (midi, 5.0f, 5.0f);
    EXPECT_TRUE (learn.isVisible());
    EXPECT_TRUE (effect().isMidiBind());
    // Closing the panel also ends learn mode in the effect, which would otherwise go on binding
    // with nothing on screen.
    learn.close();
    EXPECT_FALSE (effect().isMidiBind());
}

TEST_F (NuvoletPanelEventsTest, MidiLearnAndTheOSCSettingsNeverShowTogether)
{
    auto& midi = child (105);
    auto& learn = panel().getMidiPanel();
    auto& osc = panel().getOSCPanel();
    SyntheticMouse::click (midi, 5.0f, 5.0f);
    ASSERT_TRUE (learn.isVisible());
    ASSERT_TRUE (effect().isMidiBind());

    // The OSC settings take the rectangle over and learn mode ends, as its Close would.
    SyntheticMouse::click (midi, 5.0f, 5.0f, SyntheticMouse::rightButton);
    EXPECT_TRUE (osc.isVisible());
    EXPECT_FALSE (learn.isVisible());
    EXPECT_FALSE (effect().isMidiBind());

    SyntheticMouse::click (midi, 5.0f, 5.0f);
    EXPECT_TRUE (learn.isVisible());
    EXPECT_FALSE (osc.isVisible());
    EXPECT_TRUE (effect().isMidiBind());
}

TEST_F (NuvoletPanelEventsTest, AShiftClickTogglesTempoSyncOnEverySyncableLabelAndItIsDrawnSo)
{
    struct Case
    {
        int child, parameter;
    };
    // Interpolation time, agitation speed of the selected generator, Duration, Delay.
    const Case cases[] = { { 9, P::pInterpolationSpeed }, { 18, 29 }, { 41, P::pDuration }, { 45, P::pDelay } };
    for (const auto& c : cases)
    {
        auto& label = dynamic_cast<MyJuceLabel&> (child (c.child));
        // Each row has to start unsynced, or the first click would switch sync off.
        ASSERT_FALSE (effect().GetSyncMode (c.parameter)) << c.parameter;
        SyntheticMouse::click (label, 10.0f, 7.0f, SyntheticMouse::shift);
        // The label posts its click, so the effect hears of it only once this is delivered.
        label.dispatchPendingMessages();
        EXPECT_TRUE (effect().GetSyncMode (c.parameter)) << c.parameter;
        // A plain press and release: no gesture reaches the host.
        EXPECT_TRUE (brackets (log.take()).empty()) << c.parameter;

        refresh();
        (void) label.createComponentSnapshot (label.getLocalBounds());
        // Read after the refresh and a forced paint, since the label may take its colour as late
        // as when it is drawn.
        EXPECT_EQ (label.findColour (juce::Label::textColourId), KitPalette::synchroColour) << c.parameter;

        // A second shift click switches sync off again, which shows a toggle and leaves the effect
        // as the row found it.
        SyntheticMouse::click (label, 10.0f, 7.0f, SyntheticMouse::shift);
        label.dispatchPendingMessages();
        EXPECT_FALSE (effect().GetSyncMode (c.parameter)) << c.parameter;
    }
    // The shift of the last click is cleared, so that it cannot change what a later test's steps
    // or clicks do.
    SyntheticMouse::setLiveModifiers (SyntheticMouse::none);
}

TEST_F (NuvoletPanelEventsTest, AReopenedEditorNamesTheSelectedGeneratorAndEditsIt)
{
    // Parameters 27 and 31 are the amplitude and speed of the third generator: the speeds start at
    // 29, and 29 + 2 = 31. Two different values show that neither knob reads the other's
    // parameter.
    effect().setParameterNotifyingHost (27, 0.3f);
    effect().setParameterNotifyingHost (31, 0.7f);
    auto& selector = dynamic_cast<MyJucePopup&> (child (83));
    SyntheticMouse::click (selector, 10.0f, 7.0f);
    ASSERT_TRUE (dialogs.answerMenuItem ("Agitation 3"));
    selector.dispatchPendingMessages();
    refresh();
    // The selection counts from 0 while the menu's names count from 1.
    ASSERT_EQ (effect().getSelectedAgitation(), 2);
    ASSERT_EQ (selector.getCurrentText(), "Agitation 3");

    // The selection is kept by the effect, so it outlives the editor that made it.
    editor.reset();
    open();
    // The old selector died with its editor, so the child has to be looked up again.
    auto& reopened = dynamic_cast<MyJucePopup&> (child (83));
    EXPECT_EQ (reopened.getCurrentText(), "Agitation 3");
    EXPECT_FLOAT_EQ ((float) panel().getAmplitudeKnob().getValue(), 0.3f);
    EXPECT_FLOAT_EQ ((float) panel().getSpeedKnob().getValue(), 0.7f);
    // The label is compared with the text of parameter 27, which shows that it follows the
    // selected generator as the knobs do.
    EXPECT_EQ (panel().getAmplitudeLabel().getText(), effect().getIndexedParameterText (27));
}

TEST_F (NuvoletPanelEventsTest, TheAboutButtonOpensABoxThatGoesWithTheEditor)
{
    SyntheticMouse::click (child (20), 10.0f, 10.0f);
    // A safe pointer turns null when its component is deleted, so it can still be asked once the
    // editor is gone.
    juce::Component::SafePointer<AboutComponent> box (panel().getAboutBox());
    ASSERT_NE (box.getComponent(), nullptr);
    EXPECT_TRUE (box->isVisible());
    editor.reset();
    EXPECT_EQ (box.getComponent(), nullptr);
}
} // namespace olv
