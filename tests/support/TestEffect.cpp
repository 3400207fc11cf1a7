/*
 * Implements a small processor that gives the framework real parameters, state and agitation to
 * work on, and applies its first parameter as a gain. The constructor builds values, table and
 * presets from the config before it starts the ticks. Loaded state goes through
 * setIndexedParameter, which may adjust a value before storing it and passes agitation settings
 * on; processBlock, the text getters and the state writer read the same atomics. Along the way,
 * counters record calls for tests to read from other threads.
 */
#include "tests/support/TestEffect.h"

#include "framework/AgitationID.h"
#include "framework/NumericHelpers.h"
#include "framework/OlvParameter.h"
#include "framework/ValueConverters.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace olv
{
namespace
{
// Enough for values and counters that are each read on their own: no other memory is published
// through them.
constexpr auto relaxed = std::memory_order_relaxed;

juce::String formatNumber (const char* format, double value)
{
    // snprintf follows the C locale, so a decimal comma is turned into a point to keep the text
    // the same everywhere.
    char text[64];
    std::snprintf (text, sizeof (text), format, value);
    for (char* c = text; *c != 0; ++c)
        if (*c == ',')
            *c = '.';
    return text;
}
} // namespace

TestEffect::Config TestEffect::defaultConfig()
{
    Config c;
    c.parameters = {
        { "Gain", 0, 1.0f },      { "Mix", 0, 0.5f },         { "Mode", 3, 0.0f },      { "Time", 0, 0.1f },
        { "Agitation", 2, 0.0f }, { "Ampl Agit 1", 0, 0.0f }, { " preset ", 16, 0.0f },
    };
    // These are positions in the list above, so inserting a row before Time, Agitation or Ampl
    // Agit 1 means renumbering them.
    c.syncableIndex = 3;
    c.agitationOnIndex = 4;
    c.agitationAmplIndex = 5;
    return c;
}

TestEffect::Config TestEffect::agitationConfig()
{
    // The default table has seven rows, so the four added here land at 7 to 10; the indices below
    // depend on that order.
    Config c = defaultConfig();
    c.parameters.push_back ({ "Speed Agit 1", 0, 0.0f });
    c.parameters.push_back ({ "Gain Agit", 8, 0.0f });
    c.parameters.push_back ({ "Mix Agit", 8, 0.0f });
    c.parameters.push_back ({ "Time Agit", 8, 0.0f });
    c.agitationSpeedIndex = 7;
    c.agitationAssignments = { { 8, 0 }, { 9, 1 }, { 10, 3 } };
    return c;
}

// Returns -1 for a parameter that assigns nothing. With agitationConfig, 9 (Mix Agit) gives 1
// (Mix) and 1 itself gives -1.
int TestEffect::agitationTargetOf (int assignmentIndex) const
{
    for (const auto& [assignment, target] : config.agitationAssignments)
        if (assignment == assignmentIndex)
            return target;
    return -1;
}

bool TestEffect::isAgitationTarget (int i) const
{
    for (const auto& assignment : config.agitationAssignments)
        if (assignment.second == i)
            return true;
    return false;
}

TestEffect::TestEffect (Config c)
    : MyEffect (BusesProperties()
                    .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                    .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , config (std::move (c))
{
    const auto count = config.parameters.size();
    values = std::make_unique<std::atomic<float>[]> (count);
    // Defaults are stored directly, without the sync and agitation steps of setIndexedParameter.
    for (size_t i = 0; i < count; ++i)
        values[i].store (config.parameters[i].defaultValue, relaxed);

    // Each row keeps a pointer to its name's characters, so config.parameters must not be resized
    // or renamed after this loop.
    for (const auto& p : config.parameters)
        rows.push_back (p.steps > 0 ? SteppedRow (p.name.c_str(), p.steps, p.flags, p.defaultValue)
                                    : ContinuousRow (p.name.c_str(), p.defaultValue, {}, p.flags));
    setParameterTable (ParameterTable (rows.data(), (int) rows.size()));

    for (size_t i = 0; i < count; ++i)
        addOlvParameter();

    // Sixteen zeroed records, the count that getPresetPointer checks against; a negative size
    // counts as 0.
    presets.assign (16, std::vector<uint8_t> ((size_t) juce::jmax (0, config.presetSize), 0));
    numPrograms = config.numPrograms;

    syncControls.create ((int) count);
    initSyncControl (nullptr);
    enableSyncControl (config.syncableIndex, nullptr, true);

    InitMIDI();
    startTicks();
}

TestEffect::~TestEffect()
{
    // Has to happen here: by the time the base destructor runs, the members and overrides of this
    // class are gone.
    stopFrameworkServices();
}

void TestEffect::prepareToPlay (double rate, int)
{
    sampleRate = rate;
    midiCollector.reset (rate);
}

void TestEffect::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const AudioThreadScope audioThreadScope (*this);
    juce::ScopedNoDenormals noDenormals;
    MyEffect::processBlock (buffer, midi);

    if (isBypassed())
        blocksSeenBypassed.fetch_add (1, relaxed);
    else if (! config.parameters.empty())
        buffer.applyGain (values[0].load (relaxed));

    blocksProcessed.fetch_add (1, relaxed);
}

bool TestEffect::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    return layouts.getMainInputChannelSet() == juce::AudioChannelSet::stereo() &&
        layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

juce::AudioProcessorEditor* TestEffect::createEditor()
{
    if (config.editorFactory)
        return config.editorFactory (*this);
    return new juce::GenericAudioProcessorEditor (*this);
}

void TestEffect::getStateInformation (juce::MemoryBlock& dest)
{
    // Block order is header, values, MIDI bindings, and takeCurrentProgramState reads the blocks
    // back in that order.
    myMemoryBlock writer;
    writer.destination = &dest;

    const stateHeader header { stateHeader::olvMagic, getProgramID(), stateHeader::currentVersion };
    writer.appendBlock (&header, sizeof (header));

    std::vector<float> stored (config.parameters.size());
    for (size_t i = 0; i < stored.size(); ++i)
        stored[i] = values[i].load (relaxed);
    writer.appendBlock (stored.data(), (long) (stored.size() * sizeof (float)));

    appendMidiBindingChunk (writer);
}

void TestEffect::setStateInformation (const void* data, int size)
{
    takeCurrentProgramState (data, size);
}

// One program: the whole state and the current program's are the same block.
bool TestEffect::takeCurrentProgramState (const void* data, int size)
{
    myMemoryBlock reader;
    reader.setDataBlock (data, 0, (size_t) juce::jmax (0, size));

    const uint8_t* chunk = reader.getNextBlock();
    // A missing or short header rejects the state before anything has changed.
    if (chunk == nullptr || reader.getLastLength() < sizeof (stateHeader))
        return false;

    stateHeader header;
    // Copied out because the chunk need not be aligned for the struct.
    std::memcpy (&header, chunk, sizeof (header));
    SwapHeaderToHost (&header);
    if (header.magic != stateHeader::olvMagic || header.pluginCode != getProgramID() || header.version < 102)
        return false;

    // Counts every accepted header, even when no values follow it.
    statesApplied.fetch_add (1, relaxed);

    // Whatever follows is applied as far as it is whole.
    if ((chunk = reader.getNextBlock()) == nullptr)
        return true;

    // A state from a shorter or longer table still loads: 12 bytes of values set the first three
    // parameters, and the rest keep what they have. A trailing partial float is dropped.
    const size_t count = juce::jmin (config.parameters.size(), (size_t) reader.getLastLength() / sizeof (float));
    for (size_t i = 0; i < count; ++i)
    {
        float v;
        std::memcpy (&v, chunk + i * sizeof (float), sizeof (v));
        // NaN and infinity are skipped, which leaves the current value in place; finite values are
        // clamped to 0..1.
        if (std::isfinite (v))
            setIndexedParameter ((int) i, juce::jlimit (0.0f, 1.0f, v));
    }

    if ((chunk = reader.getNextBlock()) != nullptr)
        setMidiInformation (chunk, reader.getLastLength());

    setCurrentProgram (currentProgram);
    return true;
}

void TestEffect::setCurrentProgram (int index)
{
    // An index out of range leaves the current program as it is.
    if (index >= 0 && index < config.numPrograms)
        currentProgram = index;
}

const juce::String TestEffect::getProgramName (int index)
{
    return "Program " + juce::String (index + 1);
}

juce::String TestEffect::getIndexedParameterTextFromValue (int i, float v, int maxLength)
{
    if (i < 0 || i >= (int) config.parameters.size())
        return " ";

    // Assignment parameters show the agitation ID for their value instead of a number.
    if (agitationTargetOf (i) >= 0)
    {
        char id[kDisplayTextSize];
        FloatToAgitationIDStr (v, id, maxLength);
        return id;
    }

    // The syncable parameter spans 10 seconds, so 0.25 reads "2.500000 s"; other values get two
    // decimals.
    const auto text = i == config.syncableIndex ? formatNumber ("%f s", 10.0 * v) : formatNumber ("%4.2f", v);
    return text.substring (0, juce::jmax (0, maxLength));
}

float TestEffect::getIndexedParameterValueFromText (int i, juce::String text)
{
    // Reverses the scaling of the text: "2.5 s" gives 0.25 for the syncable parameter, and "25 s"
    // is clamped to 1. Text without a number gives 0.
    const double number = text.getDoubleValue();
    const double value = i == config.syncableIndex ? number / 10.0 : number;
    return juce::jlimit (0.0f, 1.0f, (float) value);
}

juce::String TestEffect::getIndexedParameterText (int i)
{
    // While the parameter is synced its text comes from the sync setting, not from the stored
    // value.
    if (GetSyncMode (i))
    {
        char text[kDisplayTextSize];
        SyncToDelaiStr (i, text);
        return text;
    }
    return getIndexedParameterTextFromValue (i, getIndexedParameter (i), OlvParameter::textLength);
}

void TestEffect::getPlainTextFromValue (int i, float v, char* text, int size)
{
    if (text == nullptr || size <= 0)
        return;

    char plain[kDisplayTextSize];
    if (i == config.syncableIndex)
        FormatDisplayText (plain, "%f s", 10.0 * v);
    else
        FormatDisplayText (plain, "%4.2f", v);
    // Cuts the text to the caller's buffer and always terminates it.
    std::snprintf (text, (size_t) size, "%s", plain);
}

float TestEffect::getValueFromPlainText (int i, const char* text)
{
    double number = 0.0;
    // Null or unreadable text counts as 0.
    if (text == nullptr || ! ReadLeadingNumber (text, &number))
        number = 0.0;

    const double value = i == config.syncableIndex ? number / 10.0 : number;
    return Clip (0.0f, 1.0f, (float) value);
}

void TestEffect::setIndexedParameter (int i, float v)
{
    if (i < 0 || i >= (int) config.parameters.size())
        return;

    // Both adjustments come before the store, so getIndexedParameter returns the adjusted value,
    // not the one passed in.
    if (const int target = agitationTargetOf (i); target >= 0)
        v = setAgitationForParam (target, i, v);

    if (i == config.syncableIndex)
        v = SearchSyncValue (i, v);

    values[(size_t) i].store (v, relaxed);
    setCalls.fetch_add (1, relaxed);

    if (i == config.agitationOnIndex)
    {
        const bool on = v > 0.5f;
        // The exchange returns the previous state, so SetAgitation runs only on a change from off
        // to on, and not during an agitation write. Exactly 0.5 counts as off.
        if (! agitationOn.exchange (on, relaxed) && on && ! isAgitationWrite())
            SetAgitation();
    }
    if (i == config.agitationAmplIndex)
        agitationAmplitudes[0].store (v, relaxed);
    if (i == config.agitationSpeedIndex)
    {
        // A speed value of 0 skips the conversion and leaves 1 per tick.
        float perTick = 1.0f;
        if (v != 0.0f)
            FloatToAgitationSpeed (v, &perTick);
        agitationSpeeds[0].store (perTick, relaxed);
    }
    // Applies to the agitated parameter itself, not to its assignment: with agitationConfig, that
    // is 0, 1 or 3.
    if (isAgitationTarget (i))
        resetAgitation (i);

    NonInterpolateParameter (i, true);
    updateEditor();
}

float TestEffect::getIndexedParameter (int i)
{
    if (i < 0 || i >= (int) config.parameters.size())
        return 0.0f;
    return values[(size_t) i].load (relaxed);
}

void TestEffect::getPresetStates (int* states)
{
    // The caller's array must have room for 16 ints.
    for (int k = 0; k < 16; ++k)
        states[k] = 0;
}

void TestEffect::initPreset()
{
    for (auto& preset : presets)
        std::fill (preset.begin(), preset.end(), uint8_t { 0 });
}

void* TestEffect::getPresetPointer (int i)
{
    // Null for an index outside 0..15 or when the config has no preset bytes, so callers never get
    // a pointer to an empty record.
    return i >= 0 && i < 16 && config.presetSize > 0 ? presets[(size_t) i].data() : nullptr;
}

void* TestEffect::getPresetPointerAP (int i)
{
    return getPresetPointer (i);
}

void TestEffect::interpolTask()
{
    // fetch_add returns the count before this call, hence the + 1: a second overlapping step sees
    // 2.
    const int running = concurrentSteps.fetch_add (1) + 1;
    int seen = maxConcurrentSteps.load();
    // A failed exchange reloads seen, so the loop ends once this count is stored or another thread
    // has recorded one at least as high.
    while (running > seen && ! maxConcurrentSteps.compare_exchange_weak (seen, running))
    {
    }

    interpolTaskCalls.fetch_add (1, relaxed);

    // The wait falls between the increment and the decrement, so an overlapping step is sure to be
    // counted.
    if (const int ms = stepSleepMs.load (relaxed); ms > 0)
        juce::Thread::sleep (ms);

    concurrentSteps.fetch_sub (1);
}

void TestEffect::DoAgitation()
{
    // Counted before the base class does the actual step.
    agitationSteps.fetch_add (1, relaxed);
    MyEffect::DoAgitation();
}
} // namespace olv
