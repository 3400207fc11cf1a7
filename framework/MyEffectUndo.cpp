#include "framework/MyEffect.h"

namespace olv
{
//==============================================================================
// Undo history

void MyEffect::applyUndoRecord (const undoStruct& record)
{
    const int p = record.parameter;
    if (p < 0 || p >= getMyNumParameters())
        return;

    // The host sees a gesture, the history does not record one.
    auto* parameter = getParameters()[p];
    parameter->beginChangeGesture();
    setParameterNotifyingHost (p, record.value);
    hostValues.tellHost (p);
    parameter->endChangeGesture();
}

bool MyEffect::undo()
{
    return undoHistory.undo ([this] (const undoStruct& record) { applyUndoRecord (record); });
}

bool MyEffect::redo()
{
    return undoHistory.redo ([this] (const undoStruct& record) { applyUndoRecord (record); });
}
} // namespace olv
