#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace olv
{
// One agitated parameter: a node of a generator's list.
struct AgitationNode
{
    int param = -1;
    float idValue = 0.0f; // assignment value at the time the parameter was assigned
    float start = 0.0f; // value at the start of the current glide
    float target = 0.0f; // value at its end
    float centre = 0.0f; // value the targets are drawn around
    float t = 1.0f; // glide position, 0 at start, 1 at target
};

// The four generators' lists of agitated parameters, their lock, and the queue of
// changes that could not take the lock.
//
// A parameter is in at most one list, so the pool holds one node per parameter and
// nothing is allocated after prepare(). The lists are walked by the agitation step
// and changed by whichever thread sets parameters; both hold the lock. A thread
// that must not wait (the audio thread) only tries it and, when it is busy, posts
// the change; the next holder of the lock applies the posted changes first, so
// they keep their order relative to later changes.
class AgitationLists
{
public:
    static constexpr int numGenerators = 4;

    AgitationLists() = default;

    // Sizes the pool and the queue; on the message thread, once the product's
    // parameters exist and before any other thread uses the lists. Later calls do
    // nothing.
    void prepare (int numParameters);
    int capacity() const { return size.load (std::memory_order_acquire); }

    // The generator whose list holds param, -1 for none; readable without the lock.
    int getGenerator (int param) const;

    //--------------------------------------------------------------------------
    // The lock. Not recursive: a thread that already holds it posts instead.
    class ScopedLock
    {
    public:
        // wait: block until the lock is free; otherwise only try it.
        ScopedLock (AgitationLists& lists, bool wait);
        ~ScopedLock();
        bool isLocked() const { return locked; }

        ScopedLock (const ScopedLock&) = delete;
        ScopedLock& operator= (const ScopedLock&) = delete;

    private:
        AgitationLists& owner;
        bool locked = false;
        const AgitationLists* previouslyHeld = nullptr;
    };

    bool isHeldByThisThread() const;

    //--------------------------------------------------------------------------
    // Under the lock.

    // The node of param in list generator, or null.
    AgitationNode* find (int generator, int param);
    // The node of param in whichever list holds it (generator set), or null.
    AgitationNode* find (int param, int* generator);
    // Puts node at the back of list generator, taking param out of any list first.
    AgitationNode* append (int generator, const AgitationNode& node);
    // Takes param out of list generator; nothing when it is not there.
    void remove (int generator, int param);
    int count (int generator) const;
    // Up to maxCount parameter indices of list generator in list order; returns the
    // number written.
    int getParameters (int generator, int* out, int maxCount) const;

    // Calls f(AgitationNode&) for every node of list generator in list order.
    template <typename F>
    void forEach (int generator, F&& f)
    {
        if (generator < 0 || generator >= numGenerators)
            return;
        for (int p = heads[generator]; p >= 0;)
        {
            const int next = slots[(size_t) p].next;
            f (slots[(size_t) p].node);
            p = next;
        }
    }

    //--------------------------------------------------------------------------
    // Posted changes: lock-free, allocation-free, from any thread.

    enum PendingKind : int
    {
        pendingAssignment = 1,
        pendingRecentre = 2,
    };

    struct Pending
    {
        int param = -1;
        int kinds = 0;
        float oldValue = 0.0f; // the assignment parameter's value before the change
        float newValue = 0.0f;
    };

    // A parameter is queued at most once; a later post for it updates the queued
    // values, so the queue never overflows. False only for an index out of range.
    bool postAssignment (int param, float oldValue, float newValue);
    bool postRecentre (int param);
    void postRestart();

    bool hasPending() const;
    // Takes the next posted change; under the lock.
    bool popPending (Pending& out);
    // Takes the posted restart-all request; under the lock.
    bool takeRestart();

private:
    struct Slot
    {
        AgitationNode node;
        int prev = -1, next = -1;
        int list = -1;
    };

    struct PendingSlot
    {
        std::atomic<float> oldValue { 0.0f }, newValue { 0.0f };
        std::atomic<int> kinds { 0 };
        std::atomic<bool> queued { false };
    };

    // Bounded multi-producer queue of parameter indices (a ring of sequenced cells).
    struct Cell
    {
        std::atomic<uint64_t> sequence { 0 };
        int value = -1;
    };

    bool post (int param, int kind, float oldValue, float newValue);
    bool push (int value);
    bool pop (int& value);
    void unlink (int param);

    std::mutex mutex;
    std::atomic<int> size { 0 };
    std::unique_ptr<Slot[]> slots;
    std::unique_ptr<std::atomic<int>[]> generators;
    int heads[numGenerators] { -1, -1, -1, -1 };
    int tails[numGenerators] { -1, -1, -1, -1 };
    int counts[numGenerators] {};

    std::unique_ptr<PendingSlot[]> pendingSlots;
    std::unique_ptr<Cell[]> cells;
    uint64_t cellMask = 0;
    std::atomic<uint64_t> enqueuePos { 0 }, dequeuePos { 0 };
    std::atomic<int> pendingCount { 0 };
    std::atomic<bool> restartPending { false };

    JUCE_DECLARE_NON_COPYABLE (AgitationLists)
};
} // namespace olv
