#include "framework/MyEffect.h"

#include "framework/MyPluginHostType.h"
#include "framework/OlvParameter.h"
#include "framework/cLogfile.h"
#include "widgets/MyArialFont.h"
#include "widgets/MyEditor.h"

#include <cmath>
#include <mutex>

namespace
{
constexpr int notDetected = -1;
std::atomic<int> cachedHostType { notDetected };
std::mutex hostDetectionLock;

double defaultMillisecondSource()
{
    // High-resolution ticks: 64-bit and monotonic, so the tick clock never wraps.
    return juce::Time::getMillisecondCounterHiRes();
}

constexpr auto relaxed = std::memory_order_relaxed;
} // namespace

//==============================================================================
MyThreadAgitator::MyThreadAgitator() : juce::Thread ("Agitator Thread") {}

void MyThreadAgitator::run()
{
    while (! threadShouldExit())
    {
        if (auto* effect = owner.load())
            effect->threadCallback();

        if (threadShouldExit())
            break;

        // stopThread() wakes this wait, so shutting down never waits out a period.
        wait (periodMs);
    }
}

MyThreadCheckVersion::MyThreadCheckVersion() : juce::Thread ("Check Version Thread") {}

//==============================================================================
MyEffect::MyEffect (const juce::AudioProcessor::BusesProperties& buses)
    : juce::AudioProcessor (buses),
      millisecondSource (defaultMillisecondSource)
{
    MyArialFont::sShared.initFont();
    fontAcquired = true;

    startTimer (timerPeriodMs);

    agitatorThread.owner = this;
    checkVersionThread.owner = this;
    setOwner (this);

    blockEvent = std::make_unique<juce::WaitableEvent> (true);
    blockEvent->signal();
    scratchA = std::make_unique<float[]> (scratchSize);
    scratchB = std::make_unique<float[]> (scratchSize);

    pluginManager->addPlugin (this);

    undoPosition = -1;
    midiCollector.reset (sampleRate);
}

MyEffect::~MyEffect()
{
    stopFrameworkServices();

    if (checkVersionThread.isThreadRunning())
        checkVersionThread.stopThread (5000);

    syncControls.reset();
    highlightTable.reset();
    midiBindings.reset();

    if (fontAcquired.exchange (false))
        MyArialFont::sShared.releaseFont();

    pluginManager->removePlugin (this);
}

void MyEffect::stopFrameworkServices()
{
    // The offline step checks this first, so no audio block re-enters the product.
    servicesStopped = true;

    agitatorThread.signalThreadShouldExit();
    agitatorThread.notify();
    // Long enough for a running step to finish: killing a thread could leave locks held.
    agitatorThread.stopThread (2000);
    agitatorThread.owner = nullptr;

    stopTimer();
    disconnectReceiver();

    // Wait for a step the audio thread may be running right now.
    while (stepRunning.load())
        juce::Thread::yield();
}

//==============================================================================
// Audio thread

void MyEffect::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    juce::ScopedNoDenormals noDenormals;

    ReadTimeInfo();

    audioTicks.store (audioTicks.load (relaxed) + (double) (float) buffer.getNumSamples() * 60.0 / getWorkingSampleRate(),
                      relaxed);
    audioAdvanced.store (true, relaxed);

    nonRealtime.store (isNonRealtime(), relaxed);

    // Offline rendering paces interpolation and agitation by the audio itself.
    if (nonRealtime.load (relaxed) && ! servicesStopped.load())
        threadCallback();
}

void MyEffect::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    bypassed.store (true, relaxed);
    processBlock (buffer, midi);
    bypassed.store (false, relaxed);
}

double MyEffect::getWorkingSampleRate() const
{
    // The host's rate is 0 until it prepares the processor.
    const double hostRate = getSampleRate();
    return hostRate > 0.0 ? hostRate : (sampleRate > 0.0 ? sampleRate : 44100.0);
}

bool MyEffect::ReadTimeInfo()
{
    auto* playHead = getPlayHead();
    if (playHead == nullptr)
        return false;

    const auto position = playHead->getPosition();
    if (! position.hasValue())
        return false;

    // A field the host leaves out, or fills with nonsense, counts as absent on its own.
    const auto bpm = position->getBpm();
    const bool bpmValid = bpm.hasValue() && std::isfinite (*bpm) && *bpm >= 1.0 && *bpm <= 999.0;
    wholeNoteMs.store (bpmValid ? (float) (4.0 * 60000.0 / *bpm) : 4000.0f, relaxed);

    const auto sig = position->getTimeSignature();
    const bool numeratorValid = sig.hasValue() && sig->numerator >= 1 && sig->numerator <= 64;
    const bool denominatorValid = sig.hasValue() && sig->denominator >= 1 && sig->denominator <= 64;
    timeSigNumerator.store (numeratorValid ? sig->numerator : 4, relaxed);
    timeSigDenominator.store (denominatorValid ? (float) sig->denominator : 4.0f, relaxed);

    return true;
}

//==============================================================================
// Message thread: timer and editor link

void MyEffect::timerCallback()
{
    stopTimer();

    if (servicesStopped.load())
        return;

    if (! productNameLogged)
    {
        // The product is complete by the first tick, so its name is known.
        GlobalLogfile.setProductName (getName());
        productNameLogged = true;
    }

    if (! agitatorThread.isThreadRunning())
        agitatorThread.startThread (juce::Thread::Priority::normal);

    if (editorNeedsUpdate.exchange (false, relaxed))
        sendChangeMessage();

    if (auto* editor = dynamic_cast<MyEditor*> (getActiveEditor()))
        editor->timerCallback();

    startTimer (timerPeriodMs);
}

void MyEffect::updateEditor()
{
    editorNeedsUpdate.store (true, relaxed);
}

void MyEffect::changeListenerCallback (juce::ChangeBroadcaster*) {}

//==============================================================================
// Interpolation-and-agitation step

void MyEffect::threadCallback()
{
    bool expected = false;
    if (! stepRunning.compare_exchange_strong (expected, true))
        return;  // the other thread is inside the step

    // Checked after taking the step, so stopFrameworkServices either sees this
    // step running and waits, or this step sees the services stopped.
    if (servicesStopped.load())
    {
        stepRunning.store (false);
        return;
    }

    interpolTask();

    if (agitationOn.load (relaxed) && interpolationProgress.load (relaxed) >= 1.0f)
    {
        bool anyAmplitude = false;
        for (const auto& amplitude : agitationAmplitudes)
            anyAmplitude = anyAmplitude || amplitude.load (relaxed) > 0.0f;

        if (anyAmplitude)
            DoAgitation();
    }

    stepRunning.store (false);
}

void MyEffect::interpolTask() {}
void MyEffect::DoAgitation() {}

//==============================================================================
// Tick clock

double MyEffect::millisecondTicks() const
{
    return millisecondSource() * 60.0 / 1000.0;
}

double MyEffect::TickCount()
{
    const double audio = audioTicks.load (relaxed);
    const double last = lastAudioTicks.exchange (audio, relaxed);

    if (! audioAdvanced.exchange (false, relaxed))
        return followAudioClock.load (relaxed) ? audio : millisecondTicks();

    const bool changed = audio != last;

    if (! followAudioClock.load (relaxed))
    {
        if (! changed)
            return millisecondTicks();

        // Rebase the glides so they do not jump by the difference between clocks.
        interpolationStartTick.store ((int64_t) audio, relaxed);
        agitationStartTick.store ((int64_t) audio, relaxed);
        followAudioClock.store (true, relaxed);
        return audio;
    }

    if (changed)
        return audio;

    // A block of zero samples: back to the millisecond clock.
    const double ms = millisecondTicks();
    interpolationStartTick.store ((int64_t) ms, relaxed);
    agitationStartTick.store ((int64_t) ms, relaxed);
    followAudioClock.store (false, relaxed);
    return ms;
}

double MyEffect::MillisecondCount()
{
    return TickCount() * 1000.0 / 60.0;
}

//==============================================================================
// Parameters

OlvParameter* MyEffect::addOlvParameter()
{
    auto* parameter = new OlvParameter (*this, getParameters().size());
    addParameter (parameter);
    return parameter;
}

int MyEffect::getMyNumParameters()
{
    return getParameters().size();
}

void MyEffect::initParameterFlags()
{
    if (numParameterFlags.load() > 0)
        return;

    const int count = getMyNumParameters();
    if (count <= 0)
        return;

    parameterChanged = std::make_unique<std::atomic<uint8_t>[]> ((size_t) count);
    nonInterpolated = std::make_unique<std::atomic<uint8_t>[]> ((size_t) count);

    for (int i = 0; i < count; ++i)
    {
        parameterChanged[(size_t) i].store (1, relaxed);
        nonInterpolated[(size_t) i].store (0, relaxed);
    }

    anyNonInterpolated.store (false, relaxed);
    numParameterFlags.store (count);
}

void MyEffect::setParameterNotifyingHost (int i, float v)
{
    if (i < 0 || i >= getMyNumParameters() || ! std::isfinite (v))
        return;

    currentParameter.store (i, relaxed);

    if (midiBindings != nullptr && midiBindings[(size_t) i].type != MidiBinding::none)
    {
        const auto& binding = midiBindings[(size_t) i];
        currentControlMessage.type = binding.type;
        currentControlMessage.channel = binding.channel;
        currentControlMessage.number = binding.number;
    }

    setIndexedParameter (i, juce::jlimit (0.0f, 1.0f, v));
}

bool MyEffect::isParameterChanged (int i)
{
    if (i < 0 || i >= numParameterFlags.load (relaxed))
        return false;

    return parameterChanged[(size_t) i].exchange (0, relaxed) != 0;
}

void MyEffect::setParameterChanged (int i, bool v)
{
    if (i >= 0 && i < numParameterFlags.load (relaxed))
        parameterChanged[(size_t) i].store (v ? 1 : 0, relaxed);
}

void MyEffect::initAllParameterChanged (bool v)
{
    const int count = numParameterFlags.load (relaxed);
    for (int i = 0; i < count; ++i)
        parameterChanged[(size_t) i].store (v ? 1 : 0, relaxed);
}

bool MyEffect::isAgitationControlsChanged()
{
    return agitationControlsChanged.exchange (false, relaxed);
}

void MyEffect::setAgitationControlsChanged (bool v)
{
    agitationControlsChanged.store (v, relaxed);
}

void MyEffect::InitNonInterpolatedParameters()
{
    const int count = numParameterFlags.load (relaxed);
    for (int i = 0; i < count; ++i)
        nonInterpolated[(size_t) i].store (0, relaxed);

    anyNonInterpolated.store (false, relaxed);
}

void MyEffect::NonInterpolateParameter (int i, bool excluded)
{
    // Before the product has finished adding its parameters there is nothing to mark.
    if (i < 0 || i >= numParameterFlags.load (relaxed))
        return;

    parameterChanged[(size_t) i].store (1, relaxed);

    if (settingAllParameters.load (relaxed))
        return;

    if (interpolationProgress.load (relaxed) < 1.0f)
    {
        nonInterpolated[(size_t) i].store (excluded ? 1 : 0, relaxed);
        anyNonInterpolated.store (true, relaxed);
    }
}

bool MyEffect::isParameterNonInterpolated (int i) const
{
    if (i < 0 || i >= numParameterFlags.load (relaxed))
        return false;

    return nonInterpolated[(size_t) i].load (relaxed) != 0;
}

bool MyEffect::getParameterVisibility (int i)
{
    if (i < 0 || i >= getMyNumParameters())
        return false;

    const auto name = getIndexedParameterName (i).trim();

    for (const char* hidden : { "Preset", "Super Slider", "SuperSlider", "InterSpeed", "LoadSpeed", "Load Speed" })
        if (name.equalsIgnoreCase (hidden))
            return false;

    return ! name.containsIgnoreCase ("Agit");
}

juce::String MyEffect::getCurrentParameterName()
{
    const int current = currentParameter.load (relaxed);
    if (current < 0 || current >= getMyNumParameters())
        return {};

    return getIndexedParameterName (current);
}

bool MyEffect::getIndexedParameterDiscrete (int) { return false; }
int MyEffect::getIndexedParameterNumSteps (int) { return 1024; }
bool MyEffect::getIndexedParameterStat (int) { return false; }
float MyEffect::getIndexedDefaultValue (int) { return 0.0f; }
bool MyEffect::isMetaIndexedParameter (int) const { return false; }
bool MyEffect::isIndexedParameterAutomatable (int) const { return false; }

void MyEffect::beginParameterChangeGesture (int i)
{
    if (i >= 0 && i < getMyNumParameters())
        getParameters()[i]->beginChangeGesture();
}

void MyEffect::endParameterChangeGesture (int i)
{
    if (i >= 0 && i < getMyNumParameters())
        getParameters()[i]->endChangeGesture();
}

//==============================================================================
// Presets, programs and state: neutral defaults

bool MyEffect::getUpdatePresetStatus() { return updatePresetStatus.load (relaxed); }
bool MyEffect::isPreset (int) { return false; }
int MyEffect::getPresetSize() { return 0; }
void MyEffect::startProcess() {}
bool MyEffect::isLatencyChanged() { return false; }
void MyEffect::save() {}
void MyEffect::load() {}
bool MyEffect::saveSelf (juce::FileOutputStream*) { return false; }
bool MyEffect::loadSelf (juce::FileInputStream*) { return false; }
int MyEffect::getNumChunk() { return 1; }
bool MyEffect::areMonoAndStereoChunkDifferents() { return false; }
bool MyEffect::isChunkTypeValid (uint32_t, uint32_t) { return true; }
bool MyEffect::compareStateInformation (void*, int) { return true; }
bool MyEffect::undo() { return false; }
bool MyEffect::redo() { return false; }
bool MyEffect::noUndoRedo (int) { return false; }

void MyEffect::resetStateInformation()
{
    const int count = getMyNumParameters();
    for (int i = 0; i < count; ++i)
        setIndexedParameter (i, getIndexedDefaultValue (i));

    initPreset();
}

bool MyEffect::isSuperSlider (int) { return false; }
float MyEffect::getAlfa() { return interpolationProgress.load (relaxed); }

void MyEffect::setSuperState (long slot, long preset)
{
    if (slot >= 0 && slot < 8)
        superSliderSlots[slot] = preset;
}

long MyEffect::getSuperState (long slot)
{
    return slot >= 0 && slot < 8 ? (long) superSliderSlots[slot] : -1;
}

void MyEffect::getSuperText (float, char* text)
{
    if (text != nullptr)
        text[0] = 0;
}

void MyEffect::StopInterpolation() {}

float MyEffect::getOldPreset (int) { return 0.0f; }
float MyEffect::getNewPreset (int) { return 0.0f; }
float MyEffect::getOriPreset (int) { return 0.0f; }
float MyEffect::getOldAgitation (int) { return 0.0f; }
float MyEffect::getNewAgitation (int) { return 0.0f; }
float MyEffect::getOriAgitation (int) { return 0.0f; }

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

    if (midiBindings == nullptr)
        midiBindings = std::make_unique<MidiBinding[]> ((size_t) count);

    for (int i = 0; i < count; ++i)
        midiBindings[(size_t) i] = MidiBinding { MidiBinding::none, 1, 1, 60, 0 };
}

bool MyEffect::isMidiBind() { return midiLearn.load (relaxed); }

void MyEffect::setMidiBind (bool on)
{
    midiLearn.store (on, relaxed);
    currentParameter.store (-1, relaxed);
}

void MyEffect::unBindCurrentParameter() {}
void MyEffect::ResetAllMidiBinding() {}
void MyEffect::setMidiInformation (uint8_t*) {}
juce::String MyEffect::getCurrentControlMessage() { return {}; }

MidiBinding* MyEffect::getMidiBinding (int i)
{
    if (midiBindings == nullptr || i < 0 || i >= getMyNumParameters())
        return nullptr;

    return &midiBindings[(size_t) i];
}

void MyEffect::processMidiMessages() {}

float MyEffect::convertKeyBoardValue (int, int key, int)
{
    return juce::jlimit (0.0f, 1.0f, (float) key / 127.0f);
}

void MyEffect::SetControlHighliteInfo (long i, short on, short colour)
{
    if (auto* editor = dynamic_cast<MyEditor*> (getActiveEditor()))
        editor->SetControlHighliteInfo (i, on, colour);
}

void MyEffect::RefreshHighlight (MyEditor*) {}

void MyEffect::getHighlightInfo (int, short* on, short* colour)
{
    if (on != nullptr)
        *on = 0;
    if (colour != nullptr)
        *colour = 4;
}

//==============================================================================
// Agitation: neutral defaults

int MyEffect::getLastAgitatedParameters() { return 0; }

void MyEffect::setParameterNoAgit (int i, float v)
{
    if (i >= 0 && i < getMyNumParameters())
        setIndexedParameter (i, v);
}

float MyEffect::setAgitationForParam (int, int, float v) { return v; }
bool MyEffect::doSpecificAgitation (int, float) { return false; }
bool MyEffect::doSpecificRandomizeAgitation (int, float) { return false; }
void MyEffect::setSpecificAgitationInitialization (int) {}
bool MyEffect::isAgitatorParam (int) { return false; }

//==============================================================================
// Tempo sync: neutral defaults

bool MyEffect::SetSyncMode (int, bool) { return false; }
void MyEffect::UpdateSyncParameters() {}
void MyEffect::UpdateSyncParameter (int) {}
float MyEffect::SearchSyncValue (int, float v) { return v; }
int MyEffect::GetNombreMax (int) { return 0; }
float MyEffect::getSyncMsFromValue (int, float v) { return v * 1000.0f; }
float MyEffect::getSyncValueFromMs (int, float ms) { return ms / 1000.0f; }
float MyEffect::getValueForMax (int) { return 1.0f; }
bool MyEffect::isInHerz (int) { return false; }
int MyEffect::GetSyncNombre (int) { return 0; }
int MyEffect::GetSyncNote (int) { return 0; }
bool MyEffect::GetSyncMode (int) { return false; }
bool MyEffect::GetSyncAble (int) { return false; }
void MyEffect::SetSyncNombre (int, int) {}
void MyEffect::SetSyncNote (int, int) {}
void MyEffect::ToggleSyncMode (int) {}

void MyEffect::SyncToDelaiStr (int, char* text)
{
    if (text != nullptr)
        text[0] = 0;
}

void MyEffect::IncSync (int) {}
void MyEffect::DecSync (int) {}
void MyEffect::SetSyncNoteFromBar (int) {}
bool MyEffect::CheckForBar (int) { return false; }

//==============================================================================
// Host queries

int MyEffect::getHostType()
{
    int code = cachedHostType.load();
    if (code != notDetected)
        return code;

    const std::lock_guard<std::mutex> guard (hostDetectionLock);
    code = cachedHostType.load();
    if (code == notDetected)
    {
        code = MyPluginHostType::getHostType();
        cachedHostType.store (code);
    }
    return code;
}

void MyEffect::setHostTypeForTesting (int code)
{
    cachedHostType.store (code < 0 ? notDetected : code);
}

bool MyEffect::isNonRealtime() const noexcept
{
    const int host = cachedHostType.load (relaxed);
    if (host == MyPluginHostType::adobeAudition || host == MyPluginHostType::izotopeRX7)
        return true;

    return juce::AudioProcessor::isNonRealtime();
}

juce::String MyEffect::getHostName()
{
    if (wrapperType == wrapperType_Standalone)
        return {};

    return MyPluginHostType (getHostType()).getHostDescription();
}

juce::String MyEffect::getPluginType()
{
    switch (wrapperType)
    {
        case wrapperType_VST:         return "VST";
        case wrapperType_VST3:        return "VST3";
        case wrapperType_AudioUnit:   return "AudioUnit";
        case wrapperType_AudioUnitv3: return "AudioUnit v3";
        case wrapperType_AAX:         return "AAX";
        case wrapperType_Standalone:  return "StandAlone";
        case wrapperType_Unity:       return "Unity";
        case wrapperType_Undefined:
        case wrapperType_LV2:
        default:                      return "Unknown";
    }
}

juce::String MyEffect::getTrackName() { return trackName; }

void MyEffect::updateTrackProperties (const TrackProperties& properties)
{
    trackName = properties.name;
}

bool MyEffect::supportMultichannel() { return false; }
bool MyEffect::checkInOutCompatibility() { return true; }
bool MyEffect::getAcceptMultichannelFiles() { return false; }
void MyEffect::forceInitInputOutput() {}
int MyEffect::getMaxInputChannels() { return 2; }
int MyEffect::getNaxOutputChannels() { return 2; }
int MyEffect::convertIndexValue (int i) { return i; }
void MyEffect::setAs (bool on) { asMode = on; }
bool MyEffect::IsAS() { return asMode; }
void MyEffect::startLeap() {}
void MyEffect::stopLeap() {}

int MyEffect::getBundleCurrentVersion (juce::PropertiesFile& props)
{
    return props.getIntValue ("versionMac_Brisquel", 0);
}

//==============================================================================
// Channel configuration, block size and latency

bool MyEffect::isMono() const { return numInputs == 1 && numOutputs == 1; }
bool MyEffect::isStereo() const { return numInputs == 2 && numOutputs == 2; }
bool MyEffect::isMonoStereo() const { return numInputs == 1 && numOutputs == 2; }
bool MyEffect::isInMono() const { return numInputs == 1; }
bool MyEffect::isInStereo() const { return numInputs == 2; }
bool MyEffect::isOutMono() const { return numOutputs == 1; }
bool MyEffect::isOutStereo() const { return numOutputs == 2; }
bool MyEffect::isOutQuad() const { return numOutputs == 4; }
bool MyEffect::isOut5() const { return numOutputs == 5; }
bool MyEffect::isOut5p1() const { return numOutputs == 6; }
bool MyEffect::isOut7() const { return numOutputs == 7; }
bool MyEffect::isOut8() const { return numOutputs == 8; }

void MyEffect::allocateSurroundOut (juce::AudioBuffer<float>& buffer)
{
    // Host channel c goes to framework slot map[c]; slots: L R C Ls Rs, then the
    // further gain channels (LFE in 5.1 is slot 7).
    static constexpr int map8[] = { 0, 1, 5, 6, 2, 7, 3, 4 };
    static constexpr int map6[] = { 0, 1, 2, 7, 3, 4 };
    static constexpr int map5[] = { 0, 1, 2, 3, 4 };
    static constexpr int map5CentreLast[] = { 0, 1, 3, 4, 2 };
    static constexpr int map4[] = { 0, 1, 3, 4 };
    static constexpr int map2[] = { 0, 1 };
    static constexpr int map1[] = { 0 };

    // A buffer with fewer channels than the configured outputs picks the row it can fill.
    const int outputs = juce::jmin ((int) numOutputs, buffer.getNumChannels());

    const int* map = map1;
    int count = 1;

    if (outputs >= 8)      { map = map8; count = 8; }
    else if (outputs == 6) { map = map6; count = 6; }
    else if (outputs == 5) { map = centreFromFifthChannel ? map5CentreLast : map5; count = 5; }
    else if (outputs == 4) { map = map4; count = 4; }
    else if (outputs == 2) { map = map2; count = 2; }
    else if (outputs <= 0) { return; }

    for (int c = 0; c < count; ++c)
        surroundOut[map[c]] = buffer.getWritePointer (c);
}

void MyEffect::setBlockSize (int n)
{
    const int m = juce::jmin (n, maxBlockSize);
    if (m == blockSize.load (relaxed))
        return;

    const int host = getHostType();
    if (host == MyPluginHostType::reaper)
        return;  // that host's varying block sizes are not followed

    blockSize.store (m, relaxed);

    if (host != MyPluginHostType::fruityLoops)
        latencyChanged.store (true, relaxed);
}

void MyEffect::updateLatency (int frameSize, float overlap, int extra)
{
    const int b = blockSize.load (relaxed);
    const int n = frameSize;

    int latency;
    if (b > n)
        latency = b;
    else if ((1.0f - overlap) * (float) n >= (float) b)
        latency = n - b;
    else
        latency = n;

    // Reporting 0 first makes the host see a change even when the value repeats.
    setLatencySamples (0);
    setLatencySamples (latency + extra);
}
