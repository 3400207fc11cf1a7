/*
 * Turns begin and end calls into one list of records, with position marking the last one in
 * effect. Begins wait in open until a gesture ends on a changed value. That end writes the waiting
 * begins before its own record.
 */
#include "framework/UndoHistory.h"

#include <algorithm>

namespace olv
{
void UndoHistory::recordBegin (int parameter, float value)
{
    const bool isOpen =
        std::any_of (open.begin(), open.end(), [parameter] (const OpenGesture& g) { return g.parameter == parameter; });
    if (! isOpen)
        open.push_back ({ parameter, value, false });
}

void UndoHistory::recordEnd (int parameter, float value)
{
    const auto gesture = std::find_if (open.begin(), open.end(),
                                       [parameter] (const OpenGesture& g) { return g.parameter == parameter; });
    if (gesture == open.end())
        return;

    if (! gesture->recorded)
    {
        if (gesture->value == value)
        {
            open.erase (gesture);
            return;
        }
        // Cutting to position + 1 must precede the appends, or they would land behind the redo
        // records.
        records.resize ((size_t) (position + 1));
        // With A and B open, a changed end of A gives begin A, begin B, end A.
        for (auto& g : open)
            if (! g.recorded)
            {
                records.push_back ({ g.parameter, g.value, 1 });
                ++position;
                g.recorded = true;
            }
    }

    records.push_back ({ parameter, value, 0 });
    ++position;
    open.erase (gesture);
}

void UndoHistory::clear()
{
    open.clear();
    records.clear();
    position = -1;
}
} // namespace olv
