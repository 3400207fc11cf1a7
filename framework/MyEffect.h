#pragma once

#include <juce_audio_devices/juce_audio_devices.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include "framework/AgitationLists.h"
#include "framework/CodecOSCReceiver.h"
#include "framework/EditorLink.h"
#include "framework/EffectTicker.h"
#include "framework/HostValueMirror.h"
#include "framework/MidiBinding.h"
#include "framework/MidiBindingTable.h"
#include "framework/MidiEventQueue.h"
#include "framework/MidiLearn.h"
#include "framework/MyThreadAgitator.h"
#include "framework/ParameterRow.h"
#include "framework/PluginManager.h"
#include "framework/ProgramFileDialogs.h"
#include "framework/StateByteOrder.h"
#include "framework/StoredEditorSize.h"
#include "framework/myMemoryBlock.h"
#include "framework/stateHeader.h"
#include "framework/SyncControl.h"
#include "framework/TailLength.h"
#include "framework/TempoSync.h"
#include "framework/UndoHistory.h"
#include "framework/WholeValueSet.h"

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

namespace olv
{
class MyEditor;
class OlvParameter;
struct PresetReading;

// The processor base of every product. It adds to JUCE's processor a fixed set of
// virtual operations, the per-parameter bookkeeping, the tick clock, the 50 ms
// message-thread tick and the agitator thread. Flags shared between threads are relaxed atomics:
// they carry single values, never records.
class MyEffect : public juce::AudioProcessor,
                 public juce::ChangeBroadcaster,
                 public juce::ChangeListener,
                 public CodecOSCReceiver
{
public:
    explicit MyEffect (const juce::AudioProcessor::BusesProperties& buses);
    ~MyEffect() override;

    // Every product constructor calls this last: from here the message thread's
    // ticks reach the processor, which a host may have built on another thread.
    void startTicks();
    // Every product destructor calls this first, so no thread, tick or OSC message
    // reaches the product while it is torn down. Idempotent.
    void stopFrameworkServices();
    bool isTicking() const { return ticker->isRunning(); }

    //==========================================================================
    // JUCE processor operations
    const juce::String getName() const override = 0;
    void prepareToPlay (double sampleRate, int samplesPerBlock) override = 0;
    void releaseResources() override = 0;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    double getTailLengthSeconds() const override { return TailLength::secondsAt (getSampleRate()); }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }
    // The editor comes from the factory the shipping target set; none without one.
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return editorFactory != nullptr; }
    int getNumPrograms() override = 0;
    int getCurrentProgram() override = 0;
    void setCurrentProgram (int) override = 0;
    const juce::String getProgramName (int) override = 0;
    void changeProgramName (int, const juce::String&) override = 0;
    void getStateInformation (juce::MemoryBlock&) override = 0;
    void setStateInformation (const void*, int) override = 0;
    void updateTrackProperties (const TrackProperties& properties) override;

    //==========================================================================
    // The framework's own operations, in their fixed order.
    virtual bool getIndexedParameterDiscrete (int i);
    virtual int getIndexedParameterNumSteps (int i);
    virtual juce::String getIndexedParameterTextFromValue (int i, float v, int maxLength) = 0;
    virtual float getIndexedParameterValueFromText (int i, juce::String text) = 0;
    virtual juce::String getIndexedParameterText (int i) = 0;
    // A value for parameter i from anywhere (a host, OSC, a pasted preset, a
    // state): one outside the table or not finite changes nothing, any other is
    // clamped to 0..1 and applied by applyParameter under the whole-value-set
    // lock; a host's thread or a block that finds the lock busy leaves the change
    // to its next holder.
    virtual void setIndexedParameter (int i, float v);
    virtual float getIndexedParameter (int i) = 0;
    virtual juce::String getIndexedParameterName (int i);
    virtual bool getIndexedParameterStat (int i);
    virtual float getIndexedDefaultValue (int i);
    virtual bool isMetaIndexedParameter (int i) const;
    virtual bool isIndexedParameterAutomatable (int i) const;
    virtual void beginParameterChangeGesture (int i);
    virtual void endParameterChangeGesture (int i);
    virtual int getMyNumParameters();
    virtual void getPresetStates (int* states) = 0;
    virtual void initPreset() = 0;
    virtual void SetPreset (long i, long mode) = 0;
    virtual bool getUpdatePresetStatus();
    virtual bool isPreset (int i);
    virtual void* getPresetPointer (int i) = 0;
    virtual void* getPresetPointerAP (int i) = 0;
    virtual int getPresetSize();
    // The 50 ms tick on the message thread.
    virtual void timerCallback();
    virtual void threadCallback();
    virtual void updateEditor();
    virtual void startProcess();
    virtual bool isLatencyChanged();
    virtual void save();
    virtual void load();
    virtual bool saveSelf (juce::FileOutputStream* stream);
    virtual bool loadSelf (juce::FileInputStream* stream);
    virtual int getProgramSize() = 0;
    virtual uint32_t getProgramID() = 0;
    virtual int getNumChunk();
    virtual bool areMonoAndStereoChunkDifferents();
    virtual bool isChunkTypeValid (uint32_t type, uint32_t version);
    virtual bool compareStateInformation (void* data, int size);
    virtual bool undo();
    virtual bool redo();
    virtual bool noUndoRedo (int i);
    virtual void InitMIDI();
    virtual bool isMidiBind();
    virtual void setMidiBind (bool on);
    virtual void unBindCurrentParameter();
    virtual void ResetAllMidiBinding();
    virtual void setMidiInformation (const uint8_t* data, size_t length);
    virtual juce::String getCurrentParameterName();
    virtual juce::String getCurrentControlMessage();
    virtual MidiBinding* getMidiBinding (int i);
    virtual float getOldPreset (int);
    virtual float getNewPreset (int);
    virtual float getOriPreset (int);
    virtual float getOldAgitation (int);
    virtual float getNewAgitation (int);
    virtual float getOriAgitation (int);
    virtual void DoAgitation();
    virtual int getLastAgitatedParameters();
    virtual void setParameterNoAgit (int i, float v);
    virtual float setAgitationForParam (int i, int generator, float v);
    virtual bool doSpecificAgitation (int i, float v);
    virtual bool doSpecificRandomizeAgitation (int i, float v);
    virtual void setSpecificAgitationInitialization (int i);
    virtual int SetControlHighliteInfo (long i, short on, short colour);
    virtual void RefreshHighlight (MyEditor* editor);
    virtual void getHighlightInfo (int i, short* on, short* colour);
    virtual bool isAgitatorParam (int i);
    virtual void resetStateInformation();
    virtual bool getParameterVisibility (int i);
    virtual bool isSuperSlider (int i);
    virtual float getAlfa();
    virtual bool isMono() const;
    virtual bool isStereo() const;
    virtual bool isMonoStereo() const;
    virtual bool isInMono() const;
    virtual bool isInStereo() const;
    virtual bool isOutMono() const;
    virtual bool isOutStereo() const;
    virtual bool isOutQuad() const;
    virtual bool isOut5() const;
    virtual bool isOut5p1() const;
    virtual bool isOut7() const;
    virtual bool isOut8() const;
    virtual bool supportMultichannel();
    virtual void allocateSurroundOut (juce::AudioBuffer<float>& buffer);
    virtual bool checkInOutCompatibility();
    virtual bool getAcceptMultichannelFiles();
    virtual void forceInitInputOutput();
    virtual int getMaxInputChannels();
    virtual void setSuperState (long slot, long preset);
    virtual long getSuperState (long slot);
    virtual void getSuperText (float v, char* text);
    virtual void InitNonInterpolatedParameters();
    virtual void NonInterpolateParameter (int i, bool excluded);
    virtual void StopInterpolation();
    virtual void setAs (bool on);
    virtual bool IsAS();
    virtual int getNaxOutputChannels();
    virtual int convertIndexValue (int i);
    virtual juce::String getPluginType();
    virtual juce::String getHostName();
    virtual juce::String getTrackName();
    virtual void startLeap();
    virtual void stopLeap();
    // Switches i's tempo sync under the whole-value-set lock, the program's
    // record following; false when the lock refused it, else whether i is
    // syncable (true for any i in a product whose programs keep sync records).
    virtual bool SetSyncMode (int i, bool on);
    virtual void UpdateSyncParameters();
    virtual void UpdateSyncParameter (int i);
    virtual float SearchSyncValue (int i, float v);
    virtual int GetNombreMax (int i);
    virtual float getSyncMsFromValue (int i, float v);
    virtual float getSyncValueFromMs (int i, float ms);
    virtual float getValueForMax (int i);
    virtual bool isInHerz (int i);
    virtual bool ReadTimeInfo();
    virtual int GetSyncNombre (int i);
    virtual int GetSyncNote (int i);
    virtual bool GetSyncMode (int i);
    virtual bool GetSyncAble (int i);
    virtual void SetSyncNombre (int i, int count);
    virtual void SetSyncNote (int i, int note);
    virtual void ToggleSyncMode (int i);
    virtual void SyncToDelaiStr (int i, char* text);
    virtual void IncSync (int i);
    virtual void DecSync (int i);
    virtual void SetSyncNoteFromBar (int i);
    virtual bool CheckForBar (int i);
    virtual void interpolTask();
    virtual double TickCount();
    virtual double MillisecondCount();
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    virtual void processMidiMessages();
    virtual float convertKeyBoardValue (int i, int key, int referenceKey);
    virtual void updateLatency (int frameSize, float overlap, int extra);

    // Tempo sync: the plain display text of v for parameter i whatever its sync mode,
    // into a buffer of size bytes, and its parser. The sync work calls these on the
    // audio thread: the base uses the row's unit, and goes through the String
    // operations only for a row without one (products override it there).
    virtual void getPlainTextFromValue (int i, float v, char* text, int size);
    virtual float getValueFromPlainText (int i, const char* text);

    // Reads a current-program block as setCurrentProgramStateInformation does,
    // on the message thread; false when the block is not one this product
    // takes, and then nothing changed. loadSelf reports such a file as failed.
    virtual bool takeCurrentProgramState (const void* data, int size) = 0;

    // The value a state saves for i, the one a host's copy must hold: without
    // agitation (getOriginalValue). A product that saves another value
    // (one that plays in place of a value it refused) answers that.
    virtual float getSavedValue (int i) { return getOriginalValue (i); }

    //==========================================================================
    // Non-virtual services.

    // The way editors, OSC and panels set a parameter: it becomes the current one.
    void setParameterNotifyingHost (int i, float v);
    // A host's value for the preset selector or the super slider that repeats
    // what they read: hosts set every saved value again after a state, and
    // automation repeats the value it holds; neither asks for a recall or a blend.
    bool repeatsPresetReading (int i, float v);
    bool isParameterChanged (int i);
    void setParameterChanged (int i, bool v);
    void initAllParameterChanged (bool v);
    bool isAgitationControlsChanged();
    void setAgitationControlsChanged (bool v);
    bool isParameterNonInterpolated (int i) const;

    // The product's rows; empty until the product hands them over.
    const ParameterTable& getParameterTable() const { return parameterTable; }
    int getCurrentParameter() const { return currentParameter.load (std::memory_order_relaxed); }

    // Tempo sync: the record table. All four do nothing while no table exists;
    // table null means the live table.
    void initSyncControl (SyncControl* table);
    void enableSyncControl (int i, SyncControl* table, bool able);
    void copySyncControlFrom (const SyncControl* src);
    void copySyncControlTo (SyncControl* dst);

    // Starts the glide towards a recalled preset: its tempo-sync records become
    // the live ones; with loadSpeed its speed is set through speedParameter,
    // else the current speed keeps its sync; progress restarts at this tick and
    // no parameter is excluded from the glide yet.
    void startPresetGlide (const SyncControl* targetSync, int speedParameter, bool loadSpeed, float targetSpeed);
    // After a state restore, the readings it saved: the super slider's and, when the
    // state holds one, the preset selector's (a host that sets them again then
    // recalls and blends nothing). live: the product's live values.
    void restorePresetReadings (std::atomic<float>* live, float superSlider, const PresetReading* reading);

    // The eight super-slider slots into a program record's slots, and back;
    // a preset index out of range becomes an empty slot (-1) either way.
    void storeSuperSlots (int32_t* slots) const;
    void loadSuperSlots (const int32_t* slots);

    // Preset text (message thread).
    juce::String getPresetString (int i);
    bool isPresetStringValid (const juce::String& text);
    juce::String getPresetStringTitle (const juce::String& text);
    // Validates text, then pastes its bytes into preset i; true when pasted.
    bool setPresetString (int i, const juce::String& text);

    // Undo history (message thread).
    bool canUndo() const { return undoHistory.canUndo(); }
    bool canRedo() const { return undoHistory.canRedo(); }
    const UndoHistory& getUndoHistory() const { return undoHistory; }

    // Host block size, clamped to 1024; the VST 2 wrapper calls it before each block.
    void setBlockSize (int n);
    int getBlockSize() const { return blockSize.load (std::memory_order_relaxed); }

    // The process-wide host code, detected at the first question.
    static int getHostType();
    static void setHostTypeForTesting (int code); // -1 detects again

    bool isNonRealtime() const noexcept;

    // The open editor as the processor sees it; null when none is open or it
    // is not one of the kit's. Message thread.
    EditorLink* getEditorLink();

    // Makes the product's editor for this processor. The engines never link an
    // editor: the target that ships a product (the plug-in's entry, the player)
    // sets its editor's factory on each processor it makes, before a host sees it.
    using EditorFactory = juce::AudioProcessorEditor* (*) (MyEffect&);
    void setEditorFactory (EditorFactory factory) { editorFactory = factory; }
    bool maxChannelsForced() const { return true; }

    // The one answer to "is this the audio thread": true while the calling thread is
    // inside processBlock or processBlockBypassed of this processor, whatever thread
    // the host runs them on; another processor's block does not count.
    bool isAudioThread() const;

    // Marks the calling thread as inside this processor's block while it lives. The
    // base's processBlock and processBlockBypassed make one; a product's processBlock
    // makes one first, so its work before and after the base's counts as well.
    // Scopes nest, on one processor or several.
    class AudioThreadScope
    {
    public:
        explicit AudioThreadScope (const MyEffect& effect) noexcept;
        ~AudioThreadScope();
        AudioThreadScope (const AudioThreadScope&) = delete;
        AudioThreadScope& operator= (const AudioThreadScope&) = delete;

    private:
        friend class MyEffect;
        const MyEffect& effect;
        const AudioThreadScope* const outer;
    };

    // Marks the calling thread, while it lives, as delivering a host's parameter or
    // program change to this processor. Hosts deliver them on their audio thread
    // outside processBlock too, so off the message thread such a change never
    // waits for a lock: what cannot run at once is queued for the next step.
    class HostDeliveryScope
    {
    public:
        // delivering false: a change made as part of an operation already running.
        explicit HostDeliveryScope (const MyEffect& effect, bool delivering = true) noexcept;
        ~HostDeliveryScope();
        HostDeliveryScope (const HostDeliveryScope&) = delete;
        HostDeliveryScope& operator= (const HostDeliveryScope&) = delete;

    private:
        friend class MyEffect;
        const MyEffect& effect;
        const HostDeliveryScope* const outer;
        const bool active;
    };

    // True inside a host delivery (above) made off the message thread.
    bool isHostDelivery() const;
    // Whether the calling thread may wait for a lock: neither inside this
    // processor's block nor delivering a host change off the message thread.
    bool mayWait() const { return ! isAudioThread() && ! isHostDelivery(); }

    bool isBypassed() const { return bypassed.load (std::memory_order_relaxed); }
    bool isRenderingOffline() const { return nonRealtime.load (std::memory_order_relaxed); }
    bool isAgitatorThreadRunning() const { return agitatorThread.isThreadRunning(); }
    bool isFollowingAudioClock() const;
    int64_t getInterpolationStartTick() const { return interpolationStartTick.load (std::memory_order_relaxed); }
    int64_t getAgitationStartTick() const { return agitationStartTick.load (std::memory_order_relaxed); }

    // The millisecond source of the tick clock: 64-bit and monotonic; tests drive it.
    using MillisecondSource = double (*)();
    void setMillisecondSource (MillisecondSource source) { millisecondSource = source; }

    static int getBundleCurrentVersion (juce::PropertiesFile& props);
    static juce::String getBundleString() { return "Brisquel "; }

    juce::WaitableEvent& getBlockEvent() { return *blockEvent; }

    static constexpr int scratchSize = 2048;
    static constexpr int maxBlockSize = 1024;
    static constexpr int timerPeriodMs = 50;

    //==========================================================================
    // State chunks, program files, MIDI learn and control highlight.

    // Byte order of the records that products store big-endian; the targets are
    // little-endian, so both directions are the same reversal.
    static uint32_t SwapLongToHost (long v) { return StateByteOrder::swapLong ((uint32_t) v); }
    static uint32_t SwapLongToBig (unsigned int v) { return StateByteOrder::swapLong (v); }
    static float SwapFloatToHost (float v) { return StateByteOrder::swapFloat (v); }
    static float SwapFloatToBig (float v) { return StateByteOrder::swapFloat (v); }
    static double SwapDoubleToHost (double v) { return StateByteOrder::swapDouble (v); }
    static double SwapDoubleToBig (double v) { return StateByteOrder::swapDouble (v); }
    static void SwapHeaderToBig (stateHeader* h)
    {
        if (h != nullptr)
            StateByteOrder::headerToBig (*h);
    }
    static void SwapHeaderToHost (stateHeader* h)
    {
        if (h != nullptr)
            StateByteOrder::headerToHost (*h);
    }
    static void SwapSuperConfigToBig (int* slots) { StateByteOrder::superConfigToBig (slots); }
    static void SwapSuperConfigToHost (int* slots) { StateByteOrder::superConfigToHost (slots); }
    static void SwapSyncControlToBig (SyncControl* r, int n) { StateByteOrder::syncControlToBig (r, n); }
    static void SwapSyncControlToHost (SyncControl* r, int n) { StateByteOrder::syncControlToHost (r, n); }

    static bool compareValue (float a, float b, float eps) { return std::abs (a - b) < eps; }

    // The binding chunk every product writes after its program chunks: the
    // records of all parameters in index order, host order.
    void appendMidiBindingChunk (myMemoryBlock& block);

    void setHighlightOSC (bool on);
    bool getHighlightOSC() const { return oscHighlight.load (std::memory_order_relaxed); }

    // The agitation generator 0 to 3 whose amplitude and speed the panels show;
    // any thread may read it. A panel's generator pop-up sets it.
    int getSelectedAgitation() const { return currentAgitation.load (std::memory_order_relaxed); }
    void setSelectedAgitation (int generator) { currentAgitation.store (juce::jlimit (0, 3, generator)); }
    // The notice of a newer version; empty unless a version check set it (message thread).
    const juce::String& getNewVersionText() const { return newVersionText; }

    // save() and load() ask the user through this; tests put their own.
    void setProgramFileDialogs (std::unique_ptr<ProgramFileDialogs> dialogs);

private:
    void applyMidiEvent (const MidiLearn::Event& event);
    void ensureMidiBindings();
    ProgramFileDialogs& getProgramFileDialogs();
    void writeProgramFile (const juce::File& file);
    void readProgramFile (const juce::File& file);

    std::unique_ptr<ProgramFileDialogs> programFileDialogs;
    EditorFactory editorFactory = nullptr;
    std::atomic<uint64_t> editorSize { 0 }; // width in the high word, height in the low one
    std::atomic<bool> editorSizeRestored { false };
    ParameterTable parameterTable;
    std::atomic<int> numHighlights { 0 };

protected:
    // The product's constructor hands over its rows before it adds its parameters;
    // the getters of names, steps, flags and defaults answer from them from then on.
    void setParameterTable (const ParameterTable& table) { parameterTable = table; }

    // The product's part of setIndexedParameter: i is in the table, v in 0..1,
    // the lock is held and i is out of the glide.
    virtual void applyParameter (int i, float v) = 0;

    // The playing program's tempo-sync records, as many as syncControls holds;
    // SetSyncMode and SearchSyncValue mirror the user's choice into them. Null
    // for a product whose programs keep none.
    virtual SyncControl* programSyncRecords() { return nullptr; }

    // Adds the product's parameter of the next index; called in index order.
    OlvParameter* addOlvParameter();

    // Sizes the per-parameter flag tables; the product's parameters all exist by now.
    void initParameterFlags();

    double getWorkingSampleRate() const;
    double millisecondTicks() const;
    // The audio thread's part of the tick clock, once per block.
    void advanceAudioClock (int numSamples);

public:
    // The unscaled editor size kept with the state. State readers store it on
    // whatever thread the host restores on, while editors and writers read it,
    // so the pair is one atomic word. Each value is cut to 32 bits.
    StoredEditorSize getEditorSize() const;
    void setEditorSize (int64_t width, int64_t height);
    // A state reader's store: the open editor takes the size at its next tick.
    void restoreEditorSize (int64_t width, int64_t height);

    // Fields the products and editors share with the framework.
    juce::SharedResourcePointer<PluginManager> pluginManager;
    SyncTable syncControls; // created by the product; absent: nothing is syncable
    std::atomic<int> interpolationTarget { 0 };
    std::atomic<bool> updatePresetStatus { false };
    // The preset selector was set (a recall from the editor or the host): the
    // preset strip names its reading, and a state keeps that (PresetReadingChunk).
    std::atomic<bool> presetReadingShown { false };
    std::atomic<float> interpolationProgress { 1.0f };
    std::atomic<float> interpolationSpeed { 1.0f };
    std::atomic<int64_t> interpolationStartTick { 0 };
    std::atomic<bool> settingAllParameters { false };
    float superSliderPositions[8] {};
    // Read by the host's text requests and the products' glides while panels write them.
    std::atomic<int64_t> superSliderSlots[8] { { 0 }, { 1 }, { 2 }, { 3 }, { 4 }, { 5 }, { 6 }, { 7 } };
    std::atomic<bool> superSliderRebuild { false };
    int numPrograms = 1;
    int currentProgram = 0;
    std::atomic<bool> nonRealtime { false };
    std::atomic<bool> bypassed { false };
    std::atomic<int> numInputs { 2 }, numOutputs { 2 };
    std::atomic<float> wholeNoteMs { 4000.0f };
    std::atomic<int> timeSigNumerator { 4 };
    std::atomic<float> timeSigDenominator { 4.0f };
    std::atomic<bool> syncUpdating { false };
    double sampleRate = 44100.0;
    std::atomic<bool> editorNeedsUpdate { false };
    std::unique_ptr<short[]> highlightTable;
    bool asMode = false;
    MidiEventQueue midiCollector; // filled by processBlock, drained by the timer
    std::atomic<bool> midiLearn { false };
    std::atomic<int> currentParameter { -1 };
    MidiBinding currentControlMessage {};
    MidiBindingTable midiBindings; // edited on the message thread, read whole by the state writers
    // The tick clock: the audio thread writes the ticks and the blocks word, any
    // thread reads them (MyEffectTickClock.cpp).
    std::atomic<double> audioTicks { 0.0 };
    std::atomic<uint64_t> audioBlocks { 0 }, tickClockState { 0 };
    juce::String trackName;
    MyThreadCheckVersion checkVersionThread;
    float* surroundOut[8] {};
    std::unique_ptr<float[]> scratchA, scratchB;
    std::unique_ptr<juce::WaitableEvent> blockEvent;
    std::atomic<int> blockSize { 0 };
    std::atomic<bool> latencyChanged { false };
    std::atomic<bool> agitationControlsChanged { false };
    EffectTicker::Owner ticker;
    MyThreadAgitator agitatorThread;
    std::atomic<float> agitationSpeeds[4] { { 1.0f }, { 1.0f }, { 1.0f }, { 1.0f } };
    std::atomic<int> currentAgitation { 0 };
    std::atomic<int64_t> agitationStartTick { 0 };
    std::atomic<bool> agitating { false }, agitationSuspended { false };
    std::atomic<float> agitationAmplitudes[4] { { 0.0f }, { 0.0f }, { 0.0f }, { 0.0f } };
    std::atomic<float> agitationSpeedValues[4] { { 0.0f }, { 0.0f }, { 0.0f }, { 0.0f } };
    std::atomic<float> agitationMasterValue { 0.0f };
    std::atomic<bool> agitationOn { false };

    // Agitation (AgitationLists): the four generators' lists, and the operations
    // the products call from their setIndexedParameter.
    using agitationStruct = AgitationNode;
    AgitationLists agitationLists;
    void SetAgitation();
    void resetAgitation (int param);
    int getAgitationForParameter (int param) const;
    // The framework's value behind an agitation control row (a generator's
    // amplitude or speed, the agitation switch); false for any other row.
    bool getAgitationControlValue (int i, float& v) const;
    // A generator's depth or speed, or an assignment, applied to the framework's
    // agitation: kept is what the parameter then holds (the speed as the tempo
    // snaps it, the assignment as it took), for the product's records. False,
    // nothing done, for any other row.
    bool applyAgitationControl (int i, float v, float& kept);
    // The agitation switch; turning it on restarts the generators where restart.
    void applyAgitationSwitch (float v, bool restart);
    // The preset interpolation speed: the framework's glide step takes it; the
    // value as the tempo snaps it is returned, for the product's records.
    float applyInterpolationSpeed (int i, float v);
    // The value without agitation; not for the audio thread (it may wait for the lists).
    float getOriginalValue (int param);
    // Applies the changes posted while the lists were busy; the step calls it.
    void applyPendingAgitation();
    // True while the calling thread is inside setParameterNoAgit: a write made by
    // the agitation step itself. Per thread, unlike the agitating flag.
    static bool isAgitationWrite();

    // Pauses agitation while it lives, for the state writers and readers: raises
    // agitationSuspended and waits (briefly, never for long) for a step that is
    // already moving parameters. The flag gets its previous value back after.
    class ScopedAgitationPause
    {
    public:
        explicit ScopedAgitationPause (MyEffect& effect);
        ~ScopedAgitationPause();
        ScopedAgitationPause (const ScopedAgitationPause&) = delete;
        ScopedAgitationPause& operator= (const ScopedAgitationPause&) = delete;

    private:
        MyEffect& owner;
        const bool previous;
    };
    void setWrapperGain (float v);
    std::atomic<bool> oscHighlight { false };
    UndoHistory undoHistory;
    std::atomic<bool> anyNonInterpolated { false };
    // The lock of the whole-value-set operations and the requests left inside processBlock.
    WholeValueSet wholeValueSet { *this };
    // What the host holds of each value: reported from the tick, repeats ignored.
    HostValueMirror hostValues { *this };
    float wrapperGain = 1.0f;
    juce::String newVersionText;

    // 5 outputs: Quillane takes the centre from the host's fifth channel, the
    // others from the third.
    bool centreFromFifthChannel = false;

private:
    void clearEditorRequest();

    std::unique_ptr<std::atomic<uint8_t>[]> parameterChanged;
    std::unique_ptr<std::atomic<uint8_t>[]> nonInterpolated;
    std::atomic<int> numParameterFlags { 0 };

    // Agitation helpers; the Locked ones run with agitationLists' lock held.
    bool mayWaitForAgitationLists() const;
    void assignAgitationLocked (int param, float oldValue, float newValue);
    void restartAgitationNodeLocked (AgitationNode& node, float spread);
    void restartAllAgitationLocked();
    void recentreAgitationLocked (int param);
    void applyPendingAgitationLocked();
    float agitationSpread (int generator) const;
    // The message thread (it builds the lists) may wait for them; so may the agitator.
    std::atomic<juce::Thread::ThreadID> agitationListsBuilder { nullptr };

    // One interpolation-and-agitation step at a time, whichever thread runs it.
    std::atomic<bool> stepRunning { false };
    void runStep(); // threadCallback's step, with the whole-value-set lock held
    std::atomic<int> agitationStepsRunning { 0 };
    std::atomic<bool> servicesStopped { false };
    std::atomic<bool> fontAcquired { false };
    bool productNameLogged = false;

    MillisecondSource millisecondSource;

    // Tempo sync helpers.
    SyncTempo getSyncTempo() const;
    bool isSyncActive (int i) const; // table, able and on
    bool switchSyncMode (int i, bool on); // SetSyncMode with the lock held; false when i is not syncable
    float snapSyncValue (int i, float v); // SearchSyncValue before the program's record follows
    void mirrorSyncToProgram (int i);
    float readPlainNumber (int i, float v, bool& endless); // the leading number of the plain text
    void reapplySyncParameter (int i); // with syncUpdating already raised
    // The value of a record's length at the current tempo, with the given sign;
    // not finite when the product's parser refuses the text.
    float syncRecordValue (int i, const SyncControl& record, bool negative);

    // Undo: sets a recorded value again between host gestures.
    void applyUndoRecord (const undoStruct& record);

    juce::String getPresetWord() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyEffect)
};
} // namespace olv
