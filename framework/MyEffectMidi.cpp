/*
 * Turns queued MIDI messages into parameter changes and keeps the table that binds controls to
 * parameters. processMidiMessages drains the queue and hands each recognised event to
 * applyMidiEvent, which first learns it into the current parameter if learning is on, then sets
 * the parameters whose records match. Edits are made in the live records and reach readers of the
 * published table only through publish. A separate table remembers the highlight state of the
 * controls, with or without an open editor.
 */
#include "framework/MyEffect.h"
#include "framework/RelaxedOrder.h"

#include "framework/MyPluginHostType.h"

#include <vector>

namespace olv
{
namespace
{
} // namespace

//==============================================================================
// MIDI learn and highlight

void MyEffect::InitMIDI()
{
    // Every product calls this once its parameters exist: the flag tables are
    // sized here, on the message thread, before any editor or thread reads them.
    initParameterFlags();

    const int count = getMyNumParameters();
    if (count <= 0)
        return;

    ensureMidiBindings();

    if (auto* records = midiBindings.live())
    {
        // ensureMidiBindings keeps an existing table, so this loop is what puts every record back
        // to its initial state when InitMIDI runs again.
        for (int i = 0; i < midiBindings.size(); ++i)
            records[i] = MidiBindingTable::initialRecord;
        midiBindings.publish();
    }
}

void MyEffect::ensureMidiBindings()
{
    // Allocates once, for the parameter count at that moment. The state and MIDI paths call this
    // too, so they do not depend on InitMIDI having run first.
    if (! midiBindings.isAllocated())
        midiBindings.allocate (getMyNumParameters());
}

bool MyEffect::isMidiBind()
{
    return midiLearn.load (relaxed);
}

void MyEffect::setMidiBind (bool on)
{
    midiLearn.store (on, relaxed);
    // Switching learning on or off also drops the chosen parameter. At -1 getMidiBinding returns
    // null, so an incoming event is learnt by nobody until a parameter is chosen.
    currentParameter.store (-1, relaxed);
}

void MyEffect::unBindCurrentParameter()
{
    if (! isMidiBind())
        return;

    if (auto* binding = getMidiBinding (currentParameter.load (relaxed)))
    {
        // Only the type is cleared; channel, number and note keep their old values.
        binding->type = MidiBinding::none;
        midiBindings.publish();
        updateEditor();
    }
}

void MyEffect::ResetAllMidiBinding()
{
    auto* records = midiBindings.live();
    if (records == nullptr)
        return;

    for (int i = 0; i < midiBindings.size(); ++i)
        records[i].type = MidiBinding::none;
    midiBindings.publish();

    updateEditor();
}

void MyEffect::setMidiInformation (const uint8_t* data, size_t length)
{
    ensureMidiBindings();

    // Only the whole records present; a short block leaves the rest as they were.
    midiBindings.restore (data, length, juce::MessageManager::existsAndIsCurrentThread());
}

void MyEffect::appendMidiBindingChunk (myMemoryBlock& block)
{
    ensureMidiBindings();

    // On the message thread the live records are the newest; elsewhere the
    // published table is read whole while learning may go on.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        if (auto* records = midiBindings.live())
            for (int i = 0; i < midiBindings.size(); ++i)
                records[i].reserved = 0;
        midiBindings.publish();
    }

    std::vector<MidiBinding> records ((size_t) midiBindings.size());
    midiBindings.copyPublished (records.data());
    // Cleared again in the copy, because off the message thread the live records were not touched
    // above.
    for (auto& record : records)
        record.reserved = 0;

    // The records are saved as raw bytes, so the layout and size of MidiBinding are part of the
    // saved state that setMidiInformation reads back.
    block.appendBlock (records.data(), (long) records.size() * (long) sizeof (MidiBinding));
}

juce::String MyEffect::getCurrentControlMessage()
{
    if (const auto* binding = getMidiBinding (currentParameter.load (relaxed)))
        return MidiLearn::bindingText (*binding);

    return {};
}

// Returns a pointer into the live table, or null for an index outside it or before allocation. A
// caller that edits the record must publish, or wait for the next processMidiMessages call to do
// so.
MidiBinding* MyEffect::getMidiBinding (int i)
{
    auto* records = midiBindings.live();
    if (records == nullptr || i < 0 || i >= midiBindings.size())
        return nullptr;

    return &records[i];
}

void MyEffect::processMidiMessages()
{
    // Each tick, so records edited through getMidiBinding reach the state writers.
    midiBindings.publish();

    // That host's MIDI is not applied: the queue is emptied and nothing is learnt.
    if (getHostType() == MyPluginHostType::finalCut)
    {
        midiCollector.drain ([] (const MidiEventQueue::Event&) {});
        return;
    }

    ensureMidiBindings();

    midiCollector.drain (
        [this] (const MidiEventQueue::Event& queued)
        {
            // A message that classify rejects still leaves the queue, but changes nothing.
            MidiLearn::Event event;
            if (MidiLearn::classify (queued.data, queued.size, event))
                applyMidiEvent (event);
        });
}

void MyEffect::applyMidiEvent (const MidiLearn::Event& event)
{
    currentControlMessage = event.binding;

    // Learning comes before the matching loop, so the event just learnt can also move its
    // parameter at once.
    if (isMidiBind())
    {
        if (auto* learnt = getMidiBinding (currentParameter.load (relaxed)))
        {
            // Other parameters bound to the same control are not unbound, so one event may move
            // several.
            learnt->type = event.binding.type;
            learnt->channel = event.binding.channel;
            learnt->number = event.binding.number;
            learnt->note = event.binding.note;
            midiBindings.publish();
        }
        updateEditor();
    }

    const auto* records = midiBindings.live();
    const int count = records != nullptr ? midiBindings.size() : 0;
    for (int p = 0; p < count; ++p)
    {
        const MidiBinding binding = records[p];
        if (! MidiLearn::matches (binding, event))
            continue;

        const bool discrete = getIndexedParameterDiscrete (p);
        float value = 0.0f;
        const auto action = MidiLearn::valueFor (event, binding, discrete, getIndexedParameterNumSteps (p),
                                                 getIndexedParameter (p), value);
        if (action == MidiLearn::Action::ignore)
            continue;
        if (action == MidiLearn::Action::keyboard)
            value = convertKeyBoardValue (p, event.data, (int) binding.note);

        // A value from outside: clamped, and a non-finite one is ignored.
        if (! std::isfinite (value))
            continue;

        // getCurrentControlMessage reads this index, so its text follows the parameter moved by
        // MIDI.
        currentParameter.store (p, relaxed);
        setIndexedParameter (p, juce::jlimit (0.0f, 1.0f, value));
    }
}

float MyEffect::convertKeyBoardValue (int, int key, int)
{
    // Key 0 gives 0, key 64 about 0.504 and key 127 gives 1; the parameter index and the bound
    // note are not used.
    return juce::jlimit (0.0f, 1.0f, (float) key / 127.0f);
}

int MyEffect::SetControlHighliteInfo (long i, short on, short colour)
{
    // The index comes from the host through the editor.
    const int count = getMyNumParameters();
    if (i < 0 || i >= count)
        return 0;

    if (highlightTable == nullptr)
    {
        // Created on first use with two entries per parameter, on and colour: parameter 3 uses
        // entries 6 and 7.
        highlightTable = std::make_unique<short[]> ((size_t) count * 2); // zeroed
        numHighlights.store (count, relaxed);
    }

    // The table keeps the size it was created with, so an index valid for a parameter count that
    // has since grown could still lie outside it.
    if (i >= numHighlights.load (relaxed))
        return 0;

    highlightTable[(size_t) i * 2] = on;
    highlightTable[(size_t) i * 2 + 1] = colour;

    if (auto* editor = getEditorLink())
        return editor->SetControlHighliteInfo (i, on, colour);

    return 0;
}

void MyEffect::RefreshHighlight (MyEditor*) {}

void MyEffect::getHighlightInfo (int i, short* on, short* colour)
{
    // Before the table exists, or for an index outside it, both results are 0. Either pointer may
    // be null if the caller does not want that value.
    const bool stored = highlightTable != nullptr && i >= 0 && i < numHighlights.load (relaxed);

    if (on != nullptr)
        *on = stored ? highlightTable[(size_t) i * 2] : (short) 0;
    if (colour != nullptr)
        *colour = stored ? highlightTable[(size_t) i * 2 + 1] : (short) 0;
}

void MyEffect::setHighlightOSC (bool on)
{
    oscHighlight.store (on, relaxed);
    updateEditor();
}
} // namespace olv
