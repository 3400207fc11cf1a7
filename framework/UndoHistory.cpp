#include "framework/UndoHistory.h"

namespace olv
{
void UndoHistory::recordBegin (int parameter, float value)
{
    records.resize ((size_t) (position + 1));
    records.push_back ({ parameter, value, 1 });
    ++position;
}

void UndoHistory::recordEnd (int parameter, float value)
{
    records.push_back ({ parameter, value, 0 });
    ++position;
}

void UndoHistory::clear()
{
    records.clear();
    position = -1;
}
} // namespace olv
