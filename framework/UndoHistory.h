#pragma once

// The undo history of parameter gestures. Message thread only: the editor's
// gestures, undo and redo all come from there, so the history has no lock.

#include <cstddef>
#include <cstdint>
#include <vector>

namespace olv
{
// One record: a parameter's value when a gesture on it began or ended.
struct undoStruct
{
    int32_t parameter;
    float value;
    uint8_t isBegin;
};

class UndoHistory
{
public:
    // Opens a gesture; nothing is recorded yet. A second begin on a parameter whose
    // gesture is open is ignored.
    void recordBegin (int parameter, float value);
    // Closes the gesture. One that changed nothing records nothing and keeps the redo
    // part; the first change of the open gestures drops the redo part and records
    // the begin of every gesture still open (one undo step restores them all), then
    // each end appends its record. An end without an open begin records nothing.
    void recordEnd (int parameter, float value);
    // Also forgets the open gestures: their ends then record nothing.
    void clear();

    bool canUndo() const { return position >= 0 && ! records.empty(); }
    bool canRedo() const { return ! records.empty() && position < (int) records.size() - 1; }

    // Steps back over one gesture, calling apply for each begin record it restores
    // (several when a gesture began on several parameters). false when nothing was
    // applied; the position may still fall to -1 when only end records precede it.
    template <typename Apply>
    bool undo (Apply apply)
    {
        if (position < 0)
            return false;

        if (! records[(size_t) position].isBegin)
        {
            while (position >= 0 && ! records[(size_t) position].isBegin)
                --position;
            if (position < 0)
                return false;
        }

        while (position >= 0 && records[(size_t) position].isBegin)
        {
            apply (records[(size_t) position]);
            --position;
        }
        return true;
    }

    // Steps forward over one gesture, calling apply for each end record it
    // restores. false, position unchanged, when nothing is left to redo.
    template <typename Apply>
    bool redo (Apply apply)
    {
        const int last = (int) records.size() - 1;

        int next = position + 1;
        while (next <= last && records[(size_t) next].isBegin)
            ++next;
        if (next > last)
            return false;

        position = next;
        apply (records[(size_t) position]);

        while (position < last && ! records[(size_t) position + 1].isBegin)
        {
            ++position;
            apply (records[(size_t) position]);
        }
        return true;
    }

    int getPosition() const { return position; }
    const std::vector<undoStruct>& getRecords() const { return records; }

private:
    struct OpenGesture
    {
        int parameter;
        float value;
        bool recorded; // its begin record is in the history
    };

    std::vector<OpenGesture> open;
    std::vector<undoStruct> records;
    int position = -1; // last record in effect; -1 when none is
};
} // namespace olv
