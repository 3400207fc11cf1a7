#include "quillane/effect/QuillaneStereo.h"
#include "framework/RelaxedOrder.h"
#include "quillane/effect/QuillaneFactoryPresets.h"

#include "framework/MyPluginHostType.h"
#include "framework/OlvParameter.h"
#include "framework/RandomGenerator.h"
#include "framework/StopThreadWithoutKilling.h"
#include "quillane/effect/QuillaneConverters.h"
#include "quillane/effect/RealFFT.h"

#include <chrono>
#include <thread>
#include <cmath>

namespace olv
{
namespace
{
constexpr int kStopWaitMs = 1000;
constexpr int kAudioBlockWaitMs = 100;

double nowMs()
{
    return juce::Time::getMillisecondCounterHiRes();
}

// Spins (yielding) while busy holds, for at most timeoutMs; true when it cleared.
bool waitWhileSet (const std::atomic<bool>& busy, int timeoutMs)
{
    const double start = nowMs();
    while (busy.load())
    {
        if (nowMs() - start > timeoutMs)
            return false;
        juce::Thread::yield();
    }
    return true;
}
} // namespace

//==============================================================================
void MyThreadTraitement::run()
{
    AudioThreadScheduling::Follower below (audioThread, stepsBelowAudioThread);
    while (! threadShouldExit())
    {
        // The audio path waits for every hop: as high as the thread that calls it
        // allows, never at its level (where the system refuses, as it was started).
        below.follow();
        // The processor's own step, not through its table of virtual functions:
        // the worker starts in the constructor, while a derived part may still be built.
        if (auto* effect = owner.load();
            effect != nullptr && ! effect->nonRealtime.load (relaxed) && ! heldForTesting.load())
            effect->QuillaneStereo::DoTraitement();
        passDone.signal();

        wake.wait (maxWaitMs);
    }
}

//==============================================================================
QuillaneStereo::QuillaneStereo()
    : MyEffect (BusesProperties()
                    .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                    .withOutput ("Output", juce::AudioChannelSet::stereo(), true))
    , presets (*this, *this, presetConfig())
{
    for (auto& v : values)
        v.store (0.0f, relaxed);

    StopProcess();

    engine = std::make_unique<SpectralProcessor> (2);
    inputRing = std::make_unique<MyRingBuffers> (kRingFrames, false);
    outputRing = std::make_unique<MyRingBuffers> (kRingFrames, false);
    inputRing->SetNumChannels (2);
    outputRing->SetNumChannels (2);

    const size_t maxHop = (size_t) SpectralProcessor::kMaxFrameSize / 4;
    for (int c = 0; c < 2; ++c)
    {
        hopIn[c] = std::make_unique<float[]> (maxHop);
        hopOut[c] = std::make_unique<float[]> (maxHop);
    }
    spectrumCopy = std::make_unique<float[]> ((size_t) SpectralProcessor::kMaxFrameSize + 4);

    syncControls.create (kQuillaneNumParameters);
    program = std::make_unique<QuillaneProgram>();
    scratchProgram = std::make_unique<QuillaneProgram>();
    InitProgram (*program);
    InitProgram (*scratchProgram);

    setParameterTable (parameterRows());
    for (int i = 0; i < kQuillaneNumParameters; ++i)
        addOlvParameter();

    values[pPreset].store (0.0f, relaxed);
    for (int k = 0; k < kQuillaneNumPresets; ++k)
    {
        program->presets[k].state = 0;
        InitPreset (program->presets[k], k);
    }
    presets.loadLivePresets();
    for (int s = 0; s < 8; ++s)
        superSliderPositions[s] = (float) s / 7.0f;
    superSliderRebuild.store (true, relaxed);

    fftAttachUser();
    for (long m = SpectralProcessor::kMinOrder; m <= SpectralProcessor::kMaxOrder; ++m)
        fftInit (m);

    InitMIDI();
    for (int i = 0; i < kQuillaneNumParameters; ++i)
        values[i].store (getIndexedDefaultValue (i), relaxed);
    bandIndex.store (-1, relaxed); // the first program load always sets the frame size

    setCurrentProgram (0);
    setIndexedParameter (pSuperSlider, 0.0f);

    worker.owner.store (this);
    values[pFreeze].store (0.0f, relaxed);
    engine->setFreeze (false);
    hostBlockSize.store (1024, relaxed);

    wholeValueSet.prepareStateStorage();
    startLeap();
    StartProcess();
    // Last: the message thread's ticks reach only a whole processor.
    startTicks();
}

QuillaneStereo::~QuillaneStereo()
{
    // No timer, agitator step or OSC message reaches the processor from here on.
    stopFrameworkServices();

    StopProcess();
    // The worker may be inside a hop of the largest frame: it ends that hop first.
    stopThreadWithoutKilling (worker);
    worker.owner.store (nullptr);

    stopLeap();
    fftDetachUser();
}

//==============================================================================
bool QuillaneStereo::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();
    if (in.isDisabled() || out.isDisabled())
        return false;
    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;
    return in == out;
}

void QuillaneStereo::prepareToPlay (double newSampleRate, int maxBlock)
{
    // The application may call this while its device runs: the callback lock keeps
    // its blocks out, and the stop keeps the worker (and any other caller) out.
    const juce::ScopedLock callbackLock (getCallbackLock());
    StopProcess();
    waitForAudioBlock (kAudioBlockWaitMs);

    hostBlockSize.store (maxBlock, relaxed);

    if (getHostType() == MyPluginHostType::reaper)
        blockSize.store (juce::jmin (maxBlock, maxBlockSize), relaxed);

    nonRealtime.store (isNonRealtime(), relaxed);

    const double r = newSampleRate < 22000.0 ? 44100.0 : newSampleRate;
    SetUtilSampleRate ((long) r);
    sampleRate = r;

    const auto* inBus = getBus (true, 0);
    const auto* outBus = getBus (false, 0);
    numInputs.store (inBus != nullptr ? inBus->getNumberOfChannels() : 0, relaxed);
    numOutputs.store (outBus != nullptr ? outBus->getNumberOfChannels() : 0, relaxed);

    // The rings keep at least one channel, so a block never meets a ring without one.
    const auto ringChannels = [] (int n) { return (unsigned) juce::jlimit (1, 2, n); };
    if (inputRing->GetNumChannels() != ringChannels (numInputs))
        inputRing->SetNumChannels (ringChannels (numInputs));
    if (outputRing->GetNumChannels() != ringChannels (numOutputs))
        outputRing->SetNumChannels (ringChannels (numOutputs));
    engine->setNumChannels (isMono() ? 1 : 2);

    const double hostRate = newSampleRate > 0.0 ? newSampleRate : 44100.0;
    engine->setSampleRates (getSampleRate() > 0.0 ? getSampleRate() : hostRate, r);

    ResetProcess();
    midiCollector.reset (r);

    StartProcess();
}

//==============================================================================
// Audio thread

void QuillaneStereo::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const AudioThreadScope audioThreadScope (*this);
    juce::ScopedNoDenormals noDenormals;
    worker.audioThread.noteCallingThread();
    MyEffect::processBlock (buffer, midi);

    // Busy before the stop test: a stop either sees this block or this block sees it.
    audioBusy.store (true);

    const int n = buffer.getNumSamples();
    const int bufferChannels = buffer.getNumChannels();

    if (processStopped.load() || bufferChannels == 0)
    {
        if (! buffer.hasBeenCleared())
            buffer.clear();
        audioBusy.store (false);
        return;
    }

    blockBypass.store (isBypassed(), relaxed);
    engine->setBypass (blockBypass.load (relaxed));
    nonRealtime.store (isNonRealtime(), relaxed);

    // An empty block has nothing to move, and would make the meter's step infinite.
    if (n <= 0)
    {
        audioBusy.store (false);
        return;
    }

    float* inPtrs[2] {};
    float* outPtrs[2] {};
    const unsigned outChannels = outputRing->GetNumChannels();
    for (unsigned c = 0; c < 2; ++c)
    {
        inPtrs[c] = buffer.getWritePointer (juce::jmin ((int) c, bufferChannels - 1));
        outPtrs[c] = inPtrs[c];
    }

    const long N = frameSize.load (relaxed);

    if (inputRing->AvailForPut() < (unsigned) n)
    {
        // The worker is far behind: this input is lost. Holding the output back by as
        // much brings what follows back to the latency.
        outputLeadIn.fetch_add (n, relaxed);
        loadMeter.store (1.0f, relaxed);
    }
    else
        inputRing->Put (inPtrs, (unsigned) n, false);

    if (loadStartMs.load (relaxed) == 0.0 && inputRing->AvailForGet() >= (unsigned) N)
        loadStartMs.store (nowMs(), relaxed);

    const bool offline = nonRealtime.load (relaxed);
    if (offline)
        passOffline();

    float a = loadMeter.load (relaxed);
    if (readOutput (outPtrs, outChannels, n))
    {
        for (int c = (int) outChannels; c < bufferChannels; ++c)
            buffer.clear (c, 0, n);
    }
    else
    {
        buffer.clear();
        loadMeter.store (1.0f, relaxed);
        a = 1.0f;
    }

    // This block's output needs none of its own input, so the worker is woken only
    // now: it never races the read, and finds the room the read has made.
    if (! offline)
        worker.wake.post();

    const float c = 0.05f * std::log ((float) n) / std::log (1024.0f);
    loadMeter.store (a + (loadTarget.load (relaxed) - a) * c, relaxed);

    audioBusy.store (false);
}

void QuillaneStereo::holdWorkerForTesting (bool held)
{
    worker.heldForTesting.store (held);
    if (! held)
        worker.wake.post();
}

bool QuillaneStereo::waitForAudioBlock (int timeoutMs)
{
    return waitWhileSet (audioBusy, timeoutMs);
}

// Plays stream sample s at a fixed distance from the input, whatever the blocks and
// however late the worker: the lead-in is silence, and samples that were not ready
// in time are dropped when they come, so a late worker costs a silent block, never
// a shift of everything after it. True when the block holds processed output.
bool QuillaneStereo::readOutput (float* const* out, unsigned channels, int n)
{
    const long lead = outputLeadIn.load (relaxed);
    const int silent = (int) juce::jmin<long> (lead, n);
    outputLeadIn.store (lead - silent, relaxed);
    const unsigned rest = (unsigned) (n - silent);
    if (rest == 0)
        return false;

    long skip = outputSkip.load (relaxed);
    if (skip > 0)
        skip -= (long) outputRing->Discard ((unsigned) juce::jmin<long> (skip, (long) kRingFrames));

    const bool ready = skip == 0 && outputRing->AvailForGet() >= rest;
    if (ready)
    {
        float* dest[2] = { out[0] + silent, out[1] + silent };
        outputRing->Get (dest, rest, false);
        for (unsigned c = 0; c < channels; ++c)
            std::fill (out[c], out[c] + silent, 0.0f);
    }
    else
        skip += (long) rest;

    outputSkip.store (skip, relaxed);
    return ready;
}

//==============================================================================
// Worker (or audio thread offline)

void QuillaneStereo::DoTraitement()
{
    tryPass();
}

// Offline, a block is processed whole before it is read. A pass the worker began
// before the switch to offline may still run (late, on a loaded machine): this
// block waits for it to end, then takes what is left itself. Offline, waiting
// is allowed; no lock is taken.
void QuillaneStereo::passOffline()
{
    while (! tryPass() && ! processStopped.load())
        std::this_thread::yield();
}

bool QuillaneStereo::tryPass()
{
    // Busy before the stop test, and one pass at a time whichever thread asks.
    if (workerBusy.exchange (true))
        return false;

    long done = 0;
    while (! processStopped.load() && ! worker.threadShouldExit())
    {
        while (worker.stalledInPassForTesting.load() && juce::Thread::getCurrentThreadId() == worker.getThreadId())
            std::this_thread::sleep_for (std::chrono::milliseconds (1));

        const unsigned hop = (unsigned) engine->getHopSize();
        // A full output ring keeps the input queued rather than overrun the ring.
        if (inputRing->AvailForGet() < hop || outputRing->AvailForPut() < hop)
            break;

        float* in[2] = { hopIn[0].get(), hopIn[1].get() };
        float* out[2] = { hopOut[0].get(), hopOut[1].get() };
        inputRing->Get (in, hop, false);

        engine->processFrame (in, out);

        outputRing->Put (out, hop, false);
        ++done;
    }

    workerBusy.store (false);

    if (done > 0)
        finishLoadMeasurement (done);
    return true;
}

bool QuillaneStereo::waitForWorker (int timeoutMs)
{
    const double end = nowMs() + timeoutMs;
    for (;;)
    {
        // Busy is read last: a pass that takes the last hop is busy until its output is in.
        const auto hop = (unsigned) engine->getHopSize();
        if (processStopped.load() || (inputRing->AvailForGet() < hop && ! workerBusy.load()))
            return true;
        const double left = end - nowMs();
        if (left <= 0.0)
            return false;
        // A pass that ended since the check above left the event signalled.
        worker.passDone.wait ((int) std::ceil (left));
    }
}

void QuillaneStereo::finishLoadMeasurement (long)
{
    const double start = loadStartMs.load (relaxed);
    if (start == 0.0)
        return;

    const double sr = getWorkingSampleRate();
    const double b = (double) juce::jmax (1, (int) blockSize.load (relaxed));
    const double budgetMs = juce::jmax (b, (double) frameSize.load (relaxed) / 4.0) * 1000.0 / sr;
    const double load = (nowMs() - start) / budgetMs;
    loadTarget.store ((float) juce::jlimit (0.0, 1.0, load), relaxed);
    loadStartMs.store (0.0, relaxed);
}

//==============================================================================
// Stop, start, reset

void QuillaneStereo::StopProcess()
{
    processStopped.store (true);
    // A worker that does not finish in time keeps seeing the stop between hops.
    waitWhileSet (workerBusy, kStopWaitMs);
    stopNesting.fetch_add (1);
}

void QuillaneStereo::StartProcess()
{
    const int n = stopNesting.fetch_sub (1);
    if (n <= 1)
    {
        stopNesting.store (0);
        loadStartMs.store (nowMs(), relaxed);
        processStopped.store (false);
        if (! worker.isThreadRunning())
            worker.startThread (juce::Thread::Priority::normal);
        worker.wake.post();
    }
    startProcess();
}

// The worker runs a hop as soon as N/4 new samples are in, and an output hop
// carries the input of 3N/4 samples earlier: a sample waits at most N - 1 samples
// for its hop to come out. The worker starts a hop after the block that completes
// it (offline the audio thread keeps the same hand-over) and is given the room
// below to finish it before its first sample is due.
int QuillaneStereo::getProcessingLatency() const
{
    const long N = frameSize.load (relaxed);
    return (int) (N - 1 + workerRoom (N, hostBlockSize.load (relaxed)));
}

// At least one block of the largest size the host prepared, and a sixteenth of the
// frame whatever the block: a hop's work grows with the frame (3.2 ms for a stereo
// hop at 2^17 on a 4-core AVX2 machine, beyond a 128-sample block), so small blocks
// alone would leave the largest frames too little time. A sixteenth (170 ms at
// 2^17 and 48 kHz) also covers a worker held back by other programs for a while.
long QuillaneStereo::workerRoom (long frameSize, int hostBlock)
{
    return juce::jmax ((long) juce::jmax (1, hostBlock), frameSize / 16);
}

void QuillaneStereo::reportLatency()
{
    setLatencySamples (getProcessingLatency());
}

void QuillaneStereo::ResetProcess()
{
    engine->setSampleRates (getWorkingSampleRate(), (double) GetUtilSampleRate());
    engine->reset();

    // The engine keeps its own frame history and overlap-add tail: the rings carry
    // plain hops.
    inputRing->Reset (0, 0);
    outputRing->Reset (0, 0);
    inputRing->readOverlap.store (0);
    outputRing->writeOverlap.store (0);

    // The block size only sets the load meter's budget: the latency does not follow it.
    const int baseBlock = juce::AudioProcessor::getBlockSize();
    if (baseBlock > 1)
        blockSize.store (baseBlock, relaxed);

    // Silence until the first input sample comes out; the engine's first 3N/4
    // samples stem from frames reaching back before the input began.
    outputLeadIn.store (getProcessingLatency(), relaxed);
    outputSkip.store (3 * frameSize.load (relaxed) / 4, relaxed);
    reportLatency();
}

void QuillaneStereo::setFrameSizeIndex (int index, float v)
{
    if (getHostType() == MyPluginHostType::adobeAudition)
        index = juce::jmin (index, 7);
    index = juce::jlimit (0, kNumBandSizes - 1, index);

    if (index == bandIndex.load (relaxed))
        return;

    StopProcess();
    waitForAudioBlock (kAudioBlockWaitMs);

    program->bands = v;
    values[pBands].store (v, relaxed);
    const long order = SpectralProcessor::kMinOrder + index;
    frameSize.store (1L << order, relaxed);
    bandIndex.store (index, relaxed);
    fftInit (order);

    engine->setFrameSize (1L << order);
    ResetProcess();
    StartProcess();
}

void QuillaneStereo::interpolTask()
{
    presets.interpolTask();

    // A new host block size changes neither the latency nor the rings.
    if (latencyChanged.exchange (false, relaxed))
        reportLatency();
}

//==============================================================================
// Message thread

void QuillaneStereo::timerCallback()
{
    if (modeIndex() == random)
    {
        // High-resolution milliseconds never wrap, so the trigger keeps firing.
        const double now = nowMs();
        if (nextRandomMs.load (relaxed) - now < 0.0)
        {
            const float threshold = values[pThreshold].load (relaxed);
            lastRandomThreshold.store (threshold, relaxed);
            nextRandomMs.store (now + (double) Rand() * 1000.0 * (double) FloatToSEchSec (threshold), relaxed);
            setIndexedParameter (pSample, 1.0f);
            setIndexedParameter (pSample, 0.0f);
        }
    }

    MyEffect::timerCallback();
}

bool QuillaneStereo::GetSpectrum (long* count, float** spectrum)
{
    long n = 0;
    const bool ready = engine->readDisplaySpectrum (spectrumCopy.get(), SpectralProcessor::kMaxFrameSize + 4, n);
    if (count != nullptr)
        *count = n;
    if (spectrum != nullptr)
        *spectrum = spectrumCopy.get();
    return ready;
}

bool QuillaneStereo::hasNewSpectrum() const
{
    return engine->hasNewDisplaySpectrum();
}

float QuillaneStereo::getVuMeter() const
{
    if (modeIndex() == automatic)
        return std::pow (juce::jmax (0.0f, engine->getOnsetFlux()), 0.3f);
    return engine->getGlideProgress (0);
}

float QuillaneStereo::getThreshold() const
{
    if (modeIndex() == automatic)
        return std::pow (juce::jmax (0.0f, engine->getOnsetThreshold()), 0.3f);
    return -1.0f;
}

int QuillaneStereo::modeIndex() const
{
    return FloatToIndexPopup (values[pMode].load (relaxed), kNumModes);
}
} // namespace olv
