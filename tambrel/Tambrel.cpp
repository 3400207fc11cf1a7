/*
 * Sets up a delay plug-in with a mono input, runs its audio blocks through the multi-tap engine,
 * and answers name and tap queries. The constructor builds the programs and the live parameter
 * block from factory row 0 while the busy flag is up, and processBlock gives silence until it
 * drops. prepareToPlay caches the channel counts and sets the sample rate that the text converters
 * work with. processBlock then cuts the host's buffer into pieces and works on them in place. Both
 * name methods take the whole-value-set lock, because other operations rewrite the same records.
 */
#include "tambrel/Tambrel.h"
#include "framework/RelaxedOrder.h"

#include "framework/OlvParameter.h"
#include "framework/TextHelpers.h"
#include "framework/ValueConverters.h"
#include "tambrel/TambrelConverters.h"
#include "tambrel/TambrelFactoryPresets.h"
#include "tambrel/TambrelRows.h"

#include <algorithm>
#include <cstring>

namespace olv
{
Tambrel::Tambrel()
    // The input starts mono: a default layout that isBusesLayoutSupported refuses
    // would be what the VST 2 wrapper sizes the plug-in by.
    : MyEffect (BusesProperties()
                    .withInput ("Input", juce::AudioChannelSet::mono(), true)
                    .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , presets (*this, *this, presetConfig())
{
    if (supportMultichannel())
        setChannelLayoutOfBus (false, 0, juce::AudioChannelSet::canonicalChannelSet (8));

    // Stays up until the programs, live values and presets below are filled in; processBlock
    // clears its buffer while it is set.
    busy.store (true);
    // Detected now, so that the first audio block does not do it.
    getHostType();

    // The delay texts turn a normalised value into milliseconds through this length, so it has to
    // match the engine's real line.
    SetDimBuf (MultiTapEngine::kLineLength);
    syncControls.create (kNumParameters);
    initSyncControl (nullptr);

    numPrograms = kNumPrograms;
    // Both banks must exist before initPreset and setCurrentProgram below, which work on the
    // programs.
    programs = std::make_unique<TambrelProgram[]> ((size_t) kNumPrograms);
    workBank = std::make_unique<TambrelProgram[]> ((size_t) kNumPrograms);
    for (int p = 0; p < kNumPrograms; ++p)
    {
        // A new program sounds like factory row 0 at the sample rate of the moment.
        float factory[kNumParameters];
        FactoryValues (0, factory);
        setSoundValuesToProgram (programs[(size_t) p], factory);
    }

    setParameterTable (parameterRows());
    for (int i = 0; i < kNumParameters; ++i)
    {
        // The array has no initialiser, so each slot gets a defined value before its parameter is
        // added.
        live[i].store (0.0f, relaxed);
        addOlvParameter();
    }

    live[pPreset].store (0.0f, relaxed);
    // Factory presets in every program and in the live set; no glide running.
    initPreset();

    // Eight evenly spaced positions from 0 to 1: k = 0 gives 0, k = 3 gives about 0.429, k = 7
    // gives 1.
    for (int k = 0; k < 8; ++k)
        superSliderPositions[k] = (float) k / 7.0f;
    superSliderRebuild.store (true);

    InitDSP();
    InitMIDI();

    setCurrentProgram (0);
    setIndexedParameter (pSuperSlider, 0.0f);
    setIndexedParameter (pSuperSlider, 0.0f);

    busy.store (false);
    wholeValueSet.prepareStateStorage();
    startLeap();
    startProcess();
    // Last: the message thread's ticks reach only a whole processor.
    startTicks();
}

// Both stops run in the destructor body, while the engine and the program banks still exist; C++
// destroys the members after it.
Tambrel::~Tambrel()
{
    stopFrameworkServices();
    stopLeap();
}

void Tambrel::loadLiveValuesFromFactory()
{
    float factory[kNumParameters];
    FactoryValues (0, factory);
    // The pRange slot carries the upper end of the range, not its size. Center and Width are
    // therefore the midpoint and the difference: First 0.2 and Last 0.6 give 0.4 and 0.4.
    TambrelRows::kTable.forEachIn (TambrelRows::kSoundValue, [&] (int i) { live[i].store (factory[i], relaxed); });
    live[pCenter].store ((factory[pFirst] + factory[pRange]) / 2.0f, relaxed);
    live[pWidth].store (factory[pRange] - factory[pFirst], relaxed);
}

// Loads the factory sound first and overwrites single slots afterwards. In the other order the
// factory pass could undo those resets.
void Tambrel::InitDSP()
{
    loadLiveValuesFromFactory();
    live[pSuperSlider].store (0.0f, relaxed);
    live[pInterSpeed].store (kDefaultInterSpeed, relaxed);
    live[pLoadSpeed].store (0.0f, relaxed);
    live[pPreset].store (0.0f, relaxed);
    live[pFirst].store (0.0f, relaxed);
    parameterRows().forEachAssignment ([this] (int i) { live[i].store (0.0f, relaxed); });
    engine.reset();
}

void Tambrel::setSoundValuesToProgram (TambrelProgram& p, const float* values)
{
    const ParameterTable& table = TambrelRows::kTable;
    table.forEachIn (TambrelRows::kSoundValue, [&] (int i) { *table.programFloat (p, i) = values[i]; });
    // Derived after the loop, since they read the first and last fields of the record rather than
    // the values array.
    p.center = (p.first + p.last) / 2.0f;
    p.width = p.last - p.first;
}

//==============================================================================
void Tambrel::prepareToPlay (double rate, int)
{
    const auto* in = getBus (true, 0);
    const auto* out = getBus (false, 0);
    // A missing or disabled bus counts as 0 channels, and processBlock lets the engine's layout
    // check decide about that.
    numInputs.store (in != nullptr && in->isEnabled() ? in->getNumberOfChannels() : 0, relaxed);
    numOutputs.store (out != nullptr && out->isEnabled() ? out->getNumberOfChannels() : 0, relaxed);
    engine.setChannelCounts (numInputs.load (relaxed), numOutputs.load (relaxed));
    engine.clearLines();

    // Rates of 22000 Hz and below, including 0, are replaced: 16000 becomes 44100, while 22050 is
    // kept. The MIDI collector still gets the host's own rate if it is positive, because its
    // timing follows the host's clock.
    const double working = rate > 22000.0 ? rate : 44100.0;
    SetUtilSampleRate ((long) working);
    sampleRate = working;
    midiCollector.reset (rate > 0.0 ? rate : working);
}

// Accepts mono to mono and mono to stereo. A stereo input is refused even with a stereo output.
bool Tambrel::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    getHostType(); // read, as the design does; no host changes the answer

    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    if (in.isDisabled() || out.isDisabled())
        return false;
    return in == juce::AudioChannelSet::mono() &&
        (out == juce::AudioChannelSet::mono() || out == juce::AudioChannelSet::stereo());
}

void Tambrel::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const AudioThreadScope audioThreadScope (*this);
    juce::ScopedNoDenormals noDenormals;

    const int n = buffer.getNumSamples();
    // The wrapper does not report each block's length: the block tells it.
    setBlockSize (n);
    MyEffect::processBlock (buffer, midi);

    const int channels = buffer.getNumChannels();
    // Tested after the base class has had the block and its MIDI, so those are handled even while
    // the output is silent.
    if (busy.load (relaxed))
    {
        if (! buffer.hasBeenCleared())
            buffer.clear();
        return;
    }

    // Counts cached at prepareToPlay may be stale: never past the buffer.
    const int inputs = std::min (numInputs.load (relaxed), channels);
    const int outputs = std::min (numOutputs.load (relaxed), channels);
    if (n <= 0)
        return;
    if (! MultiTapEngine::isLayoutSupported (inputs, outputs))
    {
        // Without this the host's input would pass through unprocessed, since input and output
        // share the buffer.
        buffer.clear();
        return;
    }

    // These fixed sizes must cover whatever isLayoutSupported lets through, because the loops
    // below fill them by channel count.
    const float* in[2] {};
    float* out[MultiTapEngine::kMaxOutputs] {};
    const bool bypass = isBypassed();

    // Pieces of at most 2048 samples, each with its agitation step.
    for (int offset = 0; offset < n; offset += MultiTapEngine::kMaxPiece)
    {
        // A block of 5000 samples runs as 2048, 2048 and 904.
        const int piece = std::min (MultiTapEngine::kMaxPiece, n - offset);

        // Agitation waits until a glide has reached 1, so the two do not move the values at the
        // same time.
        if (agitationOn.load (relaxed) && interpolationProgress.load (relaxed) >= 1.0f)
            DoAgitation();

        for (int c = 0; c < inputs; ++c)
            in[c] = buffer.getReadPointer (c, offset);
        for (int c = 0; c < outputs; ++c)
            out[c] = buffer.getWritePointer (c, offset);
        // in[0] and out[0] point at the same samples, so the engine must read an input sample
        // before it writes that position.
        engine.process (in, inputs, out, outputs, piece, bypass);
    }

    // Channels past the outputs would carry host input.
    for (int c = outputs; c < channels; ++c)
        buffer.clear (c, 0, n);
}

//==============================================================================
const juce::String Tambrel::getProgramName (int i)
{
    if (i < 0 || i >= kNumPrograms)
        return {};
    // A state restore or program change rewrites the records on another thread.
    const WholeValueSet::Scoped lock (wholeValueSet, WholeValueSet::Request::query());
    if (! lock.runs())
        return {};
    char name[sizeof (TambrelProgram::name)];
    // The copy is made under the lock and terminated by hand: a name that fills the whole field
    // may have no terminator, and then loses its last byte.
    std::memcpy (name, programs[(size_t) i].name, sizeof (name));
    name[sizeof (name) - 1] = 0;
    return juce::String::fromUTF8 (name);
}

void Tambrel::changeProgramName (int i, const juce::String& newName)
{
    if (i < 0 || i >= kNumPrograms)
        return;

    // If the lock does not let the operation run, the new name is dropped and the old one stays.
    const WholeValueSet::Scoped lock (wholeValueSet, WholeValueSet::Request::query());
    if (lock.runs())
        CopyUtf8Field (programs[(size_t) i].name, sizeof (TambrelProgram::name), newName.toRawUTF8());
}

int Tambrel::getNDelay()
{
    return engine.getNDelay();
}

int Tambrel::getFrequencesDelay (float* positions, float* amplitudes)
{
    // With either array missing nothing is written, and the caller is told there are 0 taps.
    if (positions == nullptr || amplitudes == nullptr)
        return 0;
    return engine.getFrequencesDelay (positions, amplitudes);
}
} // namespace olv
