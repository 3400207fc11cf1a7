/*
 * Threads index-linked lists through one preallocated slot array, and carries changes posted
 * without the lock through a ring of cells. append() and unlink() keep links, heads, tails, counts
 * and the generators mirror in step. post() leaves the values in the parameter's PendingSlot and
 * pushes only its index; popPending() takes an index, then collects what has gathered in that
 * slot. Until prepare() sets the size, the index checks refuse every parameter.
 */
#include "framework/AgitationLists.h"
#include "framework/RelaxedOrder.h"

namespace olv
{
namespace
{
// The lists this thread holds the lock of, so that a nested change on the same
// thread (a product hook called during the step) posts instead of deadlocking.
thread_local const AgitationLists* heldHere = nullptr;

} // namespace

void AgitationLists::prepare (int numParameters)
{
    if (size.load (relaxed) > 0 || numParameters <= 0)
        return;

    slots = std::make_unique<Slot[]> ((size_t) numParameters);
    generators = std::make_unique<std::atomic<int>[]> ((size_t) numParameters);
    pendingSlots = std::make_unique<PendingSlot[]> ((size_t) numParameters);

    for (int p = 0; p < numParameters; ++p)
        generators[(size_t) p].store (-1, relaxed);

    // Each parameter is queued at most once, so this many cells always suffice.
    uint64_t cellCount = 2;
    // A power of two lets cellMask stand in for a modulo: 5 parameters give 8 cells and mask 7.
    // The minimum is 2 because with one cell the sequence for "filled" would equal the one for
    // "free again".
    while (cellCount < (uint64_t) numParameters)
        cellCount *= 2;

    cells = std::make_unique<Cell[]> ((size_t) cellCount);
    for (uint64_t i = 0; i < cellCount; ++i)
        cells[(size_t) i].sequence.store (i, relaxed);
    cellMask = cellCount - 1;

    // Stored last, with release: a thread that sees the size through capacity() also sees the
    // arrays set up above.
    size.store (numParameters, std::memory_order_release);
}

int AgitationLists::getGenerator (int param) const
{
    if (param < 0 || param >= capacity())
        return -1;
    return generators[(size_t) param].load (relaxed);
}

//==============================================================================
AgitationLists::ScopedLock::ScopedLock (AgitationLists& lists, bool wait)
    : owner (lists)
{
    // Locking a std::mutex again on its own thread is undefined, so this returns with locked
    // false; the destructor then leaves the outer lock alone.
    if (lists.isHeldByThisThread())
        return;

    if (wait)
    {
        lists.mutex.lock();
        locked = true;
    }
    else
    {
        locked = lists.mutex.try_lock();
    }

    if (locked)
    {
        previouslyHeld = heldHere;
        heldHere = &lists;
    }
}

AgitationLists::ScopedLock::~ScopedLock()
{
    if (! locked)
        return;

    heldHere = previouslyHeld;
    owner.mutex.unlock();
}

bool AgitationLists::isHeldByThisThread() const
{
    return heldHere == this;
}

//==============================================================================
AgitationNode* AgitationLists::find (int generator, int param)
{
    if (generator < 0 || generator >= numGenerators || param < 0 || param >= capacity())
        return nullptr;

    auto& slot = slots[(size_t) param];
    return slot.list == generator ? &slot.node : nullptr;
}

AgitationNode* AgitationLists::find (int param, int* generator)
{
    if (param < 0 || param >= capacity())
        return nullptr;

    auto& slot = slots[(size_t) param];
    if (slot.list < 0)
        return nullptr;

    if (generator != nullptr)
        *generator = slot.list;
    return &slot.node;
}

AgitationNode* AgitationLists::append (int generator, const AgitationNode& node)
{
    const int p = node.param;
    if (generator < 0 || generator >= numGenerators || p < 0 || p >= capacity())
        return nullptr;

    // Must come before tails is read: if p were already the tail, the node would otherwise be
    // linked to itself.
    unlink (p);

    auto& slot = slots[(size_t) p];
    slot.node = node;
    slot.list = generator;
    slot.prev = tails[generator];
    slot.next = -1;

    if (tails[generator] >= 0)
        slots[(size_t) tails[generator]].next = p;
    else
        heads[generator] = p;

    tails[generator] = p;
    ++counts[generator];
    generators[(size_t) p].store (generator, relaxed);
    return &slot.node;
}

void AgitationLists::remove (int generator, int param)
{
    if (find (generator, param) != nullptr)
        unlink (param);
}

void AgitationLists::unlink (int p)
{
    auto& slot = slots[(size_t) p];
    const int g = slot.list;
    if (g < 0)
        return;

    // Taking 7 out of 4, 7, 9 sets the next of 4 to 9 and the prev of 9 to 4. A missing neighbour
    // means the head or tail moves instead, both to -1 for a lone node.
    if (slot.prev >= 0)
        slots[(size_t) slot.prev].next = slot.next;
    else
        heads[g] = slot.next;

    if (slot.next >= 0)
        slots[(size_t) slot.next].prev = slot.prev;
    else
        tails[g] = slot.prev;

    slot.prev = slot.next = -1;
    slot.list = -1;
    --counts[g];
    generators[(size_t) p].store (-1, relaxed);
}

int AgitationLists::count (int generator) const
{
    return generator >= 0 && generator < numGenerators ? counts[generator] : 0;
}

int AgitationLists::getParameters (int generator, int* out, int maxCount) const
{
    if (generator < 0 || generator >= numGenerators || out == nullptr)
        return 0;

    int n = 0;
    for (int p = heads[generator]; p >= 0 && n < maxCount; p = slots[(size_t) p].next)
        out[n++] = p;
    return n;
}

//==============================================================================
bool AgitationLists::postAssignment (int param, float oldValue, float newValue)
{
    return post (param, pendingAssignment, oldValue, newValue);
}

bool AgitationLists::postRecentre (int param)
{
    return post (param, pendingRecentre, 0.0f, 0.0f);
}

void AgitationLists::postRestart()
{
    restartPending.store (true);
}

bool AgitationLists::post (int param, int kind, float oldValue, float newValue)
{
    if (param < 0 || param >= capacity())
        return false;

    auto& slot = pendingSlots[(size_t) param];
    if (kind == pendingAssignment)
    {
        slot.oldValue.store (oldValue);
        slot.newValue.store (newValue);
    }
    // Or-ing keeps kinds posted earlier: an assignment and a recentre together give 3. The values
    // are stored first, so a consumer that sees the assignment bit also finds them.
    slot.kinds.fetch_or (kind);

    // Queued already: the consumer has not yet taken the kinds, so it will see these.
    if (slot.queued.exchange (true))
        return true;

    // Counted before the push, so the consumer's decrement cannot take the count below zero.
    // hasPending() may therefore be true for a moment while pop() still finds nothing.
    pendingCount.fetch_add (1);
    return push (param);
}

bool AgitationLists::hasPending() const
{
    return pendingCount.load() > 0 || restartPending.load();
}

bool AgitationLists::popPending (Pending& out)
{
    int param = -1;
    if (! pop (param))
        return false;

    pendingCount.fetch_sub (1);

    // Cleared before the kinds are taken: a post from now on queues the parameter
    // again, and a post before this is seen below.
    auto& slot = pendingSlots[(size_t) param];
    slot.queued.store (false);
    out.param = param;
    // Can be 0: a post that lands between the clearing of queued and this exchange has its kinds
    // taken here, yet its index is queued again.
    out.kinds = slot.kinds.exchange (0);
    out.oldValue = slot.oldValue.load();
    out.newValue = slot.newValue.load();
    return true;
}

bool AgitationLists::takeRestart()
{
    return restartPending.exchange (false);
}

// A cell's sequence says whose turn it is: equal to pos means free for this push, lower means
// still filled from the lap before, higher means another producer took it. With 4 cells, cell 0
// goes from 0 to 1 when filled and to 4 when emptied, ready for position 4.
bool AgitationLists::push (int value)
{
    uint64_t pos = enqueuePos.load (relaxed);
    Cell* cell = nullptr;

    for (;;)
    {
        cell = &cells[(size_t) (pos & cellMask)];
        const uint64_t sequence = cell->sequence.load (std::memory_order_acquire);
        const auto difference = (int64_t) sequence - (int64_t) pos;

        if (difference == 0)
        {
            // On failure the exchange reloads pos, so the loop retries with the current position.
            if (enqueuePos.compare_exchange_weak (pos, pos + 1, relaxed))
                break;
        }
        else if (difference < 0)
        {
            return false; // full: cannot happen while each parameter is queued once
        }
        else
        {
            pos = enqueuePos.load (relaxed);
        }
    }

    cell->value = value;
    // The release pairs with the acquire in pop(), which makes the plain int value visible to the
    // consumer.
    cell->sequence.store (pos + 1, std::memory_order_release);
    return true;
}

bool AgitationLists::pop (int& value)
{
    // Before prepare() there are no cells to look at; push() needs no such check because post()
    // has refused the index.
    if (capacity() == 0)
        return false;

    uint64_t pos = dequeuePos.load (relaxed);
    Cell* cell = nullptr;

    for (;;)
    {
        cell = &cells[(size_t) (pos & cellMask)];
        const uint64_t sequence = cell->sequence.load (std::memory_order_acquire);
        const auto difference = (int64_t) sequence - (int64_t) (pos + 1);

        if (difference == 0)
        {
            if (dequeuePos.compare_exchange_weak (pos, pos + 1, relaxed))
                break;
        }
        else if (difference < 0)
        {
            return false; // empty
        }
        else
        {
            pos = dequeuePos.load (relaxed);
        }
    }

    value = cell->value;
    cell->sequence.store (pos + cellMask + 1, std::memory_order_release);
    return true;
}
} // namespace olv
