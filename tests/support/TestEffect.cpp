#include "tests/support/TestEffect.h"

#include "framework/OlvParameter.h"

#include <cmath>
#include <cstdio>

namespace
{
constexpr auto relaxed = std::memory_order_relaxed;

juce::String formatNumber (const char* format, double value)
{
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
        { "Gain", 0, 1.0f },
        { "Mix", 0, 0.5f },
        { "Mode", 3, 0.0f },
        { "Time", 0, 0.1f },
        { "Agitation", 2, 0.0f },
        { "Ampl Agit 1", 0, 0.0f },
        { " preset ", 16, 0.0f },
    };
    c.syncableIndex = 3;
    c.agitationOnIndex = 4;
    c.agitationAmplIndex = 5;
    return c;
}

TestEffect::TestEffect (Config c)
    : MyEffect (BusesProperties()
                    .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                    .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      config (std::move (c))
{
    const auto count = config.parameters.size();
    values = std::make_unique<std::atomic<float>[]> (count);
    for (size_t i = 0; i < count; ++i)
        values[i].store (config.parameters[i].defaultValue, relaxed);

    for (size_t i = 0; i < count; ++i)
        addOlvParameter();

    presets.assign (16, std::vector<uint8_t> ((size_t) juce::jmax (0, config.presetSize), 0));
    numPrograms = config.numPrograms;

    InitMIDI();
}

TestEffect::~TestEffect()
{
    stopFrameworkServices();
}

void TestEffect::prepareToPlay (double rate, int)
{
    sampleRate = rate;
    midiCollector.reset (rate);
}

void TestEffect::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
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
    return layouts.getMainInputChannelSet() == juce::AudioChannelSet::stereo()
        && layouts.getMainOutputChannelSet() == juce::AudioChannelSet::stereo();
}

juce::AudioProcessorEditor* TestEffect::createEditor()
{
    return new juce::GenericAudioProcessorEditor (*this);
}

void TestEffect::setCurrentProgram (int index)
{
    if (index >= 0 && index < config.numPrograms)
        currentProgram = index;
}

const juce::String TestEffect::getProgramName (int index)
{
    return "Program " + juce::String (index + 1);
}

bool TestEffect::getIndexedParameterDiscrete (int i)
{
    return i >= 0 && i < (int) config.parameters.size() && config.parameters[(size_t) i].steps > 0;
}

int TestEffect::getIndexedParameterNumSteps (int i)
{
    if (getIndexedParameterDiscrete (i))
        return config.parameters[(size_t) i].steps;
    return MyEffect::getIndexedParameterNumSteps (i);
}

juce::String TestEffect::getIndexedParameterTextFromValue (int i, float v, int maxLength)
{
    if (i < 0 || i >= (int) config.parameters.size())
        return " ";

    const auto text = i == config.syncableIndex ? formatNumber ("%f s", 10.0 * v) : formatNumber ("%4.2f", v);
    return text.substring (0, juce::jmax (0, maxLength));
}

float TestEffect::getIndexedParameterValueFromText (int i, juce::String text)
{
    const double number = text.getDoubleValue();
    const double value = i == config.syncableIndex ? number / 10.0 : number;
    return juce::jlimit (0.0f, 1.0f, (float) value);
}

juce::String TestEffect::getIndexedParameterText (int i)
{
    return getIndexedParameterTextFromValue (i, getIndexedParameter (i), OlvParameter::textLength);
}

void TestEffect::setIndexedParameter (int i, float v)
{
    if (i < 0 || i >= (int) config.parameters.size())
        return;

    values[(size_t) i].store (v, relaxed);
    setCalls.fetch_add (1, relaxed);

    if (i == config.agitationOnIndex)
        agitationOn.store (v > 0.5f, relaxed);
    if (i == config.agitationAmplIndex)
        agitationAmplitudes[0].store (v, relaxed);

    NonInterpolateParameter (i, true);
    updateEditor();
}

float TestEffect::getIndexedParameter (int i)
{
    if (i < 0 || i >= (int) config.parameters.size())
        return 0.0f;
    return values[(size_t) i].load (relaxed);
}

juce::String TestEffect::getIndexedParameterName (int i)
{
    if (i < 0 || i >= (int) config.parameters.size())
        return {};
    return config.parameters[(size_t) i].name;
}

float TestEffect::getIndexedDefaultValue (int i)
{
    if (i < 0 || i >= (int) config.parameters.size())
        return 0.0f;
    return config.parameters[(size_t) i].defaultValue;
}

void TestEffect::getPresetStates (int* states)
{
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
    return i >= 0 && i < 16 && config.presetSize > 0 ? presets[(size_t) i].data() : nullptr;
}

void* TestEffect::getPresetPointerAP (int i)
{
    return getPresetPointer (i);
}

void TestEffect::interpolTask()
{
    const int running = concurrentSteps.fetch_add (1) + 1;
    int seen = maxConcurrentSteps.load();
    while (running > seen && ! maxConcurrentSteps.compare_exchange_weak (seen, running)) {}

    interpolTaskCalls.fetch_add (1, relaxed);

    if (const int ms = stepSleepMs.load (relaxed); ms > 0)
        juce::Thread::sleep (ms);

    concurrentSteps.fetch_sub (1);
}

void TestEffect::DoAgitation()
{
    agitationSteps.fetch_add (1, relaxed);
}
