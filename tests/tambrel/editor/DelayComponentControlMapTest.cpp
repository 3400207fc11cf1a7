/*
 * Drives the delay panel's child components as a user would and checks that each one reaches its
 * parameter, and that highlights and host lookups find the right child. One table of rows pairs
 * each child with the indexes expected of it, and two of the tests walk that table; the others
 * cover the pad, the choice of generator and shift-clicks. Each test opens the editor first, acts
 * on a child, then compares the effect's values, the begin and end events the host received and
 * the editor's answers. Queued change messages are delivered by hand before the checks that depend
 * on them.
 */
#include "tests/support/PanelChecks.h"
#include "tests/support/RepaintCounter.h"
#include "tests/support/SyntheticMouse.h"
#include "tests/tambrel/editor/TambrelEditorFixture.h"

#include <algorithm>
#include <functional>

namespace olv
{
using P = Tambrel::Param;

using namespace PanelChecks;

class DelayComponentControlMapTest : public TambrelEditorTest
{
protected:
    // Selects how a row is driven and which class its child is cast to. A child of kind other gets
    // no gesture; only its host index is checked.
    enum Kind
    {
        kitSlider,
        knob,
        valueLabel,
        toggle,
        agitation,
        other
    };
    struct Row
    {
        const char* what;
        juce::Component* child;
        Kind kind;
        int parameter; // value change, drag and text edit
        int highlight; // the index that lights it; -1: none
        // What getControlParameterIndex must return for the child. It can differ from parameter:
        // the interpolation label edits pInterSpeed but answers -1.
        int hostIndex;
    };

    // The depth and speed rows name pAgitAmpl4 and pAgitSpeed4, so they hold only after
    // selectGenerator (3). Their labels are nevertheless expected to light on pAgitAmpl3 and
    // pAgitSpeed1. The child pointers belong to the panel, so the rows must not outlive the open
    // editor.
    std::vector<Row> rows()
    {
        auto& p = panel();
        std::vector<Row> r = {
            { "super slider", &p.getSuperSlider(), kitSlider, P::pSuperSlider, P::pSuperSlider, P::pSuperSlider },
            { "interpolation slider", &p.getInterSlider(), kitSlider, P::pInterSpeed, P::pInterSpeed, P::pInterSpeed },
            { "interpolation label", &p.getInterLabel(), valueLabel, P::pInterSpeed, P::pInterSpeed, -1 },
            { "M", &p.getLoadSpeedButton(), toggle, P::pLoadSpeed, P::pLoadSpeed, P::pLoadSpeed },
            { "First label", &p.getFirstLabel(), valueLabel, P::pFirst, P::pFirst, P::pFirst },
            { "Range label", &p.getRangeLabel(), valueLabel, P::pRange, P::pRange, P::pRange },
            { "depth knob", &p.getDepthKnob(), knob, P::pAgitAmpl4, -1, P::pAgitAmpl4 },
            { "depth label", &p.getDepthLabel(), valueLabel, P::pAgitAmpl4, P::pAgitAmpl3, P::pAgitAmpl4 },
            { "speed knob", &p.getSpeedKnob(), knob, P::pAgitSpeed4, -1, P::pAgitSpeed4 },
            { "speed label", &p.getSpeedLabel(), valueLabel, P::pAgitSpeed4, P::pAgitSpeed1, P::pAgitSpeed4 },
            { "agitation on/off", &p.getAgitationButton(), toggle, P::pAgitation, P::pAgitation, P::pAgitation },
            { "Save", &p.getSaveButton(), other, -1, -1, -1 },
            { "Midi", &p.getMidiButton(), other, -1, -1, -1 },
            { "undo", &p.getUndoButton(), other, -1, -1, -1 },
            { "first title", &p.getTitle (0), other, -1, -1, -1 },
            { "tap view", &p.getDelayView(), other, -1, -1, -1 },
            { "generator pop-up", &p.getGeneratorPopup(), other, -1, -1, -1 },
            { "super preset", &p.getSuperPreset(), other, -1, -1, -1 },
            { "maker logo", &p.getLogoButton(), other, -1, -1, -1 },
        };
        for (int k = 0; k < DelayComponent::numRows; ++k)
        {
            const int index = DelayComponent::rowParameter (k);
            r.push_back ({ "row slider", &p.getRowSlider (k), kitSlider, index, index, index });
            r.push_back ({ "row label", &p.getRowLabel (k), valueLabel, index, index, index });
        }
        // Button k drives the k-th assignment row.
        int k = 0;
        Tambrel::parameterRows().forEachAssignment (
            [&] (int a) {
                // The counter advances once per visited assignment, so the buttons must stand in
                // the order in which forEachAssignment walks the parameter rows.
                r.push_back ({ "agitation button", &p.getAgitButton (k++), agitation, a, a, a });
            });
        return r;
    }

    // Delivers each code before returning. Change messages are asynchronous and merge while
    // pending, so without the dispatch a begin, step and end sent in a row could arrive as one
    // callback that sees only the last stepCode.
    void sendCode (MyJuceLabel& label, float code)
    {
        label.stepCode = code;
        label.sendChangeMessage();
        label.dispatchPendingMessages();
    }

    // Generator 3 ("Agitation 4") shown, as after a pick in the pop-up.
    void selectGenerator (int g)
    {
        // The index counts from zero: 1 selects pAgitAmpl2 and pAgitSpeed2. The panel's callback
        // is called directly, and the tick lets the knobs and labels follow, since they move at
        // the next refresh.
        panel().getGeneratorPopup().setValue ((float) g, true);
        panel().changeListenerCallback (&panel().getGeneratorPopup());
        tick();
    }
};

TEST_F (DelayComponentControlMapTest, EveryChildReachesItsParameterWithItsGestures)
{
    openEditor();
    selectGenerator (3);
    for (const auto& row : rows())
    {
        SCOPED_TRACE (row.what + std::string (" ") + std::to_string (row.parameter));
        const int p = row.parameter;
        // Another parameter becomes the current one, unchanged.
        const int otherIndex = p == P::pGain ? P::pMix : P::pGain;
        // Neighbouring rows often share a parameter, as a row slider and its label do. Without
        // this step the current parameter could already be p, and the check would pass even if the
        // gesture did nothing. The take() that follows drops the events this call causes.
        effect->setParameterNotifyingHost (otherIndex, effect->getIndexedParameter (otherIndex));
        host.take();
        // Exactly one begin and one end, in that order; value changes are filtered out before the
        // comparison.
        const auto bracketed = std::vector<std::string> { ev ("begin", p), ev ("end", p) };
        switch (row.kind)
        {
            case kitSlider:
            {
                auto& s = dynamic_cast<MyJuceSlider&> (*row.child);
                s.sendDragStart();
                // Jumps to the other side of the middle, so the value moves by at least 0.25: 0.6
                // goes to 0.25, and 0.5 goes to 0.75.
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
                SyntheticMouse::press (s, 16.0f, 16.0f);
                // The synchronous notification reaches the listeners before the mouse is released,
                // so the change falls inside the gesture.
                s.setValue (s.getValue() > 0.5 ? 0.25 : 0.75, juce::sendNotificationSync);
                SyntheticMouse::release (s, 16.0f, 16.0f);
                EXPECT_EQ (effect->getCurrentParameter(), p);
                EXPECT_NEAR (effect->getIndexedParameter (p), s.getValue(), 0.02);
                EXPECT_EQ (withoutSets (host.takeOf (p)), bracketed);
                break;
            }
            case valueLabel:
            {
                auto& l = dynamic_cast<MyJuceLabel&> (*row.child);
                sendCode (l, MyJuceLabel::beginGesture);
                sendCode (l, MyJuceLabel::stepUp);
                sendCode (l, MyJuceLabel::endGesture);
                EXPECT_EQ (effect->getCurrentParameter(), p) << "stepped";
                EXPECT_EQ (withoutSets (host.takeOf (p)), bracketed);
                // A typed text reaches the same parameter.
                effect->setParameterNotifyingHost (otherIndex, effect->getIndexedParameter (otherIndex));
                // Resetting the current parameter just before keeps the earlier step from
                // satisfying the "typed" check. Events left over from here are cleared by the next
                // row's take().
                l.juce::Label::setText ("1", juce::sendNotificationSync);
                EXPECT_EQ (effect->getCurrentParameter(), p) << "typed";
                break;
            }
            case toggle:
            case agitation:
            {
                auto& b = dynamic_cast<juce::Button&> (*row.child);
                SyntheticMouse::click (b, 2.0f, 2.0f);
                EXPECT_EQ (effect->getCurrentParameter(), p);
                EXPECT_EQ (withoutSets (host.takeOf (p)), bracketed);
                // An assignment button writes its own ID as the value, while a toggle only has to
                // agree with the parameter about which side of 0.5 it is on.
                if (row.kind == agitation)
                {
                    EXPECT_FLOAT_EQ (effect->getIndexedParameter (p),
                                     dynamic_cast<MySelectAgitButton&> (b).getAgitationID());
                }
                else
                {
                    EXPECT_EQ (effect->getIndexedParameter (p) > 0.5f, b.getToggleState());
                }
                break;
            }
            case other:
                break;
        }
        EXPECT_EQ (editor->getControlParameterIndex (*row.child), row.hostIndex);
    }
}

TEST_F (DelayComponentControlMapTest, HighlightLightsTheChildrenOfItsIndexAndRepaintsOnlyThen)
{
    openEditor();
    selectGenerator (3);
    for (const auto& row : rows())
    {
        // Skips the depth and speed knobs as well as the children without a parameter.
        if (row.highlight < 0)
            continue;
        SCOPED_TRACE (row.what + std::string (" ") + std::to_string (row.highlight));
        EXPECT_EQ (editor->SetControlHighliteInfo (row.highlight, 1, 2), 0);
        EXPECT_TRUE (lit (*row.child));
        editor->SetControlHighliteInfo (row.highlight, 0, 2);
        EXPECT_FALSE (lit (*row.child));
    }
    editor->SetControlHighliteInfo (P::pPreset, 1, 0);
    EXPECT_TRUE (lit (panel().getPresets()));

    // 7, 8 and indexes that are no parameter light nothing and do not repaint.
    RepaintCounter repaints (panel());
    // The counter is never reset, so a repaint caused by one index also fails the checks for those
    // after it.
    for (const int index : { (int) P::pCenter, (int) P::pWidth, -1, 37, 1000 })
    {
        SCOPED_TRACE (index);
        EXPECT_EQ (panel().SetControlHighliteInfo (index, 1, 0), 0);
        EXPECT_FALSE (lit (panel().getPad()));
        EXPECT_EQ (repaints.count(), 0);
    }
    // Shows that the counter does register repaints, which gives the zeros above their meaning.
    panel().SetControlHighliteInfo (P::pGain, 1, 0);
    EXPECT_GT (repaints.count(), 0);
}

TEST_F (DelayComponentControlMapTest, PadAppliesCentreThenWidth)
{
    openEditor();
    auto& pad = panel().getPad();
    pad.sendDragStart();
    // Only x is moved, yet both parameters are expected to be written: Center takes 0.2 and Width
    // takes the pad's present yValue.
    pad.setXValue (0.2, true, true);
    pad.sendDragEnd();
    auto events = host.take();
    // Keeps just the four gesture events of Center (7) and Width (8), so value changes and events
    // of other parameters cannot disturb the order being compared.
    events.erase (std::remove_if (events.begin(), events.end(),
                                  [] (const std::string& e)
                                  { return e != "begin 7" && e != "begin 8" && e != "end 7" && e != "end 8"; }),
                  events.end());
    EXPECT_EQ (events, (std::vector<std::string> { "begin 7", "begin 8", "end 7", "end 8" }));
    // Both applied, Width last.
    EXPECT_NEAR (effect->getIndexedParameter (P::pCenter), 0.2, 0.01);
    EXPECT_NEAR (effect->getIndexedParameter (P::pWidth), pad.yValue, 0.01);
    EXPECT_EQ (effect->getCurrentParameter(), P::pWidth);
    // The pad drives two parameters but can report one index to the host, which is Center's.
    EXPECT_EQ (editor->getControlParameterIndex (pad), P::pCenter);
}

TEST_F (DelayComponentControlMapTest, ChosenGeneratorMovesKnobsAndLabelsAtTheNextRefresh)
{
    openEditor();
    effect->setParameterNotifyingHost (P::pAgitAmpl2, 0.8f);
    effect->setParameterNotifyingHost (P::pAgitSpeed2, 0.3f);
    refresh();
    effect->isParameterChanged (P::pAgitAmpl2);
    effect->isParameterChanged (P::pAgitSpeed2);

    selectGenerator (1);
    EXPECT_EQ (effect->getSelectedAgitation(), 1);
    EXPECT_NEAR (panel().getDepthKnob().getValue(), effect->getIndexedParameter (P::pAgitAmpl2), 1e-6);
    EXPECT_NEAR (panel().getSpeedKnob().getValue(), effect->getIndexedParameter (P::pAgitSpeed2), 1e-6);
    EXPECT_EQ (panel().getDepthLabel().getText(), effect->getIndexedParameterText (P::pAgitAmpl2));
    EXPECT_EQ (panel().getSpeedLabel().getText(), effect->getIndexedParameterText (P::pAgitSpeed2));
    // The host lookup follows the chosen generator too: the same knob answers pAgitAmpl4 when
    // generator 3 is shown.
    EXPECT_EQ (editor->getControlParameterIndex (panel().getDepthKnob()), P::pAgitAmpl2);
    EXPECT_EQ (editor->getControlParameterIndex (panel().getSpeedLabel()), P::pAgitSpeed2);
}

TEST_F (DelayComponentControlMapTest, ShiftClickSwitchesSyncOnlyWhereTheLabelIsSyncable)
{
    openEditor();
    // Sync has to start off, or the final check would not prove that the click switched it.
    ASSERT_FALSE (effect->GetSyncMode (P::pFirst));
    const float gain = effect->getIndexedParameter (P::pGain);
    SyntheticMouse::click (panel().getRowLabel (0), 5.0f, 5.0f, SyntheticMouse::shift);
    // Without this dispatch a queued change would still be waiting, and the two checks that
    // nothing happened would pass for the wrong reason. They also rely on row 0 being Gain's.
    panel().getRowLabel (0).dispatchPendingMessages();
    EXPECT_EQ (effect->getIndexedParameter (P::pGain), gain);
    EXPECT_FALSE (effect->GetSyncMode (P::pGain));

    SyntheticMouse::click (panel().getFirstLabel(), 5.0f, 5.0f, SyntheticMouse::shift);
    panel().getFirstLabel().dispatchPendingMessages();
    EXPECT_TRUE (effect->GetSyncMode (P::pFirst));
}
} // namespace olv
