#include "framework/StateByteOrder.h"

#include "framework/TempoSync.h"

#include <cstring>

namespace olv
{
std::atomic<bool> swapRTAS { false };

namespace StateByteOrder
{
void putBig32 (uint8_t* bytes, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        bytes[i] = (uint8_t) (v >> (24 - 8 * i));
}

uint32_t getBig32 (const uint8_t* bytes)
{
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i)
        v = (v << 8) | bytes[i];
    return v;
}

uint32_t swapLong (uint32_t v)
{
    return ((v & 0xffu) << 24) | ((v & 0xff00u) << 8) | ((v >> 8) & 0xff00u) | (v >> 24);
}

float swapFloat (float v)
{
    uint32_t bits;
    std::memcpy (&bits, &v, sizeof (bits));
    bits = swapLong (bits);
    std::memcpy (&v, &bits, sizeof (v));
    return v;
}

double swapDouble (double v)
{
    uint64_t bits;
    std::memcpy (&bits, &v, sizeof (bits));
    bits = ((uint64_t) swapLong ((uint32_t) bits) << 32) | swapLong ((uint32_t) (bits >> 32));
    std::memcpy (&v, &bits, sizeof (v));
    return v;
}

void headerToBig (stateHeader& header)
{
    header.magic = swapLong (header.magic);
    header.pluginCode = swapLong (header.pluginCode);
    header.version = swapLong (header.version);
}

void headerToHost (stateHeader& header)
{
    if (header.magic != stateHeader::olvMagic)
        headerToBig (header);
}

void superConfigToBig (int* slots)
{
    if (slots == nullptr)
        return;

    for (int k = 0; k < superConfigSlots; ++k)
        slots[k] = (int) swapLong ((uint32_t) slots[k]);
}

void superConfigToHost (int* slots)
{
    if (slots == nullptr)
        return;

    // Preset indices are 0..15 and -1 (empty); -1 reads the same in both orders.
    bool allSmall = true;
    for (int k = 0; k < superConfigSlots; ++k)
        allSmall = allSmall && (uint32_t) slots[k] < 17u;

    if (! allSmall)
        superConfigToBig (slots);
}

void syncControlToBig (SyncControl* records, int n)
{
    if (records == nullptr)
        return;

    for (int k = 0; k < n; ++k)
    {
        records[k].count = swapLong (records[k].count);
        records[k].note = swapLong (records[k].note);
    }
}

void syncControlToHost (SyncControl* records, int n)
{
    if (records == nullptr)
        return;

    // Each record on its own: only 0 reads in range both ways, so a record in
    // range as read is in host order, and one in range swapped was stored
    // big-endian. One that is neither is left to the repair.
    const auto inRange = [] (uint32_t count, uint32_t note) { return count <= kMaxSyncCount && note <= kMaxSyncNote; };
    for (int k = 0; k < n; ++k)
    {
        auto& r = records[k];
        if (! inRange (r.count, r.note) && inRange (swapLong (r.count), swapLong (r.note)))
        {
            r.count = swapLong (r.count);
            r.note = swapLong (r.note);
        }
    }
}
} // namespace StateByteOrder
} // namespace olv
