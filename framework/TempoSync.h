#pragma once

// Tempo sync: the note-value tables, the musical-length arithmetic and the live
// table of per-parameter records. Plain C++ without allocation or locks after
// SyncTable::create, so everything here may run on the audio thread.

#include "framework/SyncControl.h"

#include <atomic>
#include <cstdint>
#include <memory>

namespace olv
{
constexpr int kNumSyncNotes = 22; // index 0 means bars
constexpr uint32_t kMaxSyncNote = 21; // "T/64", the shortest note value
constexpr uint32_t kMaxSyncCount = 101;
constexpr int kMaxSyncBars = 100;

// Display names and lengths (as fractions of a whole note), longest first.
extern const char* const TabNameSync[kNumSyncNotes];
extern const float TabValSync[kNumSyncNotes];

// The host's tempo and time signature as the snapping sees them.
struct SyncTempo
{
    float wholeNoteMs = 4000.0f;
    int numerator = 4;
    float denominator = 4.0f;

    float barMs() const { return (float) numerator * wholeNoteMs / denominator; }
};

// Records from programs, presets and setters may hold anything: a note past the
// table becomes 5 ("1/2"), a count past 101 becomes 0.
SyncControl RepairSyncControl (SyncControl record);

// The length of a record, in ms.
float SyncLengthMs (const SyncControl& record, const SyncTempo& tempo);

// Snaps ms down to the longest note value below one bar, or the largest whole
// number of bars (1 to 100) from one bar up; below "T/64" the zero length
// (count 0, note 21). Writes count and note into record and returns the snapped ms.
float SnapSyncLength (float ms, const SyncTempo& tempo, SyncControl& record);

// The number of whole bars (at least 1) that stay strictly below maxMs.
int SyncBarLimit (float maxMs, const SyncTempo& tempo);

// The longest note value shorter than one bar, or 0 when none is.
uint32_t SyncNoteBelowBar (const SyncTempo& tempo);

// The musical part of a sync text: a note name, "0" for the zero length, or
// "%d bar" / "%d bars". Writes at most size bytes.
void SyncLengthName (const SyncControl& record, char* text, int size);

// The live table: one record per parameter, each published whole as one atomic
// word, so threads that snap, step and display a parameter at once never see a
// torn record. Created by the product on the message thread before other threads
// use it.
class SyncTable
{
public:
    // count records of {not able, off, count 1, note 4}.
    void create (int count);
    void reset();

    bool exists() const { return records != nullptr; }
    int size() const { return numRecords; }
    bool contains (int i) const { return records != nullptr && i >= 0 && i < numRecords; }

    // Both repair what they carry; i must be contained.
    SyncControl get (int i) const;
    void set (int i, const SyncControl& record);

    // Applies change to record i atomically (retrying when another thread wrote
    // in between) and returns the record stored.
    template <typename Change>
    SyncControl update (int i, Change change)
    {
        auto& word = records[(size_t) i];
        uint32_t seen = word.load (std::memory_order_relaxed);
        for (;;)
        {
            SyncControl record = unpack (seen);
            change (record);
            const uint32_t next = pack (RepairSyncControl (record));
            if (word.compare_exchange_weak (seen, next, std::memory_order_relaxed))
                return unpack (next);
        }
    }

    // able in the low byte, on, count and note above it; counts and notes are
    // repaired first, so each fits a byte.
    static uint32_t pack (const SyncControl& record);
    static SyncControl unpack (uint32_t word);

private:
    std::unique_ptr<std::atomic<uint32_t>[]> records;
    int numRecords = 0;
};
} // namespace olv
