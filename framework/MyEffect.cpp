#include "framework/MyEffect.h"

#include "framework/AgitationID.h"
#include "framework/MyPluginHostType.h"
#include "framework/RandomGenerator.h"
#include "framework/ValueConverters.h"
#include "framework/OlvParameter.h"
#include "framework/PresetText.h"
#include "framework/ProgramFile.h"
#include "framework/cLogfile.h"
#include "widgets/MyArialFont.h"
#include "widgets/MyEditor.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <thread>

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

    // An open file chooser would call back into a product being torn down.
    programFileDialogs.reset();

    // Wait for a step the audio thread may be running right now.
    while (stepRunning.load())
        juce::Thread::yield();
}

//==============================================================================
// Audio thread

void MyEffect::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    juce::ScopedNoDenormals noDenormals;

    // Lock-free and allocation-free; the timer applies the events to the bindings.
    midiCollector.addBlock (midi, buffer.getNumSamples());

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
    // Without a play head, or for a field the host leaves out or fills with
    // nonsense (each field on its own): 60 bpm in 4/4.
    SyncTempo tempo;
    bool playing = false;

    if (auto* playHead = getPlayHead())
    {
        if (const auto position = playHead->getPosition(); position.hasValue())
        {
            const auto bpm = position->getBpm();
            if (bpm.hasValue() && std::isfinite (*bpm) && *bpm >= 1.0 && *bpm <= 999.0)
                tempo.wholeNoteMs = (float) (4.0 * 60000.0 / *bpm);

            if (const auto sig = position->getTimeSignature(); sig.hasValue())
            {
                if (sig->numerator >= 1 && sig->numerator <= 64)
                    tempo.numerator = sig->numerator;
                if (sig->denominator >= 1 && sig->denominator <= 64)
                    tempo.denominator = (float) sig->denominator;
            }

            playing = position->getIsPlaying();
        }
    }

    const SyncTempo stored = getSyncTempo();
    if (tempo.wholeNoteMs != stored.wholeNoteMs || tempo.numerator != stored.numerator
        || tempo.denominator != stored.denominator)
    {
        wholeNoteMs.store (tempo.wholeNoteMs, relaxed);
        timeSigNumerator.store (tempo.numerator, relaxed);
        timeSigDenominator.store (tempo.denominator, relaxed);
        UpdateSyncParameters();
    }

    return playing;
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

    // Before the editor update below, so MIDI changes reach the editor this tick.
    processMidiMessages();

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

    // Assignments made while the lists were busy wait for this, agitation on or off.
    applyPendingAgitation();

    if (agitationOn.load (relaxed) && interpolationProgress.load (relaxed) >= 1.0f)
    {
        bool anyAmplitude = false;
        for (const auto& amplitude : agitationAmplitudes)
            anyAmplitude = anyAmplitude || amplitude.load (relaxed) > 0.0f;

        if (anyAmplitude)
        {
            // Counted before DoAgitation reads agitationSuspended, so a pause
            // either sees this step or the step sees the pause.
            agitationStepsRunning.fetch_add (1);
            DoAgitation();
            agitationStepsRunning.fetch_sub (1);
        }
    }

    stepRunning.store (false);
}

void MyEffect::interpolTask() {}

void MyEffect::DoAgitation()
{
    if (agitationSuspended.load() || agitationLists.capacity() == 0)
        return;

    const auto now = (int64_t) TickCount();
    int64_t last = agitationStartTick.load();
    if (last + 2 >= now)
        return;  // a step acts only when more than two ticks have passed

    // The audio thread only tries the lock; its step is then left to the next one,
    // which covers the time this one skipped.
    AgitationLists::ScopedLock lock (agitationLists, mayWaitForAgitationLists());
    if (! lock.isLocked())
        return;

    // One compare-exchange claims the interval: a step on another thread, or a
    // clock rebase, since the reading above leaves this step nothing to do.
    if (! agitationStartTick.compare_exchange_strong (last, now))
        return;

    applyPendingAgitationLocked();

    const auto elapsed = (float) (now - last);

    for (int k = 0; k < AgitationLists::numGenerators; ++k)
    {
        const float speed = agitationSpeeds[k].load (relaxed);

        agitationLists.forEach (k, [&] (AgitationNode& node) {
            if (node.t < 1.0f)
            {
                node.t = std::min (1.0f, node.t + elapsed * speed);
                if (! doSpecificAgitation (node.param, node.t))
                    setParameterNoAgit (node.param, (1.0f - node.t) * node.start + node.t * node.target);
            }
            else
            {
                const float spread = agitationSpread (k);
                if (! doSpecificRandomizeAgitation (node.param, spread))
                {
                    node.start = getIndexedParameter (node.param);
                    node.target = Clip (0.0f, 1.0f, node.centre + RandC() * spread);
                }
                node.t = 0.0f;
            }
        });
    }

    // Changes the product made from inside the step were posted; apply them now.
    applyPendingAgitationLocked();
}

MyEffect::ScopedAgitationPause::ScopedAgitationPause (MyEffect& effect)
    : owner (effect), previous (effect.agitationSuspended.exchange (true))
{
    // A step takes a few milliseconds at most; a host thread never waits long.
    for (int waited = 0; owner.agitationStepsRunning.load() > 0 && waited < 200; ++waited)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
}

MyEffect::ScopedAgitationPause::~ScopedAgitationPause()
{
    owner.agitationSuspended.store (previous);
}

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

    // The agitation nodes come from a pool with one node per parameter.
    agitationLists.prepare (count);
    agitationListsBuilder.store (juce::Thread::getCurrentThreadId());

    numParameterFlags.store (count);
}

void MyEffect::setParameterNotifyingHost (int i, float v)
{
    if (i < 0 || i >= getMyNumParameters() || ! std::isfinite (v))
        return;

    currentParameter.store (i, relaxed);

    if (const auto* bound = getMidiBinding (i); bound != nullptr && bound->type != MidiBinding::none)
    {
        const auto& binding = *bound;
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
    if (i < 0 || i >= getMyNumParameters())
        return;

    getParameters()[i]->beginChangeGesture();

    // The preset selector and the super slider change many parameters at once.
    if (isPreset (i) || isSuperSlider (i))
    {
        undoHistory.clear();
        return;
    }

    if (! noUndoRedo (i))
        undoHistory.recordBegin (i, getIndexedParameter (i));
}

void MyEffect::endParameterChangeGesture (int i)
{
    if (i < 0 || i >= getMyNumParameters())
        return;

    getParameters()[i]->endChangeGesture();

    if (! isPreset (i) && ! isSuperSlider (i) && ! noUndoRedo (i))
        undoHistory.recordEnd (i, getIndexedParameter (i));
}

//==============================================================================
// Undo history

void MyEffect::applyUndoRecord (const undoStruct& record)
{
    const int p = record.parameter;
    if (p < 0 || p >= getMyNumParameters())
        return;

    // The host sees a gesture, the history does not record one.
    auto* parameter = getParameters()[p];
    parameter->beginChangeGesture();
    setParameterNotifyingHost (p, record.value);
    parameter->endChangeGesture();
}

bool MyEffect::undo()
{
    return undoHistory.undo ([this] (const undoStruct& record) { applyUndoRecord (record); });
}

bool MyEffect::redo()
{
    return undoHistory.redo ([this] (const undoStruct& record) { applyUndoRecord (record); });
}

//==============================================================================
// Presets, programs and state: neutral defaults

bool MyEffect::getUpdatePresetStatus() { return updatePresetStatus.load (relaxed); }
bool MyEffect::isPreset (int) { return false; }
int MyEffect::getPresetSize() { return 0; }
void MyEffect::startProcess() {}
bool MyEffect::isLatencyChanged() { return false; }

void MyEffect::setProgramFileDialogs (std::unique_ptr<ProgramFileDialogs> dialogs)
{
    programFileDialogs = std::move (dialogs);
}

ProgramFileDialogs& MyEffect::getProgramFileDialogs()
{
    if (programFileDialogs == nullptr)
        programFileDialogs = ProgramFileDialogs::createDefault();
    return *programFileDialogs;
}

// An empty file is a cancelled chooser: nothing to do.
void MyEffect::save()
{
    getProgramFileDialogs().chooseFileToSave ([this] (const juce::File& f) { if (f != juce::File()) writeProgramFile (f); });
}

void MyEffect::load()
{
    getProgramFileDialogs().chooseFileToLoad ([this] (const juce::File& f) { if (f != juce::File()) readProgramFile (f); });
}

void MyEffect::writeProgramFile (const juce::File& file)
{
    // Written beside the target and moved over it, so a failure never leaves a
    // half-written program where the old one was.
    juce::TemporaryFile temporary (file);
    bool written = false;
    {
        juce::FileOutputStream out (temporary.getFile());
        written = saveSelf (&out);
    }
    written = written && temporary.overwriteTargetFileWithTemporary();

    if (! written && programFileDialogs != nullptr)
        programFileDialogs->showFailure ("Save Program", "The program could not be written to\n" + file.getFullPathName());
}

void MyEffect::readProgramFile (const juce::File& file)
{
    juce::FileInputStream in (file);
    if (! loadSelf (&in) && programFileDialogs != nullptr)
        programFileDialogs->showFailure ("Load Program", "This file could not be read as a program:\n" + file.getFullPathName());
}

bool MyEffect::saveSelf (juce::FileOutputStream* stream)
{
    if (stream == nullptr || ! stream->openedOk())
        return false;

    // A FileOutputStream opens an existing file at its end: start the file afresh.
    if (! stream->setPosition (0) || stream->truncate().failed())
        return false;

    juce::MemoryBlock block;
    getCurrentProgramStateInformation (block);

    const bool written = ProgramFile::write (*stream, getProgramID(), block);
    stream->flush();
    return written && stream->getStatus().wasOk();
}

bool MyEffect::loadSelf (juce::FileInputStream* stream)
{
    if (stream == nullptr || ! stream->openedOk())
        return false;

    uint32_t programId = 0;  // not compared with the product's
    juce::MemoryBlock block;
    if (! ProgramFile::read (*stream, programId, block))
        return false;

    setCurrentProgramStateInformation (block.getData(), (int) block.getSize());
    return true;
}
int MyEffect::getNumChunk() { return 1; }
bool MyEffect::areMonoAndStereoChunkDifferents() { return false; }
bool MyEffect::isChunkTypeValid (uint32_t, uint32_t) { return true; }
bool MyEffect::compareStateInformation (void*, int) { return true; }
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
    if (slot >= 0 && slot < kNumSuperSlots)
        superSliderSlots[slot].store (RepairSuperSlot (preset), relaxed);
}

long MyEffect::getSuperState (long slot)
{
    return slot >= 0 && slot < kNumSuperSlots ? (long) superSliderSlots[slot].load (relaxed) : -1;
}

void MyEffect::getSuperText (float v, char* text)
{
    int64_t slots[kNumSuperSlots];
    for (int k = 0; k < kNumSuperSlots; ++k)
        slots[k] = superSliderSlots[k].load (relaxed);

    FormatSuperText (v, slots, superSliderPositions, text, kDisplayTextSize);
}

//==============================================================================
// Preset text

juce::String MyEffect::getPresetWord() const
{
    // The display name without the maker's prefix: "Olv Nuvolet" gives "Nuvolet".
    const auto name = getName();
    return name.startsWith ("Olv ") ? name.substring (4) : name;
}

juce::String MyEffect::getPresetString (int i)
{
    if (i < 0 || i >= kNumPresets)
        return {};

    return MakePresetString (getPresetWord(), i, getPresetPointer (i), getPresetSize());
}

bool MyEffect::isPresetStringValid (const juce::String& text)
{
    int p1 = 0, p2 = 0;
    if (! FindPresetTextBlanks (text, p1, p2) || text.substring (0, p1) != getPresetWord())
        return false;

    // This product's own text gives the length of its preset bytes.
    const auto own = getPresetString (1);
    int r1 = 0, r2 = 0;
    if (! FindPresetTextBlanks (own, r1, r2))
        return false;

    const auto bytes = text.substring (p2 + 1);
    return bytes.length() == own.length() - r2 - 1 && IsPresetByteText (bytes, getPresetSize());
}

juce::String MyEffect::getPresetStringTitle (const juce::String& text)
{
    const int p1 = text.indexOfChar (' ');
    const int p2 = p1 < 0 ? -1 : text.indexOfChar (p1 + 1, ' ');
    return "preset " + (p1 < 0 ? juce::String() : p2 < 0 ? text.substring (p1 + 1) : text.substring (p1 + 1, p2));
}

bool MyEffect::setPresetString (int i, const juce::String& text)
{
    if (i < 0 || i >= kNumPresets || ! isPresetStringValid (text))
        return false;

    auto* live = getPresetPointer (i);
    auto* program = getPresetPointerAP (i);
    const int size = getPresetSize();
    if (live == nullptr || program == nullptr || size < 1)
        return false;

    juce::HeapBlock<uint8_t> decoded ((size_t) size, true);
    if (! DecodePresetString (text, decoded.get(), size))
        return false;

    std::memcpy (live, decoded.get(), (size_t) size);
    std::memcpy (program, decoded.get(), (size_t) size);
    SetPreset (i, 5);  // tells the product that preset i was pasted
    return true;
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

    ensureMidiBindings();

    const int bindings = numMidiBindings.load (relaxed);
    for (int i = 0; i < bindings; ++i)
        midiBindings[(size_t) i] = MidiBinding { MidiBinding::none, 1, 1, 60, 0 };
}

void MyEffect::ensureMidiBindings()
{
    if (midiBindings != nullptr)
        return;

    const int count = getMyNumParameters();
    if (count <= 0)
        return;

    // Type 0 binds nothing; the other fields are the defaults of InitMIDI.
    midiBindings = std::make_unique<MidiBinding[]> ((size_t) count);
    for (int i = 0; i < count; ++i)
        midiBindings[(size_t) i] = MidiBinding { MidiBinding::none, 1, 1, 60, 0 };
    numMidiBindings.store (count, relaxed);
}

bool MyEffect::isMidiBind() { return midiLearn.load (relaxed); }

void MyEffect::setMidiBind (bool on)
{
    midiLearn.store (on, relaxed);
    currentParameter.store (-1, relaxed);
}

void MyEffect::unBindCurrentParameter()
{
    if (! isMidiBind())
        return;

    if (auto* binding = getMidiBinding (currentParameter.load (relaxed)))
    {
        binding->type = MidiBinding::none;
        updateEditor();
    }
}

void MyEffect::ResetAllMidiBinding()
{
    if (midiBindings == nullptr)
        return;

    const int count = numMidiBindings.load (relaxed);
    for (int i = 0; i < count; ++i)
        midiBindings[(size_t) i].type = MidiBinding::none;

    updateEditor();
}

void MyEffect::setMidiInformation (const uint8_t* data, size_t length)
{
    ensureMidiBindings();

    // Only the whole records present; a short block leaves the rest as they were.
    MidiLearn::readBindings (midiBindings.get(), numMidiBindings.load (relaxed), data, length);
}

void MyEffect::appendMidiBindingChunk (myMemoryBlock& block)
{
    ensureMidiBindings();

    const int count = numMidiBindings.load (relaxed);
    for (int i = 0; i < count; ++i)
        midiBindings[(size_t) i].reserved = 0;

    block.appendBlock (midiBindings.get(), (long) count * (long) sizeof (MidiBinding));
}

juce::String MyEffect::getCurrentControlMessage()
{
    if (const auto* binding = getMidiBinding (currentParameter.load (relaxed)))
        return MidiLearn::bindingText (*binding);

    return {};
}

MidiBinding* MyEffect::getMidiBinding (int i)
{
    if (midiBindings == nullptr || i < 0 || i >= numMidiBindings.load (relaxed))
        return nullptr;

    return &midiBindings[(size_t) i];
}

void MyEffect::processMidiMessages()
{
    // That host's MIDI is not applied: the queue is emptied and nothing is learnt.
    if (getHostType() == MyPluginHostType::finalCut)
    {
        midiCollector.drain ([] (const MidiEventQueue::Event&) {});
        return;
    }

    ensureMidiBindings();

    midiCollector.drain ([this] (const MidiEventQueue::Event& queued) {
        MidiLearn::Event event;
        if (MidiLearn::classify (queued.data, queued.size, event))
            applyMidiEvent (event);
    });
}

void MyEffect::applyMidiEvent (const MidiLearn::Event& event)
{
    currentControlMessage = event.binding;

    if (isMidiBind())
    {
        if (auto* learnt = getMidiBinding (currentParameter.load (relaxed)))
        {
            learnt->type = event.binding.type;
            learnt->channel = event.binding.channel;
            learnt->number = event.binding.number;
            learnt->note = event.binding.note;
        }
        updateEditor();
    }

    const int count = numMidiBindings.load (relaxed);
    for (int p = 0; p < count; ++p)
    {
        const MidiBinding binding = midiBindings[(size_t) p];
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

        currentParameter.store (p, relaxed);
        setIndexedParameter (p, juce::jlimit (0.0f, 1.0f, value));
    }
}

float MyEffect::convertKeyBoardValue (int, int key, int)
{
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
        highlightTable = std::make_unique<short[]> ((size_t) count * 2);  // zeroed
        numHighlights.store (count, relaxed);
    }

    if (i >= numHighlights.load (relaxed))
        return 0;

    highlightTable[(size_t) i * 2] = on;
    highlightTable[(size_t) i * 2 + 1] = colour;

    if (auto* editor = dynamic_cast<MyEditor*> (getActiveEditor()))
        return editor->SetControlHighliteInfo (i, on, colour);

    return 0;
}

void MyEffect::RefreshHighlight (MyEditor*) {}

void MyEffect::getHighlightInfo (int i, short* on, short* colour)
{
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

//==============================================================================
// Agitation: neutral defaults

int MyEffect::getLastAgitatedParameters() { return 0; }

namespace
{
// Depth of setParameterNoAgit calls on this thread.
thread_local int agitationWriteDepth = 0;
} // namespace

bool MyEffect::isAgitationWrite()
{
    return agitationWriteDepth > 0;
}

void MyEffect::setParameterNoAgit (int i, float v)
{
    if (i < 0 || i >= getMyNumParameters())
        return;

    agitating.store (true, relaxed);
    ++agitationWriteDepth;
    setIndexedParameter (i, v);
    --agitationWriteDepth;
    agitating.store (false, relaxed);
}

bool MyEffect::mayWaitForAgitationLists() const
{
    const auto self = juce::Thread::getCurrentThreadId();
    return self == agitationListsBuilder.load() || self == agitatorThread.getThreadId();
}

float MyEffect::agitationSpread (int generator) const
{
    float spread = 0.0f;
    FloatToAgitationAmpl (agitationAmplitudes[generator].load (relaxed), &spread);
    return spread;
}

float MyEffect::setAgitationForParam (int param, int idParam, float idValue)
{
    const int count = getMyNumParameters();
    const float oldValue = idParam >= 0 && idParam < count ? getIndexedParameter (idParam) : 0.0f;

    // A non-finite value changes nothing: the assignment keeps its value.
    if (! std::isfinite (idValue))
        return oldValue;

    const float newValue = Clip (0.0f, 1.0f, idValue);
    if (param < 0 || param >= count || param >= agitationLists.capacity())
        return newValue;

    AgitationLists::ScopedLock lock (agitationLists, mayWaitForAgitationLists());
    if (! lock.isLocked())
    {
        // Busy (or held by this thread, inside the step): the next holder applies it.
        agitationLists.postAssignment (param, oldValue, newValue);
        return newValue;
    }

    applyPendingAgitationLocked();
    assignAgitationLocked (param, oldValue, newValue);
    return newValue;
}

void MyEffect::assignAgitationLocked (int param, float oldValue, float newValue)
{
    int oldGen = AgitationIDFromAgitationIDValue (oldValue);
    const int newGen = AgitationIDFromAgitationIDValue (newValue);
    const bool newOn = StateFromAgitationIDValue (newValue);

    int foundGen = -1;
    if (const auto* node = agitationLists.find (param, &foundGen))
    {
        oldGen = AgitationIDFromAgitationIDValue (node->idValue);
        const bool oldOn = StateFromAgitationIDValue (node->idValue);
        if (oldOn == newOn && oldGen == newGen)
            return;
    }

    if (oldGen != newGen)
    {
        agitationLists.remove (oldGen, param);
        if (newOn)
        {
            currentAgitation.store (newGen, relaxed);
            agitationControlsChanged.store (true, relaxed);
            updateEditor();
        }
    }

    auto* parameter = dynamic_cast<OlvParameter*> (getParameters()[param]);

    if (newOn)
    {
        const float spread = agitationSpread (newGen);
        const float centre = getIndexedParameter (param);
        const float target = Clip (0.0f, 1.0f, centre + RandC() * spread);
        setSpecificAgitationInitialization (param);
        doSpecificRandomizeAgitation (param, spread);

        // t = 1: the next step draws a fresh target from the present value.
        agitationLists.append (newGen, AgitationNode { param, newValue, centre, target, centre, 1.0f });
        if (parameter != nullptr)
            parameter->agitationGroup = newGen;
    }
    else
    {
        agitationLists.remove (newGen, param);
        if (parameter != nullptr)
            parameter->agitationGroup = agitationLists.getGenerator (param);
    }
}

void MyEffect::restartAgitationNodeLocked (AgitationNode& node, float spread)
{
    setSpecificAgitationInitialization (node.param);
    if (! doSpecificRandomizeAgitation (node.param, spread))
    {
        node.centre = node.start = getIndexedParameter (node.param);
        node.target = Clip (0.0f, 1.0f, node.centre + RandC() * spread);
    }
    node.t = 0.0f;
}

void MyEffect::restartAllAgitationLocked()
{
    for (int k = 0; k < AgitationLists::numGenerators; ++k)
    {
        const float spread = agitationSpread (k);
        agitationLists.forEach (k, [&] (AgitationNode& node) { restartAgitationNodeLocked (node, spread); });
    }

    agitationStartTick.store ((int64_t) TickCount());
}

void MyEffect::recentreAgitationLocked (int param)
{
    int generator = -1;
    if (auto* node = agitationLists.find (param, &generator))
        restartAgitationNodeLocked (*node, agitationSpread (generator));
}

void MyEffect::SetAgitation()
{
    if (! agitationOn.load (relaxed) || isAgitationWrite() || agitationLists.capacity() == 0)
        return;

    AgitationLists::ScopedLock lock (agitationLists, mayWaitForAgitationLists());
    if (! lock.isLocked())
    {
        agitationLists.postRestart();
        return;
    }

    applyPendingAgitationLocked();
    restartAllAgitationLocked();
}

void MyEffect::resetAgitation (int param)
{
    if (! agitationOn.load (relaxed) || isAgitationWrite())
        return;

    // Most parameter changes are of parameters that no list holds: no lock for them.
    if (agitationLists.getGenerator (param) < 0 && ! agitationLists.hasPending())
        return;

    AgitationLists::ScopedLock lock (agitationLists, mayWaitForAgitationLists());
    if (! lock.isLocked())
    {
        agitationLists.postRecentre (param);
        return;
    }

    applyPendingAgitationLocked();
    recentreAgitationLocked (param);
}

void MyEffect::applyPendingAgitation()
{
    if (! agitationLists.hasPending())
        return;

    AgitationLists::ScopedLock lock (agitationLists, mayWaitForAgitationLists());
    if (lock.isLocked())
        applyPendingAgitationLocked();
}

void MyEffect::applyPendingAgitationLocked()
{
    // Bounded, so a product that posts again from every change cannot keep the lock.
    const int limit = agitationLists.capacity();
    AgitationLists::Pending pending;

    for (int n = 0; n < limit && agitationLists.popPending (pending); ++n)
    {
        if ((pending.kinds & AgitationLists::pendingAssignment) != 0)
            assignAgitationLocked (pending.param, pending.oldValue, pending.newValue);

        if ((pending.kinds & AgitationLists::pendingRecentre) != 0 && agitationOn.load (relaxed))
            recentreAgitationLocked (pending.param);
    }

    if (agitationLists.takeRestart() && agitationOn.load (relaxed))
        restartAllAgitationLocked();
}

int MyEffect::getAgitationForParameter (int param) const
{
    return agitationLists.getGenerator (param);
}

float MyEffect::getOriginalValue (int param)
{
    const int generator = agitationLists.getGenerator (param);
    if (generator >= 0)
    {
        // State writers are not real-time: they may wait for the step to finish.
        AgitationLists::ScopedLock lock (agitationLists, true);
        if (lock.isLocked() || agitationLists.isHeldByThisThread())
            if (const auto* node = agitationLists.find (generator, param))
                return node->centre;
    }

    // No node: the live value, rather than a 0 that would be saved as the value.
    return getIndexedParameter (param);
}

void MyEffect::setWrapperGain (float v)
{
    FloatToGain24 (v, &wrapperGain);
}
bool MyEffect::doSpecificAgitation (int, float) { return false; }
bool MyEffect::doSpecificRandomizeAgitation (int, float) { return false; }
void MyEffect::setSpecificAgitationInitialization (int) {}
bool MyEffect::isAgitatorParam (int) { return false; }

//==============================================================================
// Tempo sync
//
// The framework works on the product's plain display texts: value to text, the
// leading number to ms through the unit operations, snap, and back through the
// product's parser. Every text here lives in a fixed buffer: the re-application
// runs on the audio thread.

SyncTempo MyEffect::getSyncTempo() const
{
    return { wholeNoteMs.load (relaxed), timeSigNumerator.load (relaxed), timeSigDenominator.load (relaxed) };
}

bool MyEffect::isSyncActive (int i) const
{
    if (! syncControls.contains (i))
        return false;

    const SyncControl record = syncControls.get (i);
    return record.able != 0 && record.on != 0;
}

void MyEffect::getPlainTextFromValue (int i, float v, char* text, int size)
{
    if (text == nullptr || size <= 0)
        return;

    // The product's text shows the plain value only while sync is off.
    const bool wasOn = syncControls.contains (i) && syncControls.get (i).on != 0;
    if (wasOn)
        syncControls.update (i, [] (SyncControl& r) { r.on = 0; });

    const auto plain = getIndexedParameterTextFromValue (i, v, kDisplayTextSize);

    if (wasOn)
        syncControls.update (i, [] (SyncControl& r) { r.on = 1; });

    plain.copyToUTF8 (text, (size_t) size);
}

float MyEffect::getValueFromPlainText (int i, const char* text)
{
    return getIndexedParameterValueFromText (i, juce::String::fromUTF8 (text != nullptr ? text : ""));
}

float MyEffect::readPlainNumber (int i, float v, bool& endless)
{
    char text[kDisplayTextSize] {};
    getPlainTextFromValue (i, v, text, kDisplayTextSize);
    text[kDisplayTextSize - 1] = 0;

    // A text beginning "--" stands for an endless time.
    endless = text[0] == '-' && text[1] == '-';

    double x = 0.0;
    if (! ReadLeadingNumber (text, &x) || std::isnan (x))
        x = 0.0;
    return (float) x;
}

bool MyEffect::SetSyncMode (int i, bool on)
{
    if (! GetSyncAble (i))
        return false;

    if ((syncControls.get (i).on != 0) == on)
        return true;

    syncControls.update (i, [on] (SyncControl& r) { r.on = on ? 1 : 0; });

    // Switching on snaps the present value at once.
    setIndexedParameter (i, getIndexedParameter (i));
    return true;
}

void MyEffect::reapplySyncParameter (int i)
{
    const SyncControl record = syncControls.get (i);

    float y = getSyncValueFromMs (i, SyncLengthMs (record, getSyncTempo()));
    if (isInHerz (i))
        y = std::abs (y) > 0.0001f ? 1.0f / y : 10000.0f;

    // The length has no sign: keep the one of the value in place.
    bool endless = false;
    if (readPlainNumber (i, getIndexedParameter (i), endless) < 0.0f)
        y = -y;

    char text[kDisplayTextSize];
    FormatDisplayText (text, "%f", (double) y);

    const float v = getValueFromPlainText (i, text);
    if (std::isfinite (v))
        setIndexedParameter (i, Clip (0.0f, 1.0f, v));
}

void MyEffect::UpdateSyncParameters()
{
    if (! syncControls.exists())
        return;

    // Raised so that the values set here are not snapped again; a product loading a
    // program may have raised it already.
    const bool wasUpdating = syncUpdating.exchange (true, relaxed);

    for (int i = 0; i < syncControls.size(); ++i)
        if (isSyncActive (i))
            reapplySyncParameter (i);

    syncUpdating.store (wasUpdating, relaxed);
    updateEditor();
}

void MyEffect::UpdateSyncParameter (int i)
{
    if (! isSyncActive (i))
        return;

    const bool wasUpdating = syncUpdating.exchange (true, relaxed);
    reapplySyncParameter (i);
    syncUpdating.store (wasUpdating, relaxed);
}

float MyEffect::SearchSyncValue (int i, float v)
{
    if (! isSyncActive (i) || syncUpdating.load (relaxed) || ! std::isfinite (v))
        return v;

    bool endless = false;
    float x = readPlainNumber (i, v, endless);

    const bool herz = isInHerz (i);
    if (herz)
    {
        if (std::abs (x) > 0.0001f)
            x = 1.0f / x;
        else
            endless = true;
    }

    const bool negative = x < 0.0f;
    if (negative)
        x = -x;
    if (endless)
        x = 100000.0f;

    SyncControl length {};
    const float snappedMs = SnapSyncLength (getSyncMsFromValue (i, x), getSyncTempo(), length);
    syncControls.update (i, [&length] (SyncControl& r) {
        r.count = length.count;
        r.note = length.note;
    });

    char text[kDisplayTextSize];
    if (endless)
    {
        std::snprintf (text, sizeof (text), "--");
    }
    else
    {
        float y = getSyncValueFromMs (i, snappedMs);
        if (herz)
            y = std::abs (y) > 0.0001f ? 1.0f / y : 10000.0f;  // the zero length has no period
        if (negative)
            y = -y;
        FormatDisplayText (text, "%9.4f", (double) y);
    }

    const float snapped = getValueFromPlainText (i, text);
    return std::isfinite (snapped) ? Clip (0.0f, 1.0f, snapped) : v;
}

int MyEffect::GetNombreMax (int i)
{
    if (! GetSyncAble (i))
        return 1;

    bool endless = false;
    float x = readPlainNumber (i, getValueForMax (i), endless);
    if (endless)
        x = 100000.0f;
    if (isInHerz (i))
        x = std::abs (x) > 0.0001f ? 1.0f / x : 10000.0f;

    return SyncBarLimit (getSyncMsFromValue (i, x), getSyncTempo());
}

float MyEffect::getSyncMsFromValue (int, float v) { return v * 1000.0f; }
float MyEffect::getSyncValueFromMs (int, float ms) { return ms / 1000.0f; }
float MyEffect::getValueForMax (int) { return 1.0f; }
bool MyEffect::isInHerz (int) { return false; }

int MyEffect::GetSyncNombre (int i)
{
    return GetSyncAble (i) ? (int) syncControls.get (i).count : 1;
}

int MyEffect::GetSyncNote (int i)
{
    return GetSyncAble (i) ? (int) syncControls.get (i).note : 4;
}

bool MyEffect::GetSyncMode (int i)
{
    return isSyncActive (i);
}

bool MyEffect::GetSyncAble (int i)
{
    return syncControls.contains (i) && syncControls.get (i).able != 0;
}

void MyEffect::SetSyncNombre (int i, int count)
{
    // Out-of-range counts wrap past 101 and are repaired to 0, as from a program.
    if (syncControls.contains (i))
        syncControls.update (i, [count] (SyncControl& r) { r.count = (uint32_t) count; });
}

void MyEffect::SetSyncNote (int i, int note)
{
    if (syncControls.contains (i))
        syncControls.update (i, [note] (SyncControl& r) { r.note = (uint32_t) note; });
}

void MyEffect::ToggleSyncMode (int i)
{
    if (GetSyncAble (i))
        syncControls.update (i, [] (SyncControl& r) { r.on = r.on != 0 ? 0 : 1; });
}

void MyEffect::SyncToDelaiStr (int i, char* text)
{
    if (text == nullptr)
        return;

    text[0] = 0;
    if (! GetSyncAble (i))
        return;

    char name[16];  // "101 bars" at most
    SyncLengthName (syncControls.get (i), name, (int) sizeof (name));

    bool endless = false;
    const float plain = readPlainNumber (i, getIndexedParameter (i), endless);

    if (plain < 0.0f)
        std::snprintf (text, (size_t) kDisplayTextSize, "- %s", name);
    else if (endless)
        std::snprintf (text, (size_t) kDisplayTextSize, "--");
    else
        std::snprintf (text, (size_t) kDisplayTextSize, "%s", name);
}

void MyEffect::IncSync (int i)
{
    if (! GetSyncAble (i))
        return;

    if (syncControls.get (i).note != 0)
    {
        syncControls.update (i, [] (SyncControl& r) {
            r.count = 1;
            r.note = r.note > 0 ? r.note - 1 : 0;
        });

        // A note value as long as a bar is shown as one bar.
        if (CheckForBar (i))
            syncControls.update (i, [] (SyncControl& r) { r.note = 0; });
    }
    else
    {
        const uint32_t limit = (uint32_t) GetNombreMax (i);
        syncControls.update (i, [limit] (SyncControl& r) { r.count = juce::jmin (r.count + 1, limit); });
    }

    UpdateSyncParameter (i);
}

void MyEffect::DecSync (int i)
{
    if (! GetSyncAble (i))
        return;

    const SyncControl record = syncControls.get (i);
    if (record.note != 0)
    {
        syncControls.update (i, [] (SyncControl& r) {
            if (r.note >= kMaxSyncNote)
            {
                r.count = 0;  // the zero length
                r.note = kMaxSyncNote;
            }
            else
            {
                r.note = r.note + 1;
            }
        });
    }
    else if (record.count <= 1)
    {
        // Below one bar: the longest note value shorter than a bar.
        syncControls.update (i, [] (SyncControl& r) { r.count = 1; });
        SetSyncNoteFromBar (i);
    }
    else
    {
        syncControls.update (i, [] (SyncControl& r) { r.count = r.count > 1 ? r.count - 1 : 1; });
    }

    UpdateSyncParameter (i);
}

void MyEffect::SetSyncNoteFromBar (int i)
{
    if (! syncControls.contains (i))
        return;

    const uint32_t note = SyncNoteBelowBar (getSyncTempo());
    if (note != 0)
        syncControls.update (i, [note] (SyncControl& r) {
            r.count = 1;
            r.note = note;
        });
}

bool MyEffect::CheckForBar (int i)
{
    if (! syncControls.contains (i))
        return true;

    const SyncControl record = syncControls.get (i);
    const SyncTempo tempo = getSyncTempo();
    return record.note == 0 || SyncLengthMs (record, tempo) >= tempo.barMs();
}

void MyEffect::initSyncControl (SyncControl* table)
{
    if (! syncControls.exists())
        return;

    const SyncControl initial { 0, 0, 0, 1, 4 };
    for (int i = 0; i < syncControls.size(); ++i)
    {
        if (table != nullptr)
            table[i] = initial;
        else
            syncControls.set (i, initial);
    }
}

void MyEffect::enableSyncControl (int i, SyncControl* table, bool able)
{
    if (! syncControls.contains (i))
        return;

    if (table != nullptr)
        table[i].able = able ? 1 : 0;
    else
        syncControls.update (i, [able] (SyncControl& r) { r.able = able ? 1 : 0; });
}

void MyEffect::copySyncControlFrom (const SyncControl* src)
{
    if (! syncControls.exists() || src == nullptr)
        return;

    // Records from programs and presets are repaired, not rejected.
    for (int i = 0; i < syncControls.size(); ++i)
        syncControls.set (i, src[i]);
}

void MyEffect::startPresetGlide (const SyncControl* targetSync, int speedParameter, bool loadSpeed, float targetSpeed)
{
    const bool keepSpeed = ! loadSpeed && syncControls.contains (speedParameter);
    const SyncControl keptSpeed = keepSpeed ? syncControls.get (speedParameter) : SyncControl {};
    copySyncControlFrom (targetSync);
    if (loadSpeed)
        setIndexedParameter (speedParameter, targetSpeed);
    else if (keepSpeed)
        syncControls.set (speedParameter, keptSpeed);

    interpolationProgress.store (0.0f);
    interpolationStartTick.store ((int64_t) TickCount(), relaxed);
    InitNonInterpolatedParameters();
}

void MyEffect::copySyncControlTo (SyncControl* dst)
{
    if (! syncControls.exists() || dst == nullptr)
        return;

    for (int i = 0; i < syncControls.size(); ++i)
        dst[i] = syncControls.get (i);
}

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
