#include "framework/MyEffect.h"
#include "framework/RelaxedOrder.h"

#include "framework/cLogfile.h"
#include "framework/MyArialFont.h"
#include "framework/StopThreadWithoutKilling.h"

#include <cmath>

namespace olv
{
namespace
{
double defaultMillisecondSource()
{
    // High-resolution ticks: 64-bit and monotonic, so the tick clock never wraps.
    return juce::Time::getMillisecondCounterHiRes();
}

} // namespace

//==============================================================================
MyThreadAgitator::MyThreadAgitator()
    : juce::Thread ("Agitator Thread")
{
}

void MyThreadAgitator::run()
{
    while (! threadShouldExit())
    {
        if (auto* effect = owner.load())
            effect->threadCallback();

        if (threadShouldExit())
            break;

        // The stop wakes this wait, so shutting down never waits out a period.
        wait (periodMs);
    }
}

MyThreadCheckVersion::MyThreadCheckVersion()
    : juce::Thread ("Check Version Thread")
{
}

//==============================================================================
MyEffect::MyEffect (const juce::AudioProcessor::BusesProperties& buses)
    : juce::AudioProcessor (buses)
    , millisecondSource (defaultMillisecondSource)
{
    MyArialFont::sShared.initFont();
    fontAcquired = true;

    ticker.reset (new EffectTicker (timerPeriodMs, [this] { timerCallback(); }));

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

    stopThreadWithoutKilling (checkVersionThread);

    syncControls.reset();
    highlightTable.reset();

    if (fontAcquired.exchange (false))
        MyArialFont::sShared.releaseFont();

    pluginManager->removePlugin (this);
}

void MyEffect::startTicks()
{
    // The product is complete: a host reads its values from here on.
    hostValues.start();
    ticker->open();
}

void MyEffect::stopFrameworkServices()
{
    // The offline step checks this first, so no audio block re-enters the product.
    servicesStopped = true;

    // First: a tick still running could start the agitator thread again.
    ticker->close();

    // A running step finishes first: the loop checks for the exit after each step.
    stopThreadWithoutKilling (agitatorThread);
    agitatorThread.owner = nullptr;

    disconnectReceiver();

    // An open file chooser would call back into a product being torn down.
    programFileDialogs.reset();

    // Wait for a step the audio thread may be running right now.
    while (stepRunning.load())
        juce::Thread::yield();
}

//==============================================================================
// Audio thread

namespace
{
// The innermost block scope of this thread; each links to the one it is inside.
// A plain pointer: nothing to construct, nothing allocated on the audio thread.
thread_local const MyEffect::AudioThreadScope* innermostAudioScope = nullptr;
} // namespace

MyEffect::AudioThreadScope::AudioThreadScope (const MyEffect& e) noexcept
    : effect (e)
    , outer (innermostAudioScope)
{
    innermostAudioScope = this;
}

MyEffect::AudioThreadScope::~AudioThreadScope()
{
    innermostAudioScope = outer;
}

bool MyEffect::isAudioThread() const
{
    for (auto* scope = innermostAudioScope; scope != nullptr; scope = scope->outer)
        if (&scope->effect == this)
            return true;
    return false;
}

namespace
{
thread_local const MyEffect::HostDeliveryScope* innermostDeliveryScope = nullptr;

bool onMessageThread() noexcept
{
    auto* manager = juce::MessageManager::getInstanceWithoutCreating();
    return manager != nullptr && manager->isThisTheMessageThread();
}
} // namespace

MyEffect::HostDeliveryScope::HostDeliveryScope (const MyEffect& e, bool delivering) noexcept
    : effect (e)
    , outer (innermostDeliveryScope)
    , active (delivering && ! onMessageThread())
{
    innermostDeliveryScope = this;
}

MyEffect::HostDeliveryScope::~HostDeliveryScope()
{
    innermostDeliveryScope = outer;
}

bool MyEffect::isHostDelivery() const
{
    for (auto* scope = innermostDeliveryScope; scope != nullptr; scope = scope->outer)
        if (&scope->effect == this && scope->active)
            return true;
    return false;
}

void MyEffect::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const AudioThreadScope audioThreadScope (*this);
    juce::ScopedNoDenormals noDenormals;

    // Lock-free and allocation-free; the timer applies the events to the bindings.
    midiCollector.addBlock (midi, buffer.getNumSamples());

    ReadTimeInfo();

    advanceAudioClock (buffer.getNumSamples());

    nonRealtime.store (isNonRealtime(), relaxed);

    // Offline rendering paces interpolation and agitation by the audio itself.
    if (nonRealtime.load (relaxed) && ! servicesStopped.load())
        threadCallback();
}

void MyEffect::processBlockBypassed (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi)
{
    const AudioThreadScope audioThreadScope (*this);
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
    if (tempo.wholeNoteMs != stored.wholeNoteMs || tempo.numerator != stored.numerator ||
        tempo.denominator != stored.denominator)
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
    wholeValueSet.applyPending();
    hostValues.tellHost();

    if (! agitatorThread.isThreadRunning())
        agitatorThread.startThread (juce::Thread::Priority::normal);

    if (editorNeedsUpdate.exchange (false, relaxed))
        sendChangeMessage();

    // A size restored since the last tick reaches the open editor first.
    const bool sizeRestored = editorSizeRestored.exchange (false, std::memory_order_acquire);
    if (auto* editor = getEditorLink())
    {
        if (sizeRestored)
            editor->applyStoredSize();
        editor->timerCallback();
    }
}

StoredEditorSize MyEffect::getEditorSize() const
{
    const uint64_t word = editorSize.load (std::memory_order_acquire);
    return { (int) (int32_t) (uint32_t) (word >> 32), (int) (int32_t) (uint32_t) word };
}

void MyEffect::setEditorSize (int64_t width, int64_t height)
{
    const auto cut = [] (int64_t v)
    { return (uint64_t) (uint32_t) (int32_t) juce::jlimit<int64_t> (INT32_MIN, INT32_MAX, v); };
    editorSize.store ((cut (width) << 32) | cut (height), std::memory_order_release);
}

void MyEffect::restoreEditorSize (int64_t width, int64_t height)
{
    setEditorSize (width, height);
    editorSizeRestored.store (true, std::memory_order_release);
}

juce::AudioProcessorEditor* MyEffect::createEditor()
{
    return editorFactory != nullptr ? editorFactory (*this) : nullptr;
}

EditorLink* MyEffect::getEditorLink()
{
    return dynamic_cast<EditorLink*> (getActiveEditor());
}

void MyEffect::updateEditor()
{
    editorNeedsUpdate.store (true, relaxed);
}

void MyEffect::changeListenerCallback (juce::ChangeBroadcaster*) {}
} // namespace olv
