/*
 * Checks how incoming MIDI moves parameters and how parameters learn their bindings. Events pass
 * through two stages: processBlock only queues them in midiCollector, and processMidiMessages,
 * called by hand or from the timer tick, takes them out, learns and applies them. Tests that call
 * processMidiMessages themselves do not run the message loop, so no tick empties the queue behind
 * their backs. The order of setMidiBind and setParameterNotifyingHost matters, because switching
 * the mode clears the current parameter and touching a control sets it. Other tests cover the
 * binding texts, stored binding blocks and the limits of the queue.
 */
#include "tests/support/AllocationCounter.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/ParameterShapes.h"
#include "tests/support/TestEffect.h"

#include "framework/MyPluginHostType.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace olv
{
namespace
{
// Sends all messages in one block, the first at sample 0 and each later one a sample further on,
// so their order is fixed. The block has 64 samples, so keep the list to 64 messages. Nothing is
// applied here: the caller still has to run processMidiMessages or let the timer tick.
void sendMidi (MyEffect& effect, const std::vector<juce::MidiMessage>& messages)
{
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    int t = 0;
    for (const auto& m : messages)
        midi.addEvent (m, t++);
    effect.processBlock (buffer, midi);
}

// Overwrites the whole record through the pointer, without learn mode or a current parameter. The
// pointer is not checked, so p must be an index that has a binding; getMidiBinding returns null
// for others.
void bind (MyEffect& effect, int p, MidiBinding b)
{
    *effect.getMidiBinding (p) = b;
}

// Overrides the host type for one scope. The destructor puts back -1, so the override cannot leak
// into later tests even when a failed ASSERT leaves the test early. Declare it before the effect,
// so that the effect is built and destroyed under the same host type.
struct HostTypeGuard
{
    explicit HostTypeGuard (int code) { MyEffect::setHostTypeForTesting (code); }
    ~HostTypeGuard() { MyEffect::setHostTypeForTesting (-1); }
};

using juce::MidiMessage;
} // namespace

// The shape table has eight parameters, so index 8 is the first one past its end and must give
// null, like -1.
TEST (MidiLearn, InitMidiWritesTheDefaultBindingEverywhere)
{
    TestEffect effect (everyParameterShape());
    for (int p = 0; p < 8; ++p)
    {
        const auto* b = effect.getMidiBinding (p);
        ASSERT_NE (b, nullptr);
        EXPECT_EQ (b->type, 0u);
        EXPECT_EQ (b->channel, 1u);
        EXPECT_EQ (b->number, 1u);
        EXPECT_EQ (b->note, 60u);
        EXPECT_EQ (b->reserved, 0u);
    }
    EXPECT_EQ (effect.getMidiBinding (8), nullptr);
    EXPECT_EQ (effect.getMidiBinding (-1), nullptr) << "a negative index is refused too";
    EXPECT_EQ (effect.getCurrentControlMessage(), "");
}

TEST (MidiLearn, EventsDriveBoundParametersByKindChannelAndNumber)
{
    // One binding, the events sent to it and the value expected afterwards. The applied flag is
    // needed besides expected because a value can end where it began: two presses of a switch go
    // 0, 1, 0 and still count as applied, while a press of the wrong key also leaves 0 but must
    // not.
    struct Case
    {
        const char* what;
        int parameter;
        MidiBinding binding;
        std::vector<MidiMessage> events;
        float start;
        float expected;
        bool applied;
    };

    // Binding fields are type, channel, number, note, reserved. Controllers give value / 128,
    // except that 127 gives exactly 1: 126 / 128 = 0.984375. A continuous parameter takes key /
    // 127, whatever its bound note. With five steps the bound key is the first step, so from 48
    // key 51 gives (51 - 48) / 4 = 0.75, and 47 and 53 fall outside. A program selects a step
    // directly: program 1 of four steps gives 1 / 3, and 9 is capped to the last step. With one
    // step there is no range to divide by, so program 0 must give 0.
    const Case cases[] = {
        { "CC 64 gives 0.5", 0, { 1, 1, 1, 60, 0 }, { MidiMessage::controllerEvent (1, 1, 64) }, 0.3f, 0.5f, true },
        { "CC 127 gives 1.0", 0, { 1, 1, 1, 60, 0 }, { MidiMessage::controllerEvent (1, 1, 127) }, 0.3f, 1.0f, true },
        { "CC 126 gives 126/128",
          0,
          { 1, 1, 1, 60, 0 },
          { MidiMessage::controllerEvent (1, 1, 126) },
          0.3f,
          0.984375f,
          true },
        { "other channel", 0, { 1, 1, 1, 60, 0 }, { MidiMessage::controllerEvent (2, 1, 64) }, 0.3f, 0.3f, false },
        { "other controller", 0, { 1, 1, 1, 60, 0 }, { MidiMessage::controllerEvent (1, 2, 64) }, 0.3f, 0.3f, false },
        { "pitch wheel centre",
          0,
          { 3, 4, 0, 60, 0 },
          { MidiMessage::pitchWheel (4, 8192) },
          0.0f,
          8192.0f / 16383.0f,
          true },
        { "pitch wheel top", 0, { 3, 4, 0, 60, 0 }, { MidiMessage::pitchWheel (4, 16383) }, 0.0f, 1.0f, true },
        { "continuous key 127",
          1,
          { 2, 1, 0, 60, 0 },
          { MidiMessage::noteOn (1, 127, (juce::uint8) 100) },
          0.5f,
          1.0f,
          true },
        { "continuous key 0",
          1,
          { 2, 1, 0, 60, 0 },
          { MidiMessage::noteOn (1, 0, (juce::uint8) 100) },
          0.5f,
          0.0f,
          true },
        { "continuous key, other key than bound",
          1,
          { 2, 1, 0, 60, 0 },
          { MidiMessage::noteOn (1, 30, (juce::uint8) 1) },
          0.5f,
          30.0f / 127.0f,
          true },
        { "velocity 0 is ignored",
          1,
          { 2, 1, 0, 60, 0 },
          { MidiMessage::noteOn (1, 64, (juce::uint8) 0) },
          0.5f,
          0.5f,
          false },
        { "note-off is ignored", 1, { 2, 1, 0, 60, 0 }, { MidiMessage::noteOff (1, 64) }, 0.5f, 0.5f, false },
        { "aftertouch is ignored",
          1,
          { 1, 1, 1, 60, 0 },
          { MidiMessage::channelPressureChange (1, 90) },
          0.5f,
          0.5f,
          false },
        { "switch: its key toggles",
          2,
          { 2, 1, 0, 60, 0 },
          { MidiMessage::noteOn (1, 60, (juce::uint8) 90) },
          0.0f,
          1.0f,
          true },
        { "switch: two presses",
          2,
          { 2, 1, 0, 60, 0 },
          { MidiMessage::noteOn (1, 60, (juce::uint8) 90), MidiMessage::noteOn (1, 60, (juce::uint8) 90) },
          0.0f,
          0.0f,
          true },
        { "switch: another key",
          2,
          { 2, 1, 0, 60, 0 },
          { MidiMessage::noteOn (1, 61, (juce::uint8) 90) },
          0.0f,
          0.0f,
          false },
        { "five steps: bound key",
          4,
          { 2, 1, 0, 48, 0 },
          { MidiMessage::noteOn (1, 48, (juce::uint8) 90) },
          0.6f,
          0.0f,
          true },
        { "five steps: key 49",
          4,
          { 2, 1, 0, 48, 0 },
          { MidiMessage::noteOn (1, 49, (juce::uint8) 90) },
          0.6f,
          0.25f,
          true },
        { "five steps: key 51",
          4,
          { 2, 1, 0, 48, 0 },
          { MidiMessage::noteOn (1, 51, (juce::uint8) 90) },
          0.6f,
          0.75f,
          true },
        { "five steps: key 52",
          4,
          { 2, 1, 0, 48, 0 },
          { MidiMessage::noteOn (1, 52, (juce::uint8) 90) },
          0.6f,
          1.0f,
          true },
        { "five steps: key 47 below",
          4,
          { 2, 1, 0, 48, 0 },
          { MidiMessage::noteOn (1, 47, (juce::uint8) 90) },
          0.6f,
          0.6f,
          false },
        { "five steps: key 53 above",
          4,
          { 2, 1, 0, 48, 0 },
          { MidiMessage::noteOn (1, 53, (juce::uint8) 90) },
          0.6f,
          0.6f,
          false },
        { "program 3, four steps", 3, { 4, 1, 0, 60, 0 }, { MidiMessage::programChange (1, 3) }, 0.0f, 1.0f, true },
        { "program 1, four steps",
          3,
          { 4, 1, 0, 60, 0 },
          { MidiMessage::programChange (1, 1) },
          0.0f,
          1.0f / 3.0f,
          true },
        { "program 9, four steps, capped",
          3,
          { 4, 1, 0, 60, 0 },
          { MidiMessage::programChange (1, 9) },
          0.0f,
          1.0f,
          true },
        { "program 3, continuous",
          0,
          { 4, 1, 0, 60, 0 },
          { MidiMessage::programChange (1, 3) },
          0.0f,
          3.0f / 127.0f,
          true },
        { "program 0, one step: no NaN",
          5,
          { 4, 1, 0, 60, 0 },
          { MidiMessage::programChange (1, 0) },
          0.5f,
          0.0f,
          true },
        { "program 2, one step", 5, { 4, 1, 0, 60, 0 }, { MidiMessage::programChange (1, 2) }, 0.0f, 1.0f, true },
        { "sysex drives nothing",
          0,
          { 1, 1, 1, 60, 0 },
          { MidiMessage::createSysExMessage ("\x01\x02\x03", 3) },
          0.3f,
          0.3f,
          false },
    };

    // Each case gets a new effect, so the current parameter starts at -1 and no binding is left
    // over from the case before.
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TestEffect effect (everyParameterShape());
        bind (effect, c.parameter, c.binding);
        // Sets the start value without making the parameter current. The rows where nothing
        // applies rely on this, as they expect -1 at the end; setParameterNotifyingHost would
        // break them.
        effect.setIndexedParameter (c.parameter, c.start);

        sendMidi (effect, c.events);
        EXPECT_FLOAT_EQ (effect.getIndexedParameter (c.parameter), c.start) << "nothing applies on the audio thread";

        effect.processMidiMessages();
        EXPECT_FLOAT_EQ (effect.getIndexedParameter (c.parameter), c.expected);
        // Applying an event also makes its parameter the current one, so this tells an applied
        // event from an ignored one where the value alone cannot.
        EXPECT_EQ (effect.getCurrentParameter(), c.applied ? c.parameter : -1);
    }
}

TEST (MidiLearn, LearningBindsTheCurrentParameterToEachKindOfEvent)
{
    // One event, the record that the current parameter must hold after learning it, the value it
    // is driven to and the text shown for it.
    struct Case
    {
        MidiMessage event;
        MidiBinding learnt;
        float value;
        const char* text;
    };

    // Learning fills in only what the kind of event carries. The note stays at the default 60
    // unless a key was played, and number becomes 0 for keys, pitch wheel and program changes,
    // although the default is 1. The values follow the same scaling as bound events, for example
    // key 64 gives 64 / 127.
    const Case cases[] = {
        { MidiMessage::controllerEvent (3, 74, 127), { 1, 3, 74, 60, 0 }, 1.0f, "3 : CC 74" },
        { MidiMessage::controllerEvent (1, 1, 64), { 1, 1, 1, 60, 0 }, 0.5f, "1 : Modulation" },
        { MidiMessage::controllerEvent (16, 7, 0), { 1, 16, 7, 60, 0 }, 0.0f, "16 : Main Volume" },
        { MidiMessage::noteOn (2, 64, (juce::uint8) 100), { 2, 2, 0, 64, 0 }, 64.0f / 127.0f, "2 : Keyboard 64" },
        { MidiMessage::pitchWheel (5, 16383), { 3, 5, 0, 60, 0 }, 1.0f, "5 : Pitch Wheel" },
        { MidiMessage::programChange (9, 127), { 4, 9, 0, 60, 0 }, 1.0f, "9 : Program Change" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.text);
        TestEffect effect (everyParameterShape());
        // Learn mode has to come first: switching it on clears the current parameter, so a control
        // touched earlier would be forgotten and nothing would be learnt.
        effect.setMidiBind (true);
        effect.setParameterNotifyingHost (7, 0.25f); // the user touches a control
        ASSERT_EQ (effect.getCurrentParameter(), 7);

        sendMidi (effect, { c.event });
        effect.processMidiMessages();

        const auto& b = *effect.getMidiBinding (7);
        EXPECT_EQ (b.type, c.learnt.type);
        EXPECT_EQ (b.channel, c.learnt.channel);
        EXPECT_EQ (b.number, c.learnt.number);
        EXPECT_EQ (b.note, c.learnt.note);
        EXPECT_FLOAT_EQ (effect.getIndexedParameter (7), c.value) << "the learnt event drives the parameter at once";
        EXPECT_EQ (effect.getCurrentControlMessage(), c.text);
        // currentControlMessage holds the last event received, in the form of a binding, and must
        // agree with the record that was learnt from it.
        EXPECT_EQ (effect.currentControlMessage.type, c.learnt.type);
        EXPECT_EQ (effect.currentControlMessage.channel, c.learnt.channel);

        for (int p = 0; p < 7; ++p)
            EXPECT_EQ (effect.getMidiBinding (p)->type, 0u) << "only the current parameter learns";
    }
}

// Learning needs both learn mode and a current parameter, and each half of the test withholds one
// of them. The two events use controllers 20 and 21, so the last check can tell which of them was
// recorded.
TEST (MidiLearn, NothingIsLearntWithoutACurrentParameterOrOutsideLearnMode)
{
    TestEffect effect (everyParameterShape());
    effect.setParameterNotifyingHost (3, 0.5f);
    effect.setMidiBind (true); // clears the current parameter
    EXPECT_EQ (effect.getCurrentParameter(), -1);
    sendMidi (effect, { MidiMessage::controllerEvent (1, 20, 10) });
    effect.processMidiMessages();

    // Switching the mode off clears the current parameter as well, so parameter 3 is touched
    // again. What is missing now is learn mode alone.
    effect.setMidiBind (false);
    effect.setParameterNotifyingHost (3, 0.5f);
    sendMidi (effect, { MidiMessage::controllerEvent (1, 21, 10) });
    effect.processMidiMessages();

    for (int p = 0; p < 8; ++p)
        EXPECT_EQ (effect.getMidiBinding (p)->type, 0u);
    EXPECT_EQ (effect.currentControlMessage.number, 21u) << "the last event is still recorded";
}

// One event must reach all parameters bound to it and not stop at the first match. The value is 32
// / 128 = 0.25 for both, and parameter 6 ends as the current one because it comes after 1 in index
// order.
TEST (MidiLearn, SeveralParametersFollowOneControllerAndTheLastBecomesCurrent)
{
    TestEffect effect (everyParameterShape());
    bind (effect, 1, { 1, 2, 20, 60, 0 });
    bind (effect, 6, { 1, 2, 20, 60, 0 });

    sendMidi (effect, { MidiMessage::controllerEvent (2, 20, 32) });
    effect.processMidiMessages();

    EXPECT_FLOAT_EQ (effect.getIndexedParameter (1), 0.25f);
    EXPECT_FLOAT_EQ (effect.getIndexedParameter (6), 0.25f);
    EXPECT_EQ (effect.getCurrentParameter(), 6);
}

TEST (MidiLearn, BindingTextsNameTheControllers)
{
    struct Case
    {
        MidiBinding b;
        const char* text;
    };
    // Controllers with a known name show that name and others show CC and the number, after the
    // channel. A key binding shows its note field, 36 here, and not its number. Type 0 means
    // unbound and gives an empty text, whatever the other fields hold.
    const Case cases[] = {
        { { 1, 1, 0, 60, 0 }, "1 : Bank Select" },
        { { 1, 1, 2, 60, 0 }, "1 : Breath Controller" },
        { { 1, 1, 4, 60, 0 }, "1 : Foot Controller" },
        { { 1, 1, 5, 60, 0 }, "1 : Portamento Time" },
        { { 1, 1, 10, 60, 0 }, "1 : Pan" },
        { { 1, 1, 11, 60, 0 }, "1 : Expression" },
        { { 1, 1, 12, 60, 0 }, "1 : Effect 1" },
        { { 1, 12, 13, 60, 0 }, "12 : Effect 2" },
        { { 1, 1, 3, 60, 0 }, "1 : CC 3" },
        { { 1, 1, 119, 60, 0 }, "1 : CC 119" },
        { { 2, 10, 0, 36, 0 }, "10 : Keyboard 36" },
        { { 0, 1, 1, 60, 0 }, "" },
    };

    TestEffect effect (everyParameterShape());
    for (const auto& c : cases)
    {
        // The text is that of the current parameter's binding, so parameter 4 must be touched
        // before it is read. The record is replaced for each case while the effect stays the same,
        // so the text has to follow the record.
        bind (effect, 4, c.b);
        effect.setParameterNotifyingHost (4, 0.0f);
        EXPECT_EQ (effect.getCurrentControlMessage(), c.text);
    }

    // Calling this with false clears the current parameter even though learn mode was never on.
    effect.setMidiBind (false);
    EXPECT_EQ (effect.getCurrentControlMessage(), "") << "no current parameter";
}

// Unbinding needs learn mode and a current parameter, and the three attempts add these conditions
// one after the other. Channel, number and note survive both unbinding and a full reset; InitMIDI
// is the call that overwrites them.
TEST (MidiLearn, UnbindAndResetClearOnlyTheType)
{
    TestEffect effect (everyParameterShape());
    bind (effect, 2, { 1, 5, 30, 60, 0 });
    bind (effect, 3, { 2, 6, 0, 40, 0 });

    effect.setParameterNotifyingHost (2, 0.0f);
    effect.unBindCurrentParameter();
    EXPECT_EQ (effect.getMidiBinding (2)->type, 1u) << "outside learn mode nothing happens";

    effect.setMidiBind (true);
    effect.unBindCurrentParameter();
    EXPECT_EQ (effect.getMidiBinding (2)->type, 1u) << "learn mode but no current parameter";

    effect.setParameterNotifyingHost (2, 0.0f);
    effect.unBindCurrentParameter();
    EXPECT_EQ (effect.getMidiBinding (2)->type, 0u);
    EXPECT_EQ (effect.getMidiBinding (2)->number, 30u);

    // Works on all records at once and needs no current parameter: 3 was never touched, yet its
    // type becomes 0 while channel 6 and key 40 stay.
    effect.ResetAllMidiBinding();
    EXPECT_EQ (effect.getMidiBinding (3)->type, 0u);
    EXPECT_EQ (effect.getMidiBinding (3)->channel, 6u);
    EXPECT_EQ (effect.getMidiBinding (3)->note, 40u);

    effect.InitMIDI();
    EXPECT_EQ (effect.getMidiBinding (3)->channel, 1u) << "InitMIDI restores the defaults";
}

// Controller 1 would drive parameter 0 to 1.0, and either event could be learnt by parameter 7, so
// both ways of using MIDI are open when the events arrive. The queue must still be emptied, or it
// would fill up and drop events.
TEST (MidiLearn, NoMidiIsAppliedOrLearntInHost15)
{
    const HostTypeGuard host (MyPluginHostType::finalCut);
    TestEffect effect (everyParameterShape());
    bind (effect, 0, { 1, 1, 1, 60, 0 });
    effect.setMidiBind (true);
    effect.setParameterNotifyingHost (7, 0.25f);

    sendMidi (effect, { MidiMessage::controllerEvent (1, 1, 127), MidiMessage::controllerEvent (1, 9, 127) });
    effect.processMidiMessages();

    EXPECT_FLOAT_EQ (effect.getIndexedParameter (0), 0.0f);
    EXPECT_EQ (effect.getMidiBinding (7)->type, 0u);
    EXPECT_EQ (effect.midiCollector.getNumReady(), 0) << "the queue does not fill up meanwhile";
}

TEST (MidiLearn, BindingBlocksAreReadAsTheWholeRecordsPresentAndRepaired)
{
    struct Case
    {
        const char* what;
        MidiBinding stored;
        MidiBinding read;
    };
    // A type out of range resets the record to type 0, channel 1, number 0 and note 0. A channel
    // outside 1 to 16 becomes 1 and the other fields are kept, even in an unbound record. The
    // reserved word reads as 0 whatever was stored, 99 in the first row.
    const Case cases[] = {
        { "valid", { 2, 16, 0, 72, 99 }, { 2, 16, 0, 72, 0 } },
        { "type 9", { 9, 3, 7, 8, 0 }, { 0, 1, 0, 0, 0 } },
        { "unbound keeps its fields", { 0, 3, 7, 8, 0 }, { 0, 3, 7, 8, 0 } },
        { "unbound with a bad channel", { 0, 40, 7, 8, 0 }, { 0, 1, 7, 8, 0 } },
        { "channel 0", { 1, 0, 7, 60, 0 }, { 1, 1, 7, 60, 0 } },
        { "channel 17", { 4, 17, 0, 60, 0 }, { 4, 1, 0, 60, 0 } },
        { "huge channel", { 3, 0xffffffffu, 0, 60, 0 }, { 3, 1, 0, 60, 0 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        TestEffect effect (everyParameterShape());
        // The filler differs from the default binding, so number 3 in record 4 proves that the
        // neighbour was read from the block and not left untouched.
        std::vector<MidiBinding> block (8, MidiBinding { 1, 2, 3, 4, 0 });
        block[5] = c.stored;
        effect.setMidiInformation (reinterpret_cast<const uint8_t*> (block.data()),
                                   block.size() * sizeof (MidiBinding));

        const auto& b = *effect.getMidiBinding (5);
        EXPECT_EQ (b.type, c.read.type);
        EXPECT_EQ (b.channel, c.read.channel);
        EXPECT_EQ (b.number, c.read.number);
        EXPECT_EQ (b.note, c.read.note);
        EXPECT_EQ (b.reserved, 0u) << "the reserved word is never read";
        EXPECT_EQ (effect.getMidiBinding (4)->number, 3u);
    }

    // A short block: records 0 and 1 whole, record 2 cut; the rest keep their bindings.
    TestEffect effect (everyParameterShape());
    // Gives record 2 a binding that differs from both the default and the block, so the checks
    // below show whether the cut record was skipped.
    bind (effect, 2, { 3, 9, 0, 60, 0 });
    std::vector<MidiBinding> block (3, MidiBinding { 1, 4, 44, 60, 0 });
    // With five 32-bit fields a record takes 20 bytes, so 2 * 20 + 19 = 59 bytes ends one byte
    // short of the third record. Only whole records may be taken.
    effect.setMidiInformation (reinterpret_cast<const uint8_t*> (block.data()), 2 * sizeof (MidiBinding) + 19);
    EXPECT_EQ (effect.getMidiBinding (1)->number, 44u);
    EXPECT_EQ (effect.getMidiBinding (2)->type, 3u);
    EXPECT_EQ (effect.getMidiBinding (2)->channel, 9u);

    // A null block leaves the bindings as they are, even with a size that would cover all records.
    effect.setMidiInformation (nullptr, 1000);
    EXPECT_EQ (effect.getMidiBinding (2)->type, 3u);
}

//==============================================================================
// Incoming MIDI through the real path: audio thread, queue, timer tick.

TEST (MidiLearn, EventsGivenToProcessBlockReachTheBindingsAtTheNextTimerTick)
{
    TestEffect effect (everyParameterShape());
    bind (effect, 0, { 1, 1, 7, 60, 0 });
    bind (effect, 4, { 2, 1, 0, 48, 0 });

    // The block runs on its own thread and is joined before anything is checked. This thread has
    // not pumped messages yet, so no tick can have run and the value must still be 0 after the
    // join.
    std::thread audio (
        [&] {
            sendMidi (effect,
                      { MidiMessage::controllerEvent (1, 7, 64), MidiMessage::noteOn (1, 50, (juce::uint8) 80) });
        });
    audio.join();

    EXPECT_FLOAT_EQ (effect.getIndexedParameter (0), 0.0f);
    // Pumping lets the timer tick, which applies 64 / 128 = 0.5. Both events came in one block and
    // are drained together, so parameter 4 needs no wait of its own: key 50 is step 2 of 0 to 4,
    // again 0.5.
    EXPECT_TRUE (pumpMessagesUntil ([&] { return effect.getIndexedParameter (0) == 0.5f; }, 2000));
    EXPECT_FLOAT_EQ (effect.getIndexedParameter (4), 0.5f);
    EXPECT_EQ (effect.midiCollector.getNumReady(), 0);
}

TEST (MidiLearn, QueuingMidiOnTheAudioThreadAllocatesNothing)
{
    if (! AllocationCounter::isAvailable())
        GTEST_SKIP() << "allocation counting is off under sanitizers";

    TestEffect effect (everyParameterShape());
    juce::AudioBuffer<float> buffer (2, 256);
    buffer.clear();
    juce::MidiBuffer midi;
    // All buffers are filled before counting starts, so only what processBlock itself allocates
    // can show up. This is also why sendMidi, which builds its buffers on each call, is not used.
    midi.ensureSize (4096);
    for (int k = 0; k < 200; ++k)
        midi.addEvent (MidiMessage::controllerEvent (1 + k % 16, k % 128, k % 128), k);
    midi.addEvent (MidiMessage::createSysExMessage ("\x01\x02\x03\x04", 4), 255);

    // Starts at -1 so that the check against 0 passes only if the thread really stored a count.
    int64_t allocations = -1;
    std::thread audio (
        [&]
        {
            // The scope counts allocations of the thread it is created on, so it must be opened
            // inside the audio thread and read there before it ends.
            AllocationCounter::Scope scope;
            for (int b = 0; b < 10; ++b)
                effect.processBlock (buffer, midi);
            allocations = scope.count();
        });
    audio.join();

    EXPECT_EQ (allocations, 0);
    // Ten blocks of 200 controller events make 2000, which fits in the queue; the SysEx message in
    // each block is not counted.
    EXPECT_EQ (effect.midiCollector.getNumReady(), 2000) << "every short event is queued, SysEx is not";
}

TEST (MidiLearn, AFullQueueDropsTheNewestEventsAndKeepsTheOldest)
{
    TestEffect effect (everyParameterShape());
    bind (effect, 0, { 1, 1, 7, 60, 0 });

    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    juce::MidiBuffer first, rest;
    // The oldest event is the only one that a binding follows. If a full queue overwrote its
    // oldest entries, this one would be lost and parameter 0 would stay at its start value.
    first.addEvent (MidiMessage::controllerEvent (1, 7, 32), 0);
    for (int k = 0; k < 100; ++k)
        rest.addEvent (MidiMessage::controllerEvent (1, 8, 1), 0);

    effect.processBlock (buffer, first);
    // 41 blocks of 100 events and the first one make 4101, more than the queue holds. No message
    // loop runs here, so nothing is drained in between.
    for (int b = 0; b < 41; ++b)
        effect.processBlock (buffer, rest);

    // One slot stays unused, so a full queue reports capacity - 1.
    EXPECT_EQ (effect.midiCollector.getNumReady(), MidiEventQueue::capacity - 1);
    EXPECT_GT (effect.midiCollector.getNumDropped(), 0);

    effect.processMidiMessages();
    EXPECT_FLOAT_EQ (effect.getIndexedParameter (0), 0.25f);
    EXPECT_EQ (effect.midiCollector.getNumReady(), 0);
}
} // namespace olv
