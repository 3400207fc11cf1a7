#include "nuvolet/engine/Nuvolet.h"
#include "framework/RelaxedOrder.h"

#include "framework/MyPluginHostType.h"
#include "framework/NumericHelpers.h"
#include "framework/OlvParameter.h"
#include "framework/StopThreadWithoutKilling.h"
#include "framework/WideSimd.h"
#include "nuvolet/engine/NuvoletConverters.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

namespace olv
{
namespace
{

int BusChannels (const juce::AudioProcessor::Bus* bus)
{
    return bus != nullptr && bus->isEnabled() ? bus->getNumberOfChannels() : 0;
}

// Hosts that want stereo layouts whatever their buses say: Ableton Live (1 to
// 4), Digital Performer (14) and Reaper (22).
bool PrefersStereoLayouts()
{
    const int host = MyEffect::getHostType();
    return MyPluginHostType::isLiveFamily (host) || host == 14 || host == 22;
}

// n samples of one source into its ring: the first `fading` crossfade into what
// the ring held, each at its own record level (the sum and the level's
// complement in double, stored as float), the rest at level; a level of 0 is a
// frozen recording.
void RecordRun (float* ring, const float* x, const float* levels, int fading, float level, int n)
{
    for (int t = 0; t < fading; ++t)
    {
        const double g = levels[t];
        ring[t] = (float) ((double) (levels[t] * x[t]) + (1.0 - g) * (double) ring[t]);
    }
    if (level == 1.0f)
        std::copy (x + fading, x + n, ring + fading);
    else if (level > 0.0f)
        for (int t = fading; t < n; ++t)
            ring[t] = level * x[t];
}

// Eight floats in the compiler's vector type, for a running peak the loop
// vectoriser leaves scalar (a float maximum may not be reordered). Used inside
// functions only, never passed: the calling convention does not matter.
typedef float PeakLanes __attribute__ ((vector_size (32), aligned (4), may_alias));

// One speaker's output: y = (1 - m) * dry + m * wet sample by sample (dry null
// for none); returns the largest magnitude written.
OLV_WIDE_SIMD float MixOutput (float* __restrict y, const float* __restrict dry, const float* __restrict wet,
                               const float* __restrict mix, int n)
{
    if (dry != nullptr)
        for (int t = 0; t < n; ++t)
            y[t] = (1.0f - mix[t]) * dry[t] + mix[t] * wet[t];
    else
        for (int t = 0; t < n; ++t)
            y[t] = mix[t] * wet[t];

    constexpr int kLanes = 8;
    const int whole = n / kLanes * kLanes;
    PeakLanes peaks {};
    for (int t = 0; t < whole; t += kLanes)
    {
        PeakLanes a = *reinterpret_cast<const PeakLanes*> (y + t);
        a = a < 0.0f ? -a : a;
        peaks = a > peaks ? a : peaks;
    }
    float peak = 0.0f;
    for (int l = 0; l < kLanes; ++l)
        peak = std::max (peak, peaks[l]);
    for (int t = whole; t < n; ++t)
        peak = std::max (peak, std::fabs (y[t]));
    return peak;
}

// A read and write of one float per page, which the compiler keeps: the page
// is mapped.
void TouchPages (float* p, size_t count)
{
    constexpr size_t floatsPerPage = 4096 / sizeof (float);
    volatile float* v = p;
    for (size_t i = 0; i < count; i += floatsPerPage)
        v[i] = v[i];
    if (count > 0)
        v[count - 1] = v[count - 1];
}
} // namespace

//==============================================================================
// Studio One (host type 44) is offered a 5.1 input as well.
juce::AudioProcessor::BusesProperties Nuvolet::makeBuses()
{
    const auto surround = juce::AudioChannelSet::canonicalChannelSet (6);
    const auto input = MyEffect::getHostType() == 44 ? surround : juce::AudioChannelSet::stereo();
    return BusesProperties().withInput ("Input", input, true).withOutput ("Output", surround, true);
}

Nuvolet::Nuvolet (int numIn, int numOut, bool startGrainThread)
    : MyEffect (makeBuses())
    , speakers (2)
    , grains (false)
    , sources (1)
    , presets (*this, *this, presetConfig())
{
    stopCounter = 0;
    StopProcess();

    numInputs.store (std::clamp (numIn, 0, kMaxChannels), relaxed);
    numOutputs.store (std::clamp (numOut, 0, kMaxChannels), relaxed);

    setParameterTable (parameterRows());
    for (int i = 0; i < kNumParameters; ++i)
    {
        live[i].store (0.0f, relaxed);
        addOlvParameter();
    }
    for (int s = 0; s < kGainRowLength; ++s)
    {
        peaks[s].store (0.0f, relaxed);
        gainView[s].store (0.0f, relaxed);
    }

    // A cache line more than a slice apart: buffers 4 KiB apart would share
    // the first-level cache's sets, and the mix reads them all at one offset.
    grainBufferData = std::make_unique<float[]> ((size_t) kNumGrainBuffers * kGrainBufferStride);
    for (int i = 0; i < kNumGrainBuffers; ++i)
        grainBuffers[i] = grainBufferData.get() + (size_t) i * kGrainBufferStride;
    std::memset (grainActive, 0, sizeof (grainActive));

    // calloc: pages are mapped on first touch, so only the rings that record
    // cost memory; prepareToPlay touches those.
    for (auto& ring : rings)
        ring = static_cast<float*> (std::calloc (kRingLength, sizeof (float)));
    // Sources beyond a failed allocation are never recorded.
    while (availableRings < kMaxChannels && rings[availableRings] != nullptr)
        ++availableRings;
    inputCopyData = pagedFloats ((size_t) kMaxChannels * kInputCopyLength);
    for (int k = 0; k < kMaxChannels; ++k)
        inputCopies[k] = inputCopyData.get() + (size_t) k * kInputCopyLength;
    // Left uninitialised: only the recorded sources' pages are ever touched.
    previousSliceData.reset (new float[(size_t) kMaxChannels * kSliceLength]);
    for (int k = 0; k < kMaxChannels; ++k)
        previousSlices[k] = previousSliceData.get() + (size_t) k * kSliceLength;

    // Rows are 64 wide whatever the output count, so no layout can overflow them.
    static_assert (PanGainMemo::kSlots == kNumGrainBuffers && PanGainMemo::kRowLength == kGainRowLength,
                   "one gain row per grain buffer");
    panGains = std::make_unique<PanGainMemo>();
    smoothedRows = std::make_unique<float[]> ((size_t) kNumGrainBuffers * kGainRowLength);
    accumulators = pagedFloats ((size_t) kMaxChannels * kSliceLength);
    silentSlice = std::make_unique<float[]> ((size_t) kSliceLength);
    discardSlice = std::make_unique<float[]> ((size_t) kSliceLength);

    // Everything the manager reads is in place before it is given a voice.
    float* ringPointers[kMaxChannels];
    for (int k = 0; k < kMaxChannels; ++k)
        ringPointers[k] = rings[k];
    grains.setOutputBuffers (grainBuffers);
    if (availableRings > 0)
    {
        grains.setInputBuffers (ringPointers, availableRings);
        grains.setRingLength (kRingLength);
    }
    else
    {
        float* silent = silentSlice.get();
        grains.setInputBuffers (&silent, 1);
        grains.setRingLength ((uint32_t) kSliceLength);
    }
    grains.setActiveFlags (grainActive);
    grains.setNumGrains (1);
    writePosition = 0;
    recordLevel = 1.0f;

    speakers.setNumChannels (numOutputs.load (relaxed));
    sources.setSpeakersManager (&speakers);
    sources.setNumSources (numInputs.load (relaxed));
    panner = std::make_unique<AlgoDBAP>();

    syncControls.create (kNumParameters);
    initSyncControl (nullptr);
    numPrograms = kNumPrograms;
    programs = std::make_unique<NuvoletProgram[]> ((size_t) kNumPrograms);
    comparisonPrograms = std::make_unique<NuvoletProgram[]> ((size_t) kNumPrograms);
    initPreset();

    for (int k = 0; k < 8; ++k)
        superSliderPositions[k] = (float) k / 7.0f;
    superSliderRebuild.store (true);
    {
        const NuvoletProgram defaults;
        for (int i = pPreset + 1; i < kNumParameters; ++i)
            if (const float* value = ProgramFloat (defaults, i))
                live[i].store (*value, relaxed);
        live[pLoadSpeed].store (defaults.loadSpeed != 0 ? 1.0f : 0.0f, relaxed);
    }
    agitationMasterValue.store (0.0f, relaxed);

    numOutputs.store (BusChannels (getBus (false, 0)), relaxed);
    numInputs.store (BusChannels (getBus (true, 0)), relaxed);
    sources.setNumSources (numInputs.load (relaxed));
    speakers.setNumChannels (numOutputs.load (relaxed));
    initVectors();

    NuvoletUnits::setNumGrainForUtils (GrainManager::kNumVoices);
    forceBestLayouts.store (true);

    // The parameter flags and agitation pool exist before the first program applies.
    InitMIDI();

    programs[0].speakersLayout = getIndexedDefaultValue (pSpeakersLayout);
    programs[0].sourcesLayout = getIndexedDefaultValue (pSourcesLayout);
    setCurrentProgram (0);

    routing.setNumInput (numInputs.load (relaxed), sources.getNumActive());
    routing.setNumOutput (numOutputs.load (relaxed), speakers.readCurrent()->count);

    wholeValueSet.prepareStateStorage();

    // Last: the manager thread only ever sees a configured engine.
    if (startGrainThread)
        grains.startThread();
    // The message thread's ticks reach only a whole processor.
    startTicks();
}

Nuvolet::~Nuvolet()
{
    stopFrameworkServices();

    // Before the rings are freed: the manager must be out of its loop.
    stopThreadWithoutKilling (grains);

    for (auto& ring : rings)
    {
        std::free (ring);
        ring = nullptr;
    }
}

//==============================================================================
bool Nuvolet::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    if (in.isDisabled() || out.isDisabled())
        return false;
    if (in.size() > 2 || out.size() > 6)
        return false;
    return in.getAmbisonicOrder() < 0 && out.getAmbisonicOrder() < 0;
}

float Nuvolet::bestLayoutValue (int channels) const
{
    return IndexPopupToFloat (speakers.getBestSetForChannels (channels), SpeakersManager::kNumSlots);
}

void Nuvolet::StopProcess()
{
    ++stopCounter;
    reconfiguring.store (true, relaxed);
}

void Nuvolet::StartProcess()
{
    const int before = stopCounter--;
    if (before <= 1)
    {
        stopCounter = 0;
        reconfiguring.store (false, relaxed);
    }
}

void Nuvolet::ResetProcess() {}

void Nuvolet::prepareToPlay (double rate, int)
{
    // A side whose channel count changed keeps its layout value, unless the
    // layout in use no longer fits or best layouts are forced. A layout that a
    // restored state brought is the user's choice: it is kept whenever it fits.
    const bool restored = layoutsRestored.exchange (false);
    auto adaptSide = [this, restored] (bool input)
    {
        const int channels = std::min (BusChannels (getBus (input, 0)), kMaxChannels);
        auto& count = input ? numInputs : numOutputs;
        if (channels == count.load (relaxed))
            return false;
        count.store (channels, relaxed);
        const int before =
            input ? speakers.getNumSpeakersInSet (sources.getCurrentSet()) : (int) speakers.readCurrent()->count;
        if (input)
            sources.setNumSources (channels);
        else
            speakers.setNumChannels (channels);

        const int parameter = input ? pSourcesLayout : pSpeakersLayout;
        float value = live[parameter].load (relaxed);
        const int slot = FloatToIndexPopup (value, SpeakersManager::kNumSlots);
        const bool restoredFits =
            restored && ! (input ? sources.sourceSetNotAllowed (slot) : speakers.speakerSetNotAllowed (slot));
        if (! restoredFits && (before > channels || forceBestLayouts.load()))
        {
            value = bestLayoutValue (PrefersStereoLayouts() ? 2 : channels);
            forceBestLayouts.store (true);
        }
        setIndexedParameter (parameter, value);
        // Applied here even when this thread is the host's audio thread.
        if (input)
            applySourcesLayout (value);
        else
            applySpeakersLayout (value);
        return true;
    };
    const bool inputsChanged = adaptSide (true);
    const bool outputsChanged = adaptSide (false);
    const bool changed = inputsChanged || outputsChanged;

    forceBestLayouts.store (false);

    SetUtilSampleRate ((long) rate);
    if (rate > 0.0)
        grains.setSampleRate ((float) rate);

    if (changed)
        initVectors();
    setPannerCount();
    grains.setNumInputs ((unsigned) std::max (1, sources.getNumActive()));
    ResetProcess();

    if (changed)
    {
        routing.setNumInput (numInputs.load (relaxed), sources.getNumActive());
        routing.setNumOutput (numOutputs.load (relaxed), speakers.readCurrent()->count);
    }

    if (rate > 0.0)
        sampleRate = rate;
    midiCollector.reset (rate > 0.0 ? rate : sampleRate);

    // Layouts asked for on the audio thread before now are applied here, and the
    // pages of the channels about to run are mapped before the audio thread
    // writes them.
    applyPendingRequests();
    touchChannelPages();

    StartProcess();
}

void Nuvolet::FreeFloats::operator() (float* p) const
{
    std::free (p);
}

// Zeros, of which only the pages touched become resident (calloc knows fresh
// pages are zero and leaves them alone). Throws like new when it fails.
Nuvolet::PagedFloats Nuvolet::pagedFloats (size_t count)
{
    auto* p = static_cast<float*> (std::calloc (count, sizeof (float)));
    if (p == nullptr)
        throw std::bad_alloc();
    return PagedFloats (p);
}

void Nuvolet::touchChannelPages()
{
    const int sourceCount = std::clamp (std::max (numInputs.load (relaxed), sources.getNumActive()), 0, kMaxChannels);
    for (int k = 0; k < sourceCount; ++k)
        if (rings[k] != nullptr)
            TouchPages (rings[k], kRingLength);
    const int inputCount = std::clamp (numInputs.load (relaxed), 0, kMaxChannels);
    TouchPages (inputCopyData.get(), (size_t) inputCount * kInputCopyLength);
    const int outputCount = std::clamp (numOutputs.load (relaxed), 0, kMaxChannels);
    TouchPages (accumulators.get(), (size_t) outputCount * kSliceLength);
}

void Nuvolet::initVectors()
{
    const bool wasReconfiguring = reconfiguring.exchange (true, relaxed);
    setPannerCount();
    panGains->forget();
    std::fill_n (smoothedRows.get(), (size_t) kNumGrainBuffers * kGainRowLength, 0.0f);
    for (auto& p : peaks)
        p.store (0.0f, relaxed);
    if (! wasReconfiguring)
        reconfiguring.store (false, relaxed);
}

// The panner only ever counts speakers the layout has and the outputs carry.
void Nuvolet::setPannerCount()
{
    const int count = speakers.readCurrent()->count;
    panner->setNumSpeakers (std::clamp (std::min (count, numOutputs.load (relaxed)), 0, kGainRowLength));
}

void Nuvolet::applySpeakersLayout (float v)
{
    speakers.setSpeakersSet (FloatToIndexPopup (v, SpeakersManager::kNumSlots));
    setPannerCount();
    routing.setNumOutput (numOutputs.load (relaxed), speakers.readCurrent()->count);
}

float Nuvolet::playingOutputLayout()
{
    return playingSpeakersLayout (getIndexedParameter (pSpeakersLayout));
}

void Nuvolet::takeOverLayoutBank (const SpeakersManager& edited)
{
    speakers.copy (&edited);
    // A refused layout stays refused unless its edit made it fit; the one that
    // played then plays as edited.
    applySpeakersLayout (playingOutputLayout());
    setParameterChanged (pSpeakersLayout, true);
    updateEditor();
}

void Nuvolet::applySourcesLayout (float v)
{
    sources.setSourcesSet (FloatToIndexPopup (v, SourcesManager::kNumSlots));
    grains.setNumInputs ((unsigned) std::max (1, sources.getNumActive()));
}

void Nuvolet::applyPendingRequests()
{
    if (! mayWait())
        return;
    const float speakersValue = pendingSpeakersLayout.exchange (-1.0f, relaxed);
    if (speakersValue >= 0.0f)
        applySpeakersLayout (speakersValue);
    const float sourcesValue = pendingSourcesLayout.exchange (-1.0f, relaxed);
    if (sourcesValue >= 0.0f)
        applySourcesLayout (sourcesValue);
}

void Nuvolet::timerCallback()
{
    applyPendingRequests();
    MyEffect::timerCallback();
}

void Nuvolet::threadCallback()
{
    applyPendingRequests();
    MyEffect::threadCallback();
}

//==============================================================================
// Audio thread

void Nuvolet::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const AudioThreadScope audioThreadScope (*this);
    juce::ScopedNoDenormals noDenormals;

    // Host time, tick clock and the offline step: once per host block.
    MyEffect::processBlock (buffer, midi);

    const int n = buffer.getNumSamples();
    if (reconfiguring.load (relaxed))
    {
        if (! buffer.hasBeenCleared())
            buffer.clear();
        return;
    }

    for (int offset = 0; offset < n; offset += kSliceLength)
        processSlice (buffer, offset, std::min (kSliceLength, n - offset));
}

void Nuvolet::allocateBrisquelSurround (juce::AudioBuffer<float>& buffer, float** ptrs, int offset, const IOMaps& maps,
                                        bool output)
{
    const int count =
        std::min ((output ? numOutputs : numInputs).load (relaxed), std::min (buffer.getNumChannels(), kMaxChannels));
    const uint32_t* map = output ? maps.outputMap : maps.inputMap;
    for (int c = 0; c < count; ++c)
        if (map[c] < (uint32_t) kMaxChannels)
            ptrs[map[c]] = buffer.getWritePointer (c, offset);
}

void Nuvolet::processSlice (juce::AudioBuffer<float>& buffer, int offset, int n)
{
    const int channels = buffer.getNumChannels();
    const int nIn = std::clamp (numInputs.load (relaxed), 0, std::min (channels, kMaxChannels));
    const int nOut = std::clamp (numOutputs.load (relaxed), 0, std::min (channels, kMaxChannels));

    // Engine channels no host channel reaches read silence (a slice nothing
    // writes) and write nowhere.
    float* in[kMaxChannels];
    float* out[kMaxChannels];
    std::fill_n (in, kMaxChannels, silentSlice.get());
    std::fill_n (out, kMaxChannels, discardSlice.get());

    const auto maps = routing.readMaps();
    allocateBrisquelSurround (buffer, in, offset, *maps, false);
    allocateBrisquelSurround (buffer, out, offset, *maps, true);

    // Inputs are saved before any output is written: both share the host's
    // channels. A non-finite sample would sound from the ring for 40 s.
    for (int k = 0; k < nIn; ++k)
    {
        const float* src = in[k];
        float* copy = inputCopies[k];
        for (int t = 0; t < n; ++t)
            copy[t] = std::isfinite (src[t]) ? src[t] : 0.0f;
    }

    grains.processBlock ((unsigned) n, live[pLeftRight].load (relaxed), live[pBackFront].load (relaxed));

    // The whole slice is recorded first and the grains rendered after it; what
    // the slice overwrites is kept for grains that read past their own sample.
    // The slice covers at most two runs of the ring: to its end, and from 0.
    const int recorded = std::min ({ nIn, sources.getNumActive(), availableRings });
    const int fading = stepRecordLevel (n);
    const uint32_t firstPosition = (writePosition + 1) % kRingLength;
    const int head = (int) std::min<uint32_t> ((uint32_t) n, kRingLength - firstPosition);
    const float* previous[kMaxChannels] {};
    for (int k = 0; k < recorded; ++k)
    {
        float* ring = rings[k];
        const float* x = inputCopies[k];
        std::copy_n (ring + firstPosition, head, previousSlices[k]);
        std::copy_n (ring, n - head, previousSlices[k] + head);
        previous[k] = previousSlices[k];
        RecordRun (ring + firstPosition, x, recordLevels, std::min (fading, head), recordLevel, head);
        RecordRun (ring, x + head, recordLevels + head, std::max (0, fading - head), recordLevel, n - head);
    }
    writePosition = (writePosition + (uint32_t) n) % kRingLength;
    grains.renderBlock (firstPosition, (unsigned) n, previous);

    activeCount = 0;
    for (int i = 0; i < kNumGrainBuffers; ++i)
    {
        if (grainActive[i] == 0)
            continue;
        activeBuffers[activeCount] = grainBuffers[i];
        activePositions[activeCount] = grains.grainPoints[(size_t) i];
        activeIndexes[activeCount] = i;
        ++activeCount;
    }

    processSpat (out, nOut, std::min (nIn, nOut), n);

    // Host outputs that carry no speaker would keep the host's input.
    for (int c = 0; c < channels; ++c)
    {
        const uint32_t speaker = c < nOut ? maps->outputMap[c] : (uint32_t) kMaxChannels;
        const float* channel = buffer.getReadPointer (c, offset);
        if (speaker >= (uint32_t) kMaxChannels || out[speaker] != channel)
            buffer.clear (c, offset, n);
    }
}

int Nuvolet::stepRecordLevel (int n)
{
    // While Hold fades the recording out (or, switched off, in again) the level
    // moves by 0.0001 a sample, in double, stored as float; once it is at 0 or
    // 1 it stays there for the slice.
    const float hold = live[pHold].load (relaxed);
    double g = recordLevel;
    int fading = 0;
    for (; fading < n; ++fading)
    {
        if (hold > 0.5f && g > 0.0)
            g = (float) std::max (0.0, g - 0.0001);
        else if (hold < 0.5f && g < 1.0)
            g = (float) std::min (1.0, g + 0.0001);
        else
            break;
        recordLevels[fading] = (float) g;
    }
    recordLevel = (float) g;
    return fading;
}

void Nuvolet::processSpat (float* const* out, int numOut, int dryCount, int n)
{
    const auto layout = speakers.readCurrent();
    const int S = std::clamp (std::min (numOut, (int) layout->count), 0, kMaxChannels);
    panner->setNumSpeakers (S);
    const float mixTarget = isBypassed() ? 0.0f : live[pMix].load (relaxed);
    const float spread = live[pSpread].load (relaxed);
    const float gainTarget = targetGain.load (relaxed);

    // Grains that kept their place since the last slice keep their gains.
    panGains->beginSlice (*panner, *layout, spread, 1.0f);
    const float* targets[kNumGrainBuffers];
    for (int j = 0; j < activeCount; ++j)
        targets[j] = panGains->gains (activeIndexes[j], activePositions[j]);

    // The output gain and the mix glide per sample, one-pole, in closed form.
    const float gainFrom = std::isfinite (smoothedGain) ? smoothedGain : gainTarget;
    const float mixFrom = std::isfinite (smoothedMix) ? smoothedMix : mixTarget;
    smoothedGain = gainGlide.fill (gainFrom, gainTarget, gainCurve, n);
    smoothedMix = mixGlide.fill (mixFrom, mixTarget, mixCurve, n);

    // Each grain-to-speaker gain glides towards its target by 1 % per sample.
    float* acc = accumulators.get();
    GrainMixer::Grain sounding[kNumGrainBuffers];
    for (int j = 0; j < activeCount; ++j)
        sounding[j] = { activeBuffers[j], targets[j], smoothedRows.get() + (size_t) activeIndexes[j] * kGainRowLength };
    mixer.mix (sounding, activeCount, gainCurve, S, acc, kSliceLength, n);

    // The speakers that carry a source's dry signal mix it in.
    for (int s = 0; s < S; ++s)
    {
        const float* dry = s < dryCount ? inputCopies[s] : nullptr;
        const float peak = MixOutput (out[s], dry, acc + (size_t) s * kSliceLength, mixCurve, n);
        if (peak > peaks[s].load (relaxed))
            peaks[s].store (peak, relaxed);
    }
    for (int s = S; s < numOut; ++s)
        std::fill_n (out[s], n, 0.0f);

    // What the space view draws: each speaker's loudest grain of the sources.
    const int rows = std::min (activeCount, sources.getNumActive());
    for (int s = 0; s < kGainRowLength; ++s)
    {
        float largest = 0.0f;
        if (s < S)
            for (int j = 0; j < rows; ++j)
            {
                const float t = targets[j][s];
                largest = std::max (largest, t * t);
            }
        gainView[s].store (std::sqrt (largest), relaxed);
    }
}

//==============================================================================
// Views for the editor (message thread)

int Nuvolet::getChannelForSpeaker (int speaker)
{
    const IOMaps maps = routing.getMaps();
    const int count = std::clamp (numOutputs.load (relaxed), 0, IOMaps::kSize);
    for (int c = 0; c < count; ++c)
        if ((int) maps.outputMap[c] == speaker)
            return c;
    return 0;
}

float* Nuvolet::getSpeakersGains()
{
    const int count = std::min ((int) speakers.readCurrent()->count, numOutputs.load (relaxed));
    for (int s = 0; s < kGainRowLength; ++s)
        levels[s] = s < count && sources.getNumActive() > 0 ? gainView[s].load (relaxed) : 0.0f;
    return levels;
}

void Nuvolet::openLayoutEditor()
{
    if (auto* editor = getEditorLink())
        editor->openLayoutEditor();
}

float* Nuvolet::getSpeakersLevels()
{
    const int count = std::min ((int) speakers.readCurrent()->count, numOutputs.load (relaxed));
    for (int s = 0; s < kGainRowLength; ++s)
        levels[s] = s < count ? peaks[s].exchange (0.0f, relaxed) : 0.0f;
    return levels;
}

juce::AudioProcessor* createPluginFilter (int numInputs, int numOutputs)
{
    return new Nuvolet (numInputs, numOutputs);
}
} // namespace olv
