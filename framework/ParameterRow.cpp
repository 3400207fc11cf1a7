#include "framework/ParameterRow.h"

namespace olv
{
bool ParameterTable::writeUnitText (int i, float v, char* text) const
{
    const ParameterRow* r = row (i);
    if (r == nullptr || r->unit.toText == nullptr || text == nullptr)
        return false;
    r->unit.toText (v, text);
    return true;
}

bool ParameterTable::readUnitText (int i, const char* text, float* v) const
{
    const ParameterRow* r = row (i);
    if (r == nullptr || r->unit.fromText == nullptr || text == nullptr || v == nullptr)
        return false;
    r->unit.fromText (text, v);
    return true;
}
} // namespace olv
