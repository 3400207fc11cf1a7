#pragma once

// One row of a product's parameter table: everything the host, the editors and
// the framework ask of a parameter index apart from its value. Each product keeps
// its rows as a constexpr array, hands them to MyEffect in its constructor, and
// MyEffect answers the indexed getters (name, steps, flags, default) from them.
// Plain C++, no JUCE: the rows are read on every thread, so they never change.

#include "framework/AgitationID.h"
#include "framework/ValueConverters.h"

#include <cstddef>

namespace olv
{
// A unit's display text of a normalised value (a kDisplayTextSize buffer), and
// its reader, the framework's converter shapes (see ValueConverters.h).
using ValueToText = void (*) (float v, char* text);
using TextToValue = void (*) (const char* text, float* v);

struct ParameterUnit
{
    ValueToText toText = nullptr;
    TextToValue fromText = nullptr;
};

// The agitation units every product shares.
constexpr ParameterUnit kAgitationAmplUnit { FloatToAgitationAmplStr, AgitationAmplStrToFloat };
constexpr ParameterUnit kAgitationSpeedUnit { FloatToAgitationSpeedStr, AgitationSpeedStrToFloat };
constexpr ParameterUnit kAgitationIDUnit { FloatToAgitationIDText, nullptr };

// The per-parameter flags of MyEffect's getters.
enum ParameterFlag : unsigned
{
    kDiscrete = 1u << 0, // getIndexedParameterDiscrete
    kMeta = 1u << 1, // isMetaIndexedParameter
    kStat = 1u << 2, // getIndexedParameterStat
    kAutomatable = 1u << 3, // isIndexedParameterAutomatable
    kAgitatorParam = 1u << 4, // isAgitatorParam
};

// What a parameter is to agitation, apart from being agitated.
enum class AgitationControl
{
    none,
    amplitude, // the depth of one generator
    speed, // the glide time of one generator
    master, // agitation on or off
    assignment, // which generator moves one other parameter
};

struct ParameterRow
{
    const char* name = "";
    int steps = 1024;
    unsigned flags = 0;
    float defaultValue = 0.0f;
    int agitatedBy = -1; // the assignment parameter that agitates this one, or -1
    ParameterUnit unit {}; // none: the product writes and reads the texts itself
    AgitationControl agitation = AgitationControl::none;
    int generator = -1; // amplitude and speed rows: the generator, 0 to 3

    constexpr bool has (unsigned flag) const { return (flags & flag) != 0; }
};

//==============================================================================
// The row shapes the three tables are made of.

// A continuous parameter: 1024 steps.
constexpr ParameterRow ContinuousRow (const char* name, float defaultValue, ParameterUnit unit = {}, unsigned flags = 0,
                                      int agitatedBy = -1)
{
    ParameterRow r;
    r.name = name;
    r.defaultValue = defaultValue;
    r.unit = unit;
    r.flags = flags;
    r.agitatedBy = agitatedBy;
    return r;
}

// A discrete parameter of steps values (a switch, a selector).
constexpr ParameterRow SteppedRow (const char* name, int steps, unsigned flags = 0, float defaultValue = 0.0f)
{
    ParameterRow r;
    r.name = name;
    r.steps = steps;
    r.flags = flags | kDiscrete;
    r.defaultValue = defaultValue;
    return r;
}

constexpr ParameterRow AgitationAmplitudeRow (const char* name, int generator, unsigned flags = 0)
{
    ParameterRow r = ContinuousRow (name, 0.0f, kAgitationAmplUnit, flags);
    r.agitation = AgitationControl::amplitude;
    r.generator = generator;
    return r;
}

constexpr ParameterRow AgitationSpeedRow (const char* name, int generator, unsigned flags = 0)
{
    ParameterRow r = ContinuousRow (name, 0.0f, kAgitationSpeedUnit, flags);
    r.agitation = AgitationControl::speed;
    r.generator = generator;
    return r;
}

constexpr ParameterRow AgitationSwitchRow (const char* name)
{
    ParameterRow r = SteppedRow (name, 2);
    r.agitation = AgitationControl::master;
    return r;
}

// Eight values: four generators, each on or off.
constexpr ParameterRow AgitationAssignmentRow (const char* name)
{
    ParameterRow r = SteppedRow (name, 8);
    r.unit = kAgitationIDUnit;
    r.agitation = AgitationControl::assignment;
    return r;
}

//==============================================================================
// A product's rows, in index order. Empty until the product hands its rows over.
class ParameterTable
{
public:
    constexpr ParameterTable() = default;
    template <size_t N>
    constexpr explicit ParameterTable (const ParameterRow (&table)[N])
        : rows (table)
        , count ((int) N)
    {
    }
    // Rows built at run time; they must outlive the table.
    constexpr ParameterTable (const ParameterRow* first, int n)
        : rows (first)
        , count (first != nullptr && n > 0 ? n : 0)
    {
    }

    constexpr int size() const { return count; }

    // Row i, or null outside the table.
    constexpr const ParameterRow* row (int i) const { return i >= 0 && i < count ? rows + i : nullptr; }

    constexpr bool has (int i, unsigned flag) const { return row (i) != nullptr && row (i)->has (flag); }

    constexpr AgitationControl agitationControl (int i) const
    {
        return row (i) != nullptr ? row (i)->agitation : AgitationControl::none;
    }

    // The generator of an amplitude or a speed row, -1 for any other.
    constexpr int amplitudeGenerator (int i) const
    {
        return agitationControl (i) == AgitationControl::amplitude ? row (i)->generator : -1;
    }
    constexpr int speedGenerator (int i) const
    {
        return agitationControl (i) == AgitationControl::speed ? row (i)->generator : -1;
    }

    // The parameter that assignment parameter a agitates, -1 when none.
    constexpr int agitationTarget (int a) const
    {
        if (agitationControl (a) != AgitationControl::assignment)
            return -1;
        for (int i = 0; i < count; ++i)
            if (rows[i].agitatedBy == a)
                return i;
        return -1;
    }

    // The unit's text of v into text (kDisplayTextSize bytes); false, text
    // untouched, when row i has no display unit.
    bool writeUnitText (int i, float v, char* text) const;
    // The unit's reading of text into v; false, v untouched, when row i has no reader.
    bool readUnitText (int i, const char* text, float* v) const;

private:
    const ParameterRow* rows = nullptr;
    int count = 0;
};
} // namespace olv
