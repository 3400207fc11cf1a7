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
    // Drops the redo part (every record after the position), then appends.
    void recordBegin (int parameter, float value);
    // Appends without dropping anything.
    void recordEnd (int parameter, float value);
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
    std::vector<undoStruct> records;
    int position = -1; // last record in effect; -1 when none is
};
} // namespace olv
