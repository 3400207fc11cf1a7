/*
 * Turns parameter values into display text and back from the rows of a ParameterTable. The
 * overloads without an effect read the row's fixed unit, while those taking a MyEffect first
 * resolve the unit through unitNow, which may follow the effect's state. Value text tries the unit
 * first and the switch texts second. A false result means that no converter ran and the caller's
 * buffer or value is as it was.
 */
#include "framework/ParameterRow.h"

#include "framework/NumericHelpers.h"

#include <cstdio>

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

bool ParameterTable::writeSwitchText (int i, float v, char* text) const
{
    const ParameterRow* r = row (i);
    if (r == nullptr || r->switchTexts.texts == nullptr || r->switchTexts.count <= 0 || text == nullptr)
        return false;
    // The four picks differ only at the edges: at v = 0.5 fromHalf gives 1 and aboveHalf gives 0,
    // while nonZero gives 1 for a v as small as 0.01.
    const SwitchTexts& s = r->switchTexts;
    int k = 0;
    switch (s.pick)
    {
        case SwitchPick::index:
            k = FloatToIndexPopup (v, s.count);
            break;
        case SwitchPick::fromHalf:
            k = v >= 0.5f ? 1 : 0;
            break;
        case SwitchPick::aboveHalf:
            k = v > 0.5f ? 1 : 0;
            break;
        case SwitchPick::nonZero:
            k = v != 0.0f ? 1 : 0;
            break;
    }
    // The threshold picks yield 1 whatever the count, so a row with a single text needs this clamp
    // to stay inside its array. A null entry prints as an empty string and still counts as
    // written.
    k = k < 0 ? 0 : (k >= s.count ? s.count - 1 : k);
    std::snprintf (text, (size_t) kDisplayTextSize, "%s", s.texts[k] != nullptr ? s.texts[k] : "");
    return true;
}

bool ParameterTable::writeValueText (int i, float v, char* text) const
{
    return writeUnitText (i, v, text) || writeSwitchText (i, v, text);
}

bool ParameterTable::writeCurrentText (MyEffect& effect, int i, float v, char* text) const
{
    const ParameterRow* r = row (i);
    if (r != nullptr && r->currentText != nullptr && text != nullptr)
    {
        r->currentText (effect, i, v, text);
        return true;
    }
    return writeValueText (effect, i, v, text);
}

const ParameterUnit* ParameterTable::unitNow (const MyEffect& effect, int i) const
{
    const ParameterRow* r = row (i);
    if (r == nullptr)
        return nullptr;
    // A null answer from the row's function falls back to the fixed unit, so the result is null
    // only outside the table.
    const ParameterUnit* u = r->unitNow != nullptr ? r->unitNow (effect, i) : nullptr;
    return u != nullptr ? u : &r->unit;
}

bool ParameterTable::writeValueText (const MyEffect& effect, int i, float v, char* text) const
{
    // A state-dependent unit that lacks toText leads on to the switch texts, not back to the row's
    // fixed unit.
    const ParameterUnit* u = unitNow (effect, i);
    if (u != nullptr && u->toText != nullptr && text != nullptr)
    {
        u->toText (v, text);
        return true;
    }
    return writeSwitchText (i, v, text);
}

bool ParameterTable::readUnitText (const MyEffect& effect, int i, const char* text, float* v) const
{
    const ParameterUnit* u = unitNow (effect, i);
    if (u == nullptr || u->fromText == nullptr || text == nullptr || v == nullptr)
        return false;
    // True says that a reader was called, not that the text made sense to it.
    u->fromText (text, v);
    return true;
}

bool ParameterTable::stepUnitText (int i, char* text, bool up, bool large) const
{
    const ParameterRow* r = row (i);
    const TextStep s = r == nullptr ? nullptr : (up ? r->unit.increment : r->unit.decrement);
    if (s == nullptr || text == nullptr)
        return false;
    s (text, large);
    return true;
}
} // namespace olv
