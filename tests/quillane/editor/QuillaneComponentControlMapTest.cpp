/*
 * Checks that the panel's controls reach the right parameters with the right begin and end
 * gestures, and that highlights, host indexes and enabled states follow. One table of rows names
 * each child with the parameter it writes, the index that lights it and the index reported to the
 * host, and the larger tests walk that table. A test opens the editor first, then acts on a
 * control, and calls tick where the panel has to catch up with the effect. The host records
 * events, so tests empty it with take before the action they want to look at.
 */
#include "tests/support/PanelChecks.h"
#include "tests/quillane/editor/QuillaneEditorFixture.h"
#include "tests/support/RepaintCounter.h"
#include "tests/support/SyntheticMouse.h"

#include "quillane/effect/QuillaneParameterTable.h"

#include <algorithm>

namespace olv
{
using P = QuillaneStereo::Param;
using Q = QuillaneComponent;

using namespace PanelChecks;

// Adds the table of controls and two helpers, one that plays a label's step codes and one that
// picks a generator.
class QuillaneControlMapTest : public QuillaneEditorTest
{
protected:
    // The kind decides how the main test works a child and which events it expects. Children
    // marked other are checked for their host index only.
    enum Kind
    {
        kitSlider,
        knob,
        valueLabel,
        interpolationLabel, // steps without gestures
        toggle,
        momentary,
        selector,
        menu,
        other
    };
    struct Row
    {
        const char* what;
        // Not owned: it points into the open panel, so rows must not be kept beyond the editor.
        juce::Component* child;
        Kind kind;
        int parameter; // value change, drag, step and text edit; -1: none
        int highlight; // an index that lights it; -1: none
        // What getControlParameterIndex must return for the child; -1: none. It can be set where
        // parameter is -1, as for the display.
        int hostIndex;
    };

    // Generator 4 ("Agitation 4") selected: the depth controls stand for 32, the speed ones for 35.
    std::vector<Row> rows()
    {
        auto& p = panel();
        std::vector<Row> r;
        for (const auto& row : Q::valueRows())
        {
            const int index = row.parameter;
            // A value row without a slider is skipped here. Its label, if it has one, is added by
            // the second loop.
            if (auto* slider = p.sliderOf (index))
                r.push_back ({ "value slider", slider, kitSlider, index, index, index });
        }
        for (const auto& row : Q::valueRows())
        {
            const int index = row.parameter;
            if (auto* label = p.labelOf (index))
            {
                // This label writes its parameter like the others, but it sends no gestures,
                // lights for no index and reports none to the host.
                if (index == P::pInterSpeed)
                    r.push_back ({ "interpolation label", label, interpolationLabel, index, -1, -1 });
                else
                    r.push_back ({ "value label", label, valueLabel, index, index, index });
            }
        }
        // The index that lights this label is fixed at generator 2's depth, 30, even while the
        // label reads and writes 32 for generator 4. The speed label below is likewise lit by
        // generator 1's index.
        r.push_back ({ "depth label", &p.getDepthLabel(), valueLabel, P::pAgitAmpl4, P::pAgitAmpl2, P::pAgitAmpl4 });
        r.push_back (
            { "speed label", &p.getAgitSpeedLabel(), valueLabel, P::pAgitSpeed4, P::pAgitSpeed1, P::pAgitSpeed4 });
        // The display stands for two parameters and the preset strip for several actions, so both
        // are listed as other and have their own tests further down.
        const std::vector<Row> named = {
            { "depth knob", &p.getDepthKnob(), knob, P::pAgitAmpl4, -1, P::pAgitAmpl4 },
            { "speed knob", &p.getSpeedKnob(), knob, P::pAgitSpeed4, -1, P::pAgitSpeed4 },
            { "display", &p.getDisplay(), other, -1, -1, P::pFreqShift },
            { "run", &p.getRunButton(), toggle, P::pQuillane, P::pQuillane, P::pQuillane },
            { "freeze", &p.getFreezeButton(), toggle, P::pFreeze, P::pFreeze, P::pFreeze },
            { "sample", &p.getSampleButton(), momentary, P::pSample, P::pSample, P::pSample },
            { "silence", &p.getSilenceButton(), momentary, P::pSilence, P::pSilence, P::pSilence },
            { "scale lock", &p.getScaleLockButton(), toggle, P::pLockScale, P::pLockScale, P::pLockScale },
            { "shift lock", &p.getShiftLockButton(), toggle, P::pLockShift, P::pLockShift, P::pLockShift },
            { "music scale", &p.getMusicScaleButton(), toggle, P::pMusicScale, P::pMusicScale, P::pMusicScale },
            { "agitation on/off", &p.getAgitationButton(), toggle, P::pAgitation, P::pAgitation, P::pAgitation },
            { "speed memory", &p.getSpeedMemoryButton(), toggle, P::pLoadSpeed, -1, -1 },
            { "bands menu", &p.getBandsMenu(), menu, P::pBands, P::pBands, P::pBands },
            { "mode menu", &p.getModeMenu(), menu, P::pMode, P::pMode, P::pMode },
            { "generator menu", &p.getGeneratorMenu(), other, -1, -1, -1 },
            { "preset strip", &p.getPresets(), other, -1, P::pPreset, P::pPreset },
            { "super preset", &p.getSuperPreset(), other, -1, -1, -1 },
            { "level meter", &p.getLevelMeter(), other, -1, -1, -1 },
            { "load meter", &p.getLoadMeter(), other, -1, -1, -1 },
            { "caption", &p.getCaption (3), other, -1, -1, -1 },
            { "frame", &p.getFrame (2), other, -1, -1, -1 },
            { "logo", &p.getLogoButton(), other, -1, -1, -1 },
            { "documentation", &p.getDocumentationButton(), other, -1, -1, -1 },
            { "Save", &p.getSaveButton(), other, -1, -1, -1 },
            { "Load", &p.getLoadButton(), other, -1, -1, -1 },
            { "Midi", &p.getMidiButton(), other, -1, -1, -1 },
            { "OSC", &p.getOscButton(), other, -1, -1, -1 },
            { "undo", &p.getUndoButton(), other, -1, -1, -1 },
            { "redo", &p.getRedoButton(), other, -1, -1, -1 },
            { "MIDI learn panel", &p.getMidiPanel(), other, -1, -1, -1 },
            { "OSC settings panel", &p.getOscPanel(), other, -1, -1, -1 },
        };
        r.insert (r.end(), named.begin(), named.end());
        // Adds one selector for each assignment in the parameter table, so a new assignment is
        // covered without a change here.
        kQuillaneTable.forEachAssignment (
            [&r, &p] (int a) {
                r.push_back ({ "selector", p.selectorOf (a), selector, a, a, a });
            });
        return r;
    }

    void sendCode (MyJuceLabel& label, float code)
    {
        // Change messages are asynchronous and pending ones are merged into one. Dispatching after
        // each code makes the panel see begin, step and end separately and in order.
        label.stepCode = code;
        label.sendChangeMessage();
        label.dispatchPendingMessages();
    }

    void selectGenerator (int g)
    {
        // Counts from 0, so 3 picks generator 4. The listener is called directly, and the tick
        // then lets the depth and speed controls take up the new generator's parameters.
        panel().getGeneratorMenu().setValue ((float) g, true);
        panel().changeListenerCallback (&panel().getGeneratorMenu());
        tick();
    }
};

TEST_F (QuillaneControlMapTest, EveryChildReachesItsParameterWithItsGestures)
{
    openEditor();
    selectGenerator (3);
    // The glide runs (the freeze button is enabled) and the threshold is in use.
    effect->setParameterNotifyingHost (P::pMode, 1.0f);
    // The table is built once, after generator 4 was chosen, so its depth and speed rows match
    // what the controls stand for during the loop.
    for (const auto& row : rows())
    {
        SCOPED_TRACE (row.what + std::string (" ") + std::to_string (row.parameter));
        const int p = row.parameter;
        // Repeated for each row because the run button's own row may switch the glide off, which
        // would disable the freeze button for its turn.
        effect->setParameterNotifyingHost (P::pQuillane, 1.0f);
        tick();
        // Another parameter becomes the current one, unchanged.
        const int otherIndex = p == P::pGain ? P::pMix : P::pGain;
        effect->setParameterNotifyingHost (otherIndex, effect->getIndexedParameter (otherIndex));
        host.take();
        // Value events are filtered out before comparing, since their number is not fixed. Only
        // one begin and one end may remain.
        const auto bracketed = std::vector<std::string> { ev ("begin", p), ev ("end", p) };
        switch (row.kind)
        {
            case kitSlider:
            {
                // A cast to a reference throws when the child has another type, so a wrong row in
                // the table fails here instead of being skipped.
                auto& s = dynamic_cast<MyJuceSlider&> (*row.child);
                s.sendDragStart();
                // Going to the other side of 0.5 makes sure the value really changes, wherever it
                // stood.
                s.setValue (s.getValue() > 0.5 ? 0.25 : 0.75, true, true);
                s.sendDragEnd();
                EXPECT_EQ (effect->getCurrentParameter(), p);
                EXPECT_NEAR (effect->getIndexedParameter (p), s.getValue(), 0.02);
                EXPECT_EQ (withoutSets (host.takeOf (p)), bracketed);
                break;
            }
            case knob:
            {
                auto& s = dynamic_cast<juce::Slider&> (*row.child);
                SyntheticMouse::press (s, 17.0f, 17.0f);
                // The value is set while the mouse is held, so the change falls between the begin
                // of the press and the end of the release.
                s.setValue (s.getValue() > 0.5 ? 0.25 : 0.75, juce::sendNotificationSync);
                SyntheticMouse::release (s, 17.0f, 17.0f);
                EXPECT_EQ (effect->getCurrentParameter(), p);
                EXPECT_NEAR (effect->getIndexedParameter (p), s.getValue(), 0.02);
                EXPECT_EQ (withoutSets (host.takeOf (p)), bracketed);
                break;
            }
            case valueLabel:
            case interpolationLabel:
            {
                auto& l = dynamic_cast<MyJuceLabel&> (*row.child);
                // From the middle there is room for a step up. At 1 the step could not raise the
                // value and the check would fail.
                effect->setParameterNotifyingHost (p, 0.5f);
                const float before = effect->getIndexedParameter (p);
                // The line that set p made it the current parameter, so another one has to take
                // over again before the steps.
                effect->setParameterNotifyingHost (otherIndex, effect->getIndexedParameter (otherIndex));
                host.take();
                sendCode (l, MyJuceLabel::beginGesture);
                sendCode (l, MyJuceLabel::stepUp);
                sendCode (l, MyJuceLabel::endGesture);
                EXPECT_EQ (effect->getCurrentParameter(), p) << "stepped";
                EXPECT_GT (effect->getIndexedParameter (p), before) << "stepped";
                EXPECT_EQ (withoutSets (host.takeOf (p)),
                           row.kind == valueLabel ? bracketed : std::vector<std::string> {});
                // A typed text reaches the same parameter.
                effect->setParameterNotifyingHost (otherIndex, effect->getIndexedParameter (otherIndex));
                // Calls the base class's setText by name, so any version in MyJuceLabel is passed
                // over. The synchronous notification reaches the listeners before the next line.
                l.juce::Label::setText ("1", juce::sendNotificationSync);
                EXPECT_EQ (effect->getCurrentParameter(), p) << "typed";
                break;
            }
            case toggle:
            case selector:
            {
                auto& b = dynamic_cast<juce::Button&> (*row.child);
                SyntheticMouse::click (b, 2.0f, 2.0f);
                EXPECT_EQ (effect->getCurrentParameter(), p);
                EXPECT_EQ (withoutSets (host.takeOf (p)), bracketed);
                if (row.kind == selector)
                {
                    // A selector does not hold on or off: a click stores the button's own
                    // agitation ID in the parameter.
                    EXPECT_FLOAT_EQ (effect->getIndexedParameter (p),
                                     dynamic_cast<MySelectAgitButton&> (b).getAgitationID());
                }
                else
                {
                    // The start state is not known, so the parameter is compared with the button
                    // after the click and not with a fixed value.
                    EXPECT_EQ (effect->getIndexedParameter (p) > 0.5f, b.getToggleState());
                }
                break;
            }
            case momentary:
            {
                auto& b = dynamic_cast<juce::Button&> (*row.child);
                // 1 at the press, 0 at the release, inside one gesture.
                SyntheticMouse::press (b, 2.0f, 2.0f);
                EXPECT_EQ (effect->getIndexedParameter (p), 1.0f);
                // Taken while the button is still down: the gesture must be open here and closed
                // only by the release.
                EXPECT_EQ (withoutSets (host.takeOf (p)), std::vector<std::string> { ev ("begin", p) });
                SyntheticMouse::release (b, 2.0f, 2.0f);
                EXPECT_EQ (effect->getIndexedParameter (p), 0.0f);
                EXPECT_EQ (effect->getCurrentParameter(), p);
                EXPECT_EQ (withoutSets (host.takeOf (p)), std::vector<std::string> { ev ("end", p) });
                break;
            }
            case menu:
            {
                auto& m = dynamic_cast<MyJucePopup&> (*row.child);
                // Item 2 or 3, not the current one: the mode stays one that uses the threshold.
                const int pick = m.getIndex() == 2 ? 4 : 3;
                SyntheticMouse::click (m, 5.0f, 5.0f);
                ASSERT_TRUE (dialogs.answerMenu (pick));
                m.dispatchPendingMessages();
                EXPECT_EQ (effect->getCurrentParameter(), p);
                // The items are spread evenly from 0 to 1: item 3 of a menu of five would give 2 /
                // 4 = 0.5.
                EXPECT_FLOAT_EQ (effect->getIndexedParameter (p), (float) (pick - 1) / (float) (m.size() - 1));
                EXPECT_EQ (withoutSets (host.takeOf (p)), bracketed);
                break;
            }
            case other:
                break;
        }
        EXPECT_EQ (editor->getControlParameterIndex (*row.child), row.hostIndex);
    }
}

TEST_F (QuillaneControlMapTest, HighlightLightsTheChildrenOfItsIndexAndRepaintsOnlyThen)
{
    openEditor();
    selectGenerator (3);
    for (const auto& row : rows())
    {
        // Rows without a lighting index cannot be checked this way.
        if (row.highlight < 0)
            continue;
        SCOPED_TRACE (row.what + std::string (" ") + std::to_string (row.highlight));
        EXPECT_EQ (editor->SetControlHighliteInfo (row.highlight, 1, 2), 0);
        EXPECT_TRUE (lit (*row.child));
        // Switched off again before the next row, which shows that the highlight does not stick.
        editor->SetControlHighliteInfo (row.highlight, 0, 2);
        EXPECT_FALSE (lit (*row.child));
    }
    // Index 2 lights its slider only, 14 and 15 their labels only.
    editor->SetControlHighliteInfo (P::pInterSpeed, 1, 0);
    EXPECT_FALSE (lit (panel().getLabel (QuillaneStereo::pInterSpeed)));
    editor->SetControlHighliteInfo (P::pFreqShift, 1, 0);
    EXPECT_FALSE (lit (panel().getDisplay()));

    // The speed memory (3) and indexes that are no parameter light nothing and do not repaint.
    RepaintCounter repaints (panel());
    // The call still returns 0 for these indexes. The counter is not reset in the loop, so a
    // repaint by one of them would fail the later rounds as well.
    for (const int index : { (int) P::pLoadSpeed, -1, 38, 1000 })
    {
        SCOPED_TRACE (index);
        EXPECT_EQ (panel().SetControlHighliteInfo (index, 1, 0), 0);
        EXPECT_FALSE (lit (panel().getSpeedMemoryButton()));
        EXPECT_EQ (repaints.count(), 0);
    }
    // A valid index does repaint, which shows that the zero counts above were not due to a counter
    // that misses repaints.
    panel().SetControlHighliteInfo (P::pGain, 1, 0);
    EXPECT_GT (repaints.count(), 0);
}

// Parameter 19 is the first generator's depth and 30 the second's. With the second chosen, neither
// the knob nor the label may touch 19.
TEST_F (QuillaneControlMapTest, WithTheSecondGeneratorTheDepthControlsStandFor30Only)
{
    openEditor();
    selectGenerator (1);
    auto& knob = panel().getDepthKnob();
    host.take();
    SyntheticMouse::press (knob, 17.0f, 17.0f);
    knob.setValue (knob.getValue() > 0.5 ? 0.2 : 0.8, juce::sendNotificationSync);
    SyntheticMouse::release (knob, 17.0f, 17.0f);
    const auto events = host.take();
    EXPECT_EQ (withoutSets (events), (std::vector<std::string> { "begin 30", "end 30" }));
    // Compares the text after the first space, so "begin 19" gives "19". In an event without a
    // space, npos + 1 wraps to 0 and the whole text is compared.
    EXPECT_TRUE (std::none_of (events.begin(), events.end(),
                               [] (const std::string& e) { return e.substr (e.find (' ') + 1) == "19"; }));
    EXPECT_NEAR (effect->getIndexedParameter (P::pAgitAmpl2), knob.getValue(), 1e-6);

    // Read after the knob was moved, so that the label's steps are judged on their own.
    const float before19 = effect->getIndexedParameter (P::pAgitAmpl1);
    const float before30 = effect->getIndexedParameter (P::pAgitAmpl2);
    auto& label = panel().getDepthLabel();
    sendCode (label, MyJuceLabel::beginGesture);
    sendCode (label, MyJuceLabel::stepUp);
    sendCode (label, MyJuceLabel::endGesture);
    EXPECT_GT (effect->getIndexedParameter (P::pAgitAmpl2), before30);
    EXPECT_EQ (effect->getIndexedParameter (P::pAgitAmpl1), before19);
    EXPECT_EQ (withoutSets (host.take()), (std::vector<std::string> { "begin 30", "end 30" }));
}

TEST_F (QuillaneControlMapTest, ChoosingAgitation3ShowsParameters31And34AtTheNextRefreshSilently)
{
    openEditor();
    // Set while another generator is on show. The values must appear on the knobs only once
    // generator 3 is chosen.
    effect->setParameterNotifyingHost (P::pAgitAmpl3, 0.8f);
    effect->setParameterNotifyingHost (P::pAgitSpeed3, 0.3f);
    tick();
    host.take();

    auto& menu = panel().getGeneratorMenu();
    SyntheticMouse::click (menu, 5.0f, 5.0f);
    ASSERT_TRUE (dialogs.answerMenuItem ("Agitation 3"));
    menu.dispatchPendingMessages();
    // The selection counts from 0, so Agitation 3 is 2. It changes at the menu's message, before
    // the refresh that moves the knobs.
    EXPECT_EQ (effect->getSelectedAgitation(), 2);
    tick();
    EXPECT_NEAR (panel().getDepthKnob().getValue(), 0.8, 1e-6);
    EXPECT_NEAR (panel().getSpeedKnob().getValue(), 0.3, 1e-6);
    EXPECT_EQ (panel().getDepthLabel().getText(), effect->getIndexedParameterText (P::pAgitAmpl3));
    EXPECT_EQ (panel().getAgitSpeedLabel().getText(), effect->getIndexedParameterText (P::pAgitSpeed3));
    EXPECT_EQ (editor->getControlParameterIndex (panel().getDepthKnob()), P::pAgitAmpl3);
    EXPECT_EQ (editor->getControlParameterIndex (panel().getAgitSpeedLabel()), P::pAgitSpeed3);
    // Showing another generator must not write its values back, or the host would record changes
    // that the user never made.
    EXPECT_TRUE (host.take().empty());
}

TEST_F (QuillaneControlMapTest, TheDisplayBracketsScaleThenShiftAndSetsShiftThenScale)
{
    openEditor();
    auto& display = panel().getDisplay();
    host.take();
    display.sendDragStart();
    // Only x is moved, yet both parameters are sent, the scale with its unchanged y.
    display.setXValue (0.2, true, true);
    display.sendDragEnd();
    // Both gestures open before either closes, and they close in the order they opened, 15 first,
    // not nested.
    EXPECT_EQ (withoutSets (host.take()), (std::vector<std::string> { "begin 15", "begin 14", "end 15", "end 14" }));
    EXPECT_NEAR (effect->getIndexedParameter (P::pFreqShift), 0.2, 1e-6);
    EXPECT_NEAR (effect->getIndexedParameter (P::pFreqScale), display.yValue, 1e-6);
    // The parameter set last is the current one, so this shows that the scale follows the shift.
    EXPECT_EQ (effect->getCurrentParameter(), P::pFreqScale);
}

TEST_F (QuillaneControlMapTest, ARecallOfPreset15GivesExactlyOne)
{
    openEditor();
    auto& strip = panel().getPresets();
    // Acts as a click on a strip cell: the action and the cell are stored first, because the
    // listener reads them when the message is delivered.
    auto send = [&] (int action, int cell)
    {
        strip.lastAction = action;
        strip.lastCell = cell;
        strip.sendChangeMessage();
        strip.dispatchPendingMessages();
    };
    host.take();
    send (MyJucePresets::recall, 15);
    // Cell 15 is the last, counted from 0, and must map to 1 itself. A value just below it would
    // pass a tolerance, so the comparison is exact.
    EXPECT_EQ (effect->getIndexedParameter (P::pPreset), 1.0f);
    const auto events = withoutSets (host.takeOf (P::pPreset));
    EXPECT_EQ (events, (std::vector<std::string> { "begin 0", "end 0" }));

    spy().calls.clear();
    send (MyJucePresets::store, 3);
    send (MyJucePresets::reset, 4);
    send (MyJucePresets::recallAndMark, 5);
    send (MyJucePresets::stopGlide, 6);
    std::vector<std::string> calls;
    // Editor updates may come in between any number of times, so they are dropped before the order
    // is compared.
    for (auto& c : spy().calls)
        if (c != "updateEditor")
            calls.push_back (c);
    // The second number is the action: 1 stores, 2 resets, 3 recalls and marks. Stopping the glide
    // passes no cell, so the 6 does not appear.
    EXPECT_EQ (calls,
               (std::vector<std::string> { "SetPreset 3 1", "SetPreset 4 2", "SetPreset 5 3", "StopInterpolation" }));

    auto& slots = panel().getSuperPreset();
    // The eight states all differ, so two slots exchanged by mistake would show.
    const long states[] = { 15, 14, 3, 2, 9, 8, 0, 1 };
    for (int k = 0; k < 8; ++k)
        slots.SetState (k, states[k]);
    slots.sendChangeMessage();
    slots.dispatchPendingMessages();
    for (int k = 0; k < 8; ++k)
        EXPECT_EQ (effect->getSuperState (k), states[k]) << k;
}

TEST_F (QuillaneControlMapTest, ModesWithoutThresholdDisableItsSliderAndHideItsLabelAndSelector)
{
    openEditor();
    auto& slider = panel().getSlider (QuillaneStereo::pThreshold);
    auto& label = panel().getLabel (QuillaneStereo::pThreshold);
    auto& selector27 = *panel().selectorOf (P::pThresholdAgit);
    auto& menu = panel().getModeMenu();
    // The list goes from unused to used and back twice, so the label and the selector are seen
    // both to appear and to go away again.
    const std::pair<const char*, bool> modes[] = {
        { "periodic", false }, { "auto", true }, { "one shot", false }, { "random", true }, { "periodic", false },
    };
    for (const auto& [mode, used] : modes)
    {
        SCOPED_TRACE (mode);
        SyntheticMouse::click (menu, 5.0f, 5.0f);
        ASSERT_TRUE (dialogs.answerMenuItem (mode));
        menu.dispatchPendingMessages();
        tick();
        // The slider stays in view and is only disabled, while its label and selector are hidden.
        EXPECT_EQ (slider.isEnabled(), used);
        EXPECT_EQ (label.isVisible(), used);
        EXPECT_EQ (selector27.isVisible(), used);
    }
}

TEST_F (QuillaneControlMapTest, TheFreezeButtonIsEnabledOnlyWhileTheGlideRuns)
{
    openEditor();
    // Two rounds, so that the button must come back after it was disabled. The last state is off,
    // which the click below relies on.
    for (const bool running : { true, false, true, false })
    {
        SCOPED_TRACE (running);
        effect->setParameterNotifyingHost (P::pQuillane, running ? 1.0f : 0.0f);
        tick();
        EXPECT_EQ (panel().getFreezeButton().isEnabled(), running);
        EXPECT_EQ (panel().getRunButton().getToggleState(), running);
    }
    // Disabled, a click changes nothing.
    host.take();
    SyntheticMouse::click (panel().getFreezeButton(), 2.0f, 2.0f);
    EXPECT_TRUE (host.take().empty());
}

TEST_F (QuillaneControlMapTest, ShiftClickSwitchesSyncOnlyOnTheSyncableLabels)
{
    openEditor();
    struct Case
    {
        MyJuceLabel* label;
        int parameter;
        bool switches;
    };
    auto& p = panel();
    // No generator was picked after opening, so the speed label stands for the first one's speed,
    // pAgitSpeed1.
    const Case cases[] = {
        { p.labelOf (P::pSpeed), P::pSpeed, true },          { p.labelOf (P::pInterSpeed), P::pInterSpeed, true },
        { &p.getAgitSpeedLabel(), P::pAgitSpeed1, true },    { p.labelOf (P::pMix), P::pMix, false },
        { p.labelOf (P::pFreqShift), P::pFreqShift, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.parameter);
        const float before = effect->getIndexedParameter (c.parameter);
        auto& label = *c.label;
        SyntheticMouse::click (label, 5.0f, 5.0f, SyntheticMouse::shift);
        label.dispatchPendingMessages();
        // Holds for both outcomes: sync must be on after the click for the first three labels and
        // off for the other two.
        EXPECT_EQ (effect->GetSyncMode (c.parameter), c.switches);
        if (! c.switches)
        {
            // Only the labels that do not switch are held to their old value. A Shift-click there
            // must not count as a step.
            EXPECT_EQ (effect->getIndexedParameter (c.parameter), before);
        }
    }
}

// A message is a keyword, a parameter index and a value. Both 0.625 and 0,625 are read as the same
// number, and a message that does not parse in full changes nothing.
TEST_F (QuillaneControlMapTest, ChangeAgitationMessagesAreReadWithoutTheLocale)
{
    openEditor();
    struct Case
    {
        const char* message;
        bool applies;
    };
    // Index 24 is pSpeedAgit, and 0.625 is 5 / 8, which a float holds exactly. The text 2x must be
    // refused as a whole, not read as 2.
    const Case cases[] = {
        { "ChangeAgitation 24 0.625", true }, { "ChangeAgitation 24 0,625", true },
        { "ChangeAgitation", false },         { "ChangeAgitation 99 0.625", false },
        { "ChangeAgitation 24", false },      { "ChangeAgitation 2x 0.625", false },
        { "ChangeAgitation 24 x", false },    { "Other 24 0.625", false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.message);
        // Back to 0 before each message, so a value left by an accepted one cannot pass for the
        // effect of the next.
        effect->setParameterNotifyingHost (P::pSpeedAgit, 0.0f);
        host.take();
        panel().actionListenerCallback (c.message);
        EXPECT_FLOAT_EQ (effect->getIndexedParameter (P::pSpeedAgit), c.applies ? 0.625f : 0.0f);
        // Even an accepted message sends no begin or end, since no control is being held.
        EXPECT_TRUE (withoutSets (host.take()).empty());
    }
}
} // namespace olv
