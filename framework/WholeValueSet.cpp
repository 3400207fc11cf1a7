#include "framework/WholeValueSet.h"
#include "framework/RelaxedOrder.h"

#include "framework/MyEffect.h"

#include <algorithm>
#include <cstring>
#include <thread>
#include <utility>

namespace olv
{
namespace
{
constexpr auto acquire = std::memory_order_acquire;
constexpr auto release = std::memory_order_release;
constexpr auto acq_rel = std::memory_order_acq_rel;

// A pending value's word: the flag, a 31-bit ticket and the value's bits.
constexpr uint64_t kPending = 1ull << 63;
constexpr uint32_t kTicketMask = 0x7fffffffu;

uint64_t PendingWord (uint32_t ticket, float v)
{
    uint32_t bits = 0;
    std::memcpy (&bits, &v, sizeof (bits));
    return kPending | ((uint64_t) (ticket & kTicketMask) << 32) | bits;
}

uint32_t TicketOf (uint64_t word)
{
    return (uint32_t) (word >> 32) & kTicketMask;
}

float ValueOf (uint64_t word)
{
    const auto bits = (uint32_t) word;
    float v = 0.0f;
    std::memcpy (&v, &bits, sizeof (v));
    return v;
}

// Tickets wrap: a is older than b when it lies less than half the range behind.
bool IsOlder (uint32_t a, uint32_t b)
{
    const uint32_t behind = (b - a) & kTicketMask;
    return behind != 0 && behind < (kTicketMask >> 1);
}

// A parameter's pending value as taken from its slot.
struct PendingValue
{
    int index;
    uint64_t word;
};

// In the order of their last changes, oldest first (a handful: insertion sort).
void SortOldestFirst (PendingValue* values, int n)
{
    for (int k = 1; k < n; ++k)
        for (int j = k; j > 0 && IsOlder (TicketOf (values[j].word), TicketOf (values[j - 1].word)); --j)
            std::swap (values[j], values[j - 1]);
}
} // namespace

WholeValueSet::WholeValueSet (MyEffect& owner)
    : effect (owner)
{
    static_assert ((capacity & (capacity - 1)) == 0, "positions wrap by a mask");
    for (uint32_t k = 0; k < (uint32_t) capacity; ++k)
        cells[k].sequence.store (k, relaxed);
    for (auto& word : pendingValues)
        word.store (0, relaxed);
}

WholeValueSet::~WholeValueSet() = default;

void WholeValueSet::setReplayer (Replayer* r)
{
    replayer.store (r);
}

void WholeValueSet::reserveStateStorage (size_t bytes)
{
    storeSize = bytes;
    for (auto& store : stores)
        store.bytes.allocate (bytes, false);
}

void WholeValueSet::prepareStateStorage()
{
    juce::MemoryBlock bank, program;
    effect.getStateInformation (bank);
    effect.getCurrentProgramStateInformation (program);
    reserveStateStorage (std::max (bank.getSize(), program.getSize()) + 4096);
}

bool WholeValueSet::onAudioThread() const
{
    return effect.isAudioThread();
}

bool WholeValueSet::mayWait() const
{
    return effect.mayWait();
}

bool WholeValueSet::runsInsideBlock (Kind kind)
{
    return kind == Kind::glideStep || kind == Kind::query || kind == Kind::preset || kind == Kind::superSlider ||
        kind == Kind::stopGlide || kind == Kind::parameter;
}

WholeValueSet::Request WholeValueSet::Request::parameter (int i, float v)
{
    int32_t bits = 0;
    std::memcpy (&bits, &v, sizeof (bits));
    return { Kind::parameter, (int32_t) i, bits };
}

float WholeValueSet::Request::value() const
{
    float v = 0.0f;
    std::memcpy (&v, &b, sizeof (v));
    return v;
}

bool WholeValueSet::isQueued (Kind kind)
{
    return kind != Kind::glideStep && kind != Kind::query;
}

//==============================================================================
WholeValueSet::Scoped::Scoped (WholeValueSet& set, const Request& request, const void* data, int size)
    : owner (set)
    , lock (set.lock, ! set.mayWait())
{
    const bool insideBlock = owner.onAudioThread();
    // A host's delivery may come on its audio thread: it drains only what may
    // run inside a block, and its own work waits behind what stays queued.
    const bool limited = ! owner.mayWait();
    if (lock.owns())
    {
        if (owner.depth++ == 0)
        {
            owner.holder.store (juce::Thread::getCurrentThreadId(), relaxed);
            owner.drain (limited, insideBlock);
        }
        // Inside processBlock: only what may run there. Inside a block or a
        // delivery: only behind nothing queued, unless it is part of an
        // operation already running.
        const bool allowed = ! insideBlock || runsInsideBlock (request.kind);
        const bool nothingWaits = owner.front() == nullptr && owner.numPendingValues.load (acquire) == 0;
        running = allowed && (! limited || owner.depth > 1 || nothingWaits);
    }

    if (! running && isQueued (request.kind))
        owner.enqueue (request, data, size);
}

WholeValueSet::Scoped::~Scoped()
{
    if (lock.owns() && --owner.depth == 0)
        owner.holder.store (nullptr, relaxed);
}

bool WholeValueSet::isHeldByThisThread() const
{
    return holder.load (relaxed) == juce::Thread::getCurrentThreadId();
}

void WholeValueSet::applyPending()
{
    if (front() == nullptr && numPendingValues.load (acquire) == 0)
        return;
    const Scoped scope (*this, Request::glideStep());
}

//==============================================================================
// The queue: many producers (audio threads), one consumer (the lock's holder).

uint32_t WholeValueSet::takeTicket()
{
    return tickets.fetch_add (1, relaxed) & kTicketMask;
}

bool WholeValueSet::keepValue (int i, float v)
{
    if (i < 0 || i >= maxParameters)
    {
        refused.fetch_add (1, relaxed);
        return false;
    }
    // The last value asked wins; the flag was down: one more value waits.
    const uint64_t previous = pendingValues[i].exchange (PendingWord (takeTicket(), v), acq_rel);
    if ((previous & kPending) == 0)
        numPendingValues.fetch_add (1, release);
    return true;
}

bool WholeValueSet::applyValuesBefore (uint32_t ticket, bool insideBlock)
{
    if (numPendingValues.load (acquire) == 0)
        return true;

    PendingValue waiting[maxParameters];
    int n = 0;
    for (int i = 0; i < maxParameters; ++i)
    {
        const uint64_t word = pendingValues[i].load (acquire);
        if ((word & kPending) != 0 && IsOlder (TicketOf (word), ticket))
            waiting[n++] = { i, word };
    }
    if (n == 0)
        return true;
    if (insideBlock)
        return false;

    SortOldestFirst (waiting, n);

    auto* target = replayer.load();
    for (int k = 0; k < n; ++k)
    {
        uint64_t word = waiting[k].word;
        // A newer value came meanwhile: it waits for its own turn.
        if (! pendingValues[waiting[k].index].compare_exchange_strong (word, 0, acq_rel))
            continue;
        numPendingValues.fetch_sub (1, release);
        if (target != nullptr)
            target->replay (Request::parameter (waiting[k].index, ValueOf (word)), nullptr, 0);
    }
    return true;
}

void WholeValueSet::sealPendingValues()
{
    if (numPendingValues.load (acquire) == 0)
        return;

    PendingValue taken[maxParameters];
    int n = 0;
    for (int i = 0; i < maxParameters; ++i)
    {
        if ((pendingValues[i].load (relaxed) & kPending) == 0)
            continue;
        const uint64_t word = pendingValues[i].exchange (0, acq_rel);
        if ((word & kPending) == 0)
            continue;
        numPendingValues.fetch_sub (1, release);
        taken[n++] = { i, word };
    }
    SortOldestFirst (taken, n);
    for (int k = 0; k < n; ++k)
    {
        const Entry entry { Request::parameter (taken[k].index, ValueOf (taken[k].word)), -1, 0,
                            TicketOf (taken[k].word) };
        if (! push (entry))
            refused.fetch_add (1, relaxed);
    }
}

bool WholeValueSet::enqueue (const Request& request, const void* data, int size)
{
    if (request.kind == Kind::parameter)
        return keepValue (request.a, request.value());

    Entry entry { request, -1, 0, 0 };
    if (request.kind == Kind::state || request.kind == Kind::programState)
    {
        if (data == nullptr || size <= 0 || (size_t) size > storeSize)
        {
            refused.fetch_add (1, relaxed);
            return false;
        }
        for (int k = 0; k < numStateStores && entry.store < 0; ++k)
        {
            bool expected = false;
            if (stores[k].used.compare_exchange_strong (expected, true, acquire))
                entry.store = (int8_t) k;
        }
        if (entry.store < 0)
        {
            refused.fetch_add (1, relaxed);
            return false;
        }
        std::memcpy (stores[entry.store].bytes.get(), data, (size_t) size);
        entry.size = size;
    }

    // The values asked so far go before it, each as it was: a later value of
    // the same parameter, asked after this request, must not replace them.
    sealPendingValues();
    entry.ticket = takeTicket();

    if (push (entry))
        return true;

    if (entry.store >= 0)
        stores[entry.store].used.store (false, release);
    refused.fetch_add (1, relaxed);
    return false;
}

bool WholeValueSet::push (const Entry& entry)
{
    uint32_t position = enqueuePosition.load (relaxed);
    for (;;)
    {
        Cell& cell = cells[position & (uint32_t) (capacity - 1)];
        const auto difference = (int32_t) (cell.sequence.load (acquire) - position);
        if (difference == 0)
        {
            if (enqueuePosition.compare_exchange_weak (position, position + 1, relaxed))
            {
                cell.entry = entry;
                cell.sequence.store (position + 1, release);
                return true;
            }
        }
        else if (difference < 0)
        {
            return false; // full
        }
        else
        {
            position = enqueuePosition.load (relaxed);
        }
    }
}

const WholeValueSet::Entry* WholeValueSet::front() const
{
    const uint32_t position = dequeuePosition.load (relaxed);
    const Cell& cell = cells[position & (uint32_t) (capacity - 1)];
    // A cell a producer has claimed but not yet filled counts as not there yet.
    return cell.sequence.load (acquire) == position + 1 ? &cell.entry : nullptr;
}

void WholeValueSet::pop()
{
    const uint32_t position = dequeuePosition.load (relaxed);
    cells[position & (uint32_t) (capacity - 1)].sequence.store (position + (uint32_t) capacity, release);
    dequeuePosition.store (position + 1, relaxed);
}

int WholeValueSet::getNumQueued() const
{
    return (int) (enqueuePosition.load (relaxed) - dequeuePosition.load (relaxed)) + numPendingValues.load (relaxed);
}

void WholeValueSet::drain (bool limited, bool insideBlock)
{
    auto* target = replayer.load();
    // What was queued before this holder came, no more: threads that keep asking
    // meanwhile (a host automating at a high rate) never keep it from its own work.
    const uint32_t upTo = tickets.load (acquire) & kTicketMask;
    for (int left = (int) (enqueuePosition.load (relaxed) - dequeuePosition.load (relaxed)); left > 0; --left)
    {
        const Entry* next = front();
        if (next == nullptr)
            break;
        if (limited && ! runsInsideBlock (next->request.kind))
            return;
        if (insideBlock && next->request.kind == Kind::parameter)
            return;

        const Entry entry = *next;
        // The values asked before it come first.
        if (! applyValuesBefore (entry.ticket, insideBlock))
            return;
        pop();
        if (target != nullptr)
        {
            const void* data = entry.store >= 0 ? stores[entry.store].bytes.get() : nullptr;
            target->replay (entry.request, data, entry.size);
        }
        if (entry.store >= 0)
            stores[entry.store].used.store (false, release);
    }
    applyValuesBefore (upTo, insideBlock);
}

//==============================================================================
// The state kept for the writers inside processBlock

void WholeValueSet::publish (bool bank, const juce::MemoryBlock& state)
{
    juce::MemoryBlock copy (state);
    {
        const std::lock_guard<std::mutex> guard (publishedLock);
        published[bank ? 1 : 0].swapWith (copy);
    }
}

void WholeValueSet::copyPublished (bool bank, juce::MemoryBlock& dest)
{
    // The lock is held only to swap two blocks: a few tries always find it free
    // unless its holder was preempted in between.
    for (int attempt = 0; attempt < 64; ++attempt)
    {
        std::unique_lock<std::mutex> guard (publishedLock, std::try_to_lock);
        if (guard.owns_lock())
        {
            // JUCE copies an empty block with a null memcpy: an empty state is a reset.
            const juce::MemoryBlock& source = published[bank ? 1 : 0];
            if (source.getSize() == 0)
                dest.reset();
            else
                dest = source;
            return;
        }
        std::this_thread::yield();
    }
    dest.reset();
}
} // namespace olv
