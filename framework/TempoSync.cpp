/*
 * Converts between milliseconds and musical lengths, and keeps the live records as packed atomic
 * words. A length is a count times either a fraction of the whole note or the bar; snapping goes
 * the other way and picks note and count from a time. Records are repaired on the way into and out
 * of the table, so a note stays within the name and value arrays. SyncTable::create has to run
 * before get or set, which index without a check.
 */
#include "framework/TempoSync.h"

#include <cmath>
#include <cstdio>

namespace olv
{
// Shares its index with TabValSync: a dot means one and a half times the value, T two thirds, so
// "./4" is 0.375 and "T/4" is 1/6.
const char* const TabNameSync[kNumSyncNotes] = {
    "bar", "./1",  "1/1", "./2",  "T/1",  "1/2",  "./4",  "T/2",  "1/4",  "./8",  "T/4",
    "1/8", "./16", "T/8", "1/16", "./32", "T/16", "1/32", "./64", "T/32", "1/64", "T/64",
};

// Must stay in descending order, because the searches below take the first match as the longest.
const float TabValSync[kNumSyncNotes] = {
    0.0f,         1.5f,     1.0f,        0.75f,        2.0f / 3.0f, 0.5f,         0.375f,  1.0f / 3.0f,
    0.25f,        0.1875f,  1.0f / 6.0f, 0.125f,       0.09375f,    1.0f / 12.0f, 0.0625f, 0.046875f,
    1.0f / 24.0f, 0.03125f, 0.0234375f,  1.0f / 48.0f, 0.015625f,   1.0f / 96.0f,
};

SyncControl RepairSyncControl (SyncControl record)
{
    if (record.note > kMaxSyncNote)
        record.note = 5;
    if (record.count > kMaxSyncCount)
        record.count = 0;
    record.able = record.able != 0 ? 1 : 0;
    record.on = record.on != 0 ? 1 : 0;
    record.pad = 0;
    return record;
}

float SyncLengthMs (const SyncControl& record, const SyncTempo& tempo)
{
    const SyncControl r = RepairSyncControl (record);
    if (r.note != 0)
        return (float) r.count * TabValSync[r.note] * tempo.wholeNoteMs;
    return (float) r.count * tempo.barMs();
}

float SnapSyncLength (float ms, const SyncTempo& tempo, SyncControl& record)
{
    // NaN fails every comparison and would otherwise come out as one bar.
    if (std::isnan (ms))
        ms = 0.0f;

    const float bar = tempo.barMs();
    record.count = 1;

    if (ms < bar)
    {
        // In 4/4 with a 2000 ms whole note, 700 ms is below "./4" (750 ms) and snaps to "T/2",
        // about 667 ms.
        for (uint32_t k = 1; k <= kMaxSyncNote; ++k)
        {
            const float length = TabValSync[k] * tempo.wholeNoteMs;
            if (ms >= length)
            {
                record.note = k;
                return length;
            }
        }

        record.count = 0;
        record.note = kMaxSyncNote;
        return 0.0f;
    }

    uint32_t count = 1;
    while (count < (uint32_t) kMaxSyncBars && (float) (count + 1) * bar <= ms)
        ++count;

    record.count = count;
    record.note = 0;
    return (float) count * bar;
}

int SyncBarLimit (float maxMs, const SyncTempo& tempo)
{
    const float bar = tempo.barMs();

    int n = 1;
    // With a 2000 ms bar and maxMs 10000, n stops at 5 and the result is 4, since five bars would
    // equal the limit.
    while (n <= kMaxSyncBars && ! (maxMs <= (float) n * bar))
        ++n;

    return n > 1 ? n - 1 : 1;
}

uint32_t SyncNoteBelowBar (const SyncTempo& tempo)
{
    const float bar = tempo.barMs();
    for (uint32_t k = 1; k <= kMaxSyncNote; ++k)
        if (bar > TabValSync[k] * tempo.wholeNoteMs)
            return k;
    return 0;
}

void SyncLengthName (const SyncControl& record, char* text, int size)
{
    if (text == nullptr || size <= 0)
        return;

    const SyncControl r = RepairSyncControl (record);
    if (r.note != 0)
        std::snprintf (text, (size_t) size, "%s", r.count != 0 ? TabNameSync[r.note] : "0");
    else
        std::snprintf (text, (size_t) size, r.count < 2 ? "%d bar" : "%d bars", (int) r.count);
}

//==============================================================================
void SyncTable::create (int count)
{
    reset();
    if (count <= 0)
        return;

    records = std::make_unique<std::atomic<uint32_t>[]> ((size_t) count);
    numRecords = count;

    const uint32_t initial = pack (kInitialSyncControl);
    for (int i = 0; i < count; ++i)
        records[(size_t) i].store (initial, std::memory_order_relaxed);
}

void SyncTable::reset()
{
    records.reset();
    numRecords = 0;
}

SyncControl SyncTable::get (int i) const
{
    return unpack (records[(size_t) i].load (std::memory_order_relaxed));
}

void SyncTable::set (int i, const SyncControl& record)
{
    // Relaxed order is enough because the whole record travels in one word; it orders no other
    // memory.
    records[(size_t) i].store (pack (RepairSyncControl (record)), std::memory_order_relaxed);
}

uint32_t SyncTable::pack (const SyncControl& record)
{
    const SyncControl r = RepairSyncControl (record);
    // The initial record packs to 0x04010000: note 4, count 1, on and able 0. The padding is not
    // carried.
    return (uint32_t) r.able | ((uint32_t) r.on << 8) | (r.count << 16) | (r.note << 24);
}

SyncControl SyncTable::unpack (uint32_t word)
{
    SyncControl r {};
    r.able = (uint8_t) (word & 0xff);
    r.on = (uint8_t) ((word >> 8) & 0xff);
    r.count = (word >> 16) & 0xff;
    r.note = (word >> 24) & 0xff;
    return RepairSyncControl (r);
}
} // namespace olv
