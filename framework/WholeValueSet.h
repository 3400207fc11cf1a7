#pragma once

#include "framework/WholeValueSetLock.h"

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace olv
{
class MyEffect;

// The whole-value-set operations (program change, preset recall, store and
// reset, the super-slider blend, the glide step, the state readers, writers and
// comparison) run one at a time under one recursive lock.
//
// Outside processBlock (MyEffect::isAudioThread false) a caller waits for the
// lock. Inside it a caller never waits: it only tries the lock, and a request
// that cannot run then is queued, a state block copied into storage reserved
// ahead of time, and applied by the next holder outside processBlock: the next
// timer tick or agitator step, or the next caller that waits. Every outermost
// holder first applies what was queued before it came, so requests run in the
// order they came.
// Every writer and reader of the program records (setIndexedParameter, the sync
// records, the preset states) is such an operation, on whatever thread it comes.
// Program changes, preset resets and state restores never run inside
// processBlock (they allocate or take other locks): they are always queued there.
// A parameter change is the audio thread's own only: one it asks runs there when
// the lock is free, but one queued by another thread is never applied there (a
// frame size or a layout rebuilds its buffers).
// A host's parameter or program change off the message thread (MyEffect::mayWait
// false) never waits either: it runs when the lock is free and nothing is queued
// before it, else it is queued.
// A parameter change that waits keeps one pending value per parameter, the last
// one asked: a burst of any length loses nothing but values a later one of the
// same parameter replaced. Another request queued moves the pending values into
// the queue ahead of it, so each value is applied before the requests asked
// after it; values among themselves go in the order of their last change
// (linked parameters set one another).
class WholeValueSet
{
public:
    enum class Kind : uint8_t
    {
        // Run inside processBlock when the lock is free, else:
        glideStep, // skipped; the next step covers the time
        query, // refused (a comparison answers false)
        preset, // queued: SetPreset (a, b)
        superSlider, // queued: the super-slider blend
        stopGlide, // queued: StopInterpolation
        parameter, // queued: setIndexedParameter (a, the value's bits in b)
        // Always queued inside processBlock:
        program, // setCurrentProgram (a)
        resetPresets, // initPreset
        state, // setStateInformation
        programState, // setCurrentProgramStateInformation
    };

    struct Request
    {
        Kind kind = Kind::query;
        int32_t a = 0, b = 0;

        static Request glideStep() { return { Kind::glideStep }; }
        static Request query() { return { Kind::query }; }
        static Request preset (long k, long action) { return { Kind::preset, (int32_t) k, (int32_t) action }; }
        static Request superSlider() { return { Kind::superSlider }; }
        static Request stopGlide() { return { Kind::stopGlide }; }
        static Request parameter (int i, float v);
        float value() const; // of a parameter request
        static Request program (int p) { return { Kind::program, p }; }
        static Request resetPresets() { return { Kind::resetPresets }; }
        static Request restore (bool allPrograms) { return { allPrograms ? Kind::state : Kind::programState }; }
    };

    // Runs a queued request again, outside processBlock (or, for the kinds that
    // may run there, inside it with the lock held); data and size are a state's.
    class Replayer
    {
    public:
        virtual ~Replayer() = default;
        virtual void replay (const Request& request, const void* data, int size) = 0;
    };

    // Holds the lock for one operation, or queues its request (see runs()).
    class Scoped
    {
    public:
        // data and size: the state block of a restore, copied when it is queued.
        Scoped (WholeValueSet& set, const Request& request, const void* data = nullptr, int size = 0);
        ~Scoped();
        Scoped (const Scoped&) = delete;
        Scoped& operator= (const Scoped&) = delete;

        // True when the operation runs now; false when it was queued, skipped or refused.
        bool runs() const { return running; }

    private:
        WholeValueSet& owner;
        WholeValueSetLock::Scoped lock;
        bool running = false;
    };

    // Queued requests at once, parameter changes aside (one pending value each).
    static constexpr int capacity = 1024;
    // Parameters with a pending value of their own; a change of a higher index is refused.
    static constexpr int maxParameters = 128;
    static constexpr int numStateStores = 2;

    explicit WholeValueSet (MyEffect& effect);
    ~WholeValueSet();
    WholeValueSet (const WholeValueSet&) = delete;
    WholeValueSet& operator= (const WholeValueSet&) = delete;

    void setReplayer (Replayer* replayer);

    // Room for queued state blocks of up to bytes each. Before the first block.
    void reserveStateStorage (size_t bytes);
    // Writes both states once, keeps them for the writers inside processBlock,
    // and reserves room for restored blocks of their size (and a little more:
    // a longer binding chunk). The product calls it last in its constructor.
    void prepareStateStorage();

    // Applies what is queued: the timer tick and the agitator step call it.
    void applyPending();

    // The state writers: outside processBlock, writer fills dest and its result
    // is kept; inside, dest gets the state kept last (the writer would allocate
    // and wait). bank: the full state, else the current program's.
    template <typename Writer>
    void writeState (bool bank, juce::MemoryBlock& dest, Writer&& writer)
    {
        if (onAudioThread())
        {
            copyPublished (bank, dest);
            return;
        }
        writer (dest);
        publish (bank, dest);
    }

    // True while the calling thread runs a whole-value-set operation.
    bool isHeldByThisThread() const;

    // Queued requests and pending parameter values.
    int getNumQueued() const;
    // Requests the queue (or the state storage) had no room for.
    int getNumRefused() const { return refused.load (std::memory_order_relaxed); }

private:
    struct Entry
    {
        Request request;
        int8_t store = -1; // the state storage holding the block, or -1
        int32_t size = 0;
        uint32_t ticket = 0; // the pending values asked before it have older tickets
    };
    struct Cell
    {
        std::atomic<uint32_t> sequence { 0 };
        Entry entry;
    };
    struct StateStore
    {
        std::atomic<bool> used { false };
        juce::HeapBlock<uint8_t> bytes;
    };

    bool onAudioThread() const;
    bool mayWait() const;
    static bool runsInsideBlock (Kind kind);
    static bool isQueued (Kind kind);
    bool enqueue (const Request& request, const void* data, int size);
    bool keepValue (int i, float v);
    // Moves every pending value into the queue, oldest first, ahead of a request
    // about to be queued.
    void sealPendingValues();
    uint32_t takeTicket();
    // With the lock held: applies the pending values whose tickets are older than
    // ticket, oldest first. Inside a block, where they may not run, false when any is there.
    bool applyValuesBefore (uint32_t ticket, bool insideBlock);
    bool push (const Entry& entry);
    const Entry* front() const;
    void pop();
    // With the lock held: applies the requests queued so far, up to the first that may
    // not run here: limited (inside processBlock or a host's delivery) only those
    // that may run inside a block, and no parameter change inside one.
    void drain (bool limited, bool insideBlock);
    void publish (bool bank, const juce::MemoryBlock& state);
    void copyPublished (bool bank, juce::MemoryBlock& dest);

    MyEffect& effect;
    WholeValueSetLock lock;
    int depth = 0; // nesting of the holder's Scoped; read and written by the holder only
    std::atomic<juce::Thread::ThreadID> holder { nullptr };
    std::atomic<Replayer*> replayer { nullptr };

    Cell cells[capacity];
    std::atomic<uint32_t> enqueuePosition { 0 }, dequeuePosition { 0 };
    // Per parameter: a pending flag, the ticket of its last change and the value's
    // bits, in one word. Tickets count every request that waits.
    std::atomic<uint64_t> pendingValues[maxParameters];
    std::atomic<int> numPendingValues { 0 };
    std::atomic<uint32_t> tickets { 0 };
    StateStore stores[numStateStores];
    size_t storeSize = 0;
    std::atomic<int> refused { 0 };

    std::mutex publishedLock;
    juce::MemoryBlock published[2]; // the program's state, the full state
};
} // namespace olv
