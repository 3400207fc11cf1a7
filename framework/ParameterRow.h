#pragma once

// One row of a product's parameter table: everything the host, the editors and
// the framework ask of a parameter index apart from its value: name, steps,
// flags, default, unit (display text, reading, the editor's steps), switch
// texts, the lists it is in (tempo sync, the blend, the randomiser) and where it
// lives in the product's records. Each product keeps its rows as a constexpr
// array and hands them to MyEffect in its constructor; the framework answers
// from them. Plain C++, no JUCE: the rows are read on every thread, so they
// never change.

#include "framework/AgitationID.h"
#include "framework/ValueConverters.h"

#include <cstddef>
#include <cstdint>

namespace olv
{
class MyEffect;

// A unit's display text of a normalised value (a kDisplayTextSize buffer), its
// reader, and the editor's step of a text, the framework's converter shapes (see
// ValueConverters.h).
using ValueToText = void (*) (float v, char* text);
using TextToValue = void (*) (const char* text, float* v);
using TextStep = void (*) (char* text, bool large);

struct ParameterUnit
{
    ValueToText toText = nullptr;
    TextToValue fromText = nullptr;
    TextStep increment = nullptr; // a value label dragged up: rewrites the text one step up
    TextStep decrement = nullptr;
};

// The units more than one product shares.
constexpr ParameterUnit kInterSpeedUnit { FloatToInterSpeedStr, InterSpeedStrToFloat, IncInterSpeed, DecInterSpeed };
constexpr ParameterUnit kPerCentUnit { FloatToPerCentStr, PerCentStrToFloat, IncPerCent, DecPerCent };
constexpr ParameterUnit kAgitationAmplUnit { FloatToAgitationAmplStr, AgitationAmplStrToFloat, IncAgitationAmpl,
                                             DecAgitationAmpl };
constexpr ParameterUnit kAgitationSpeedUnit { FloatToAgitationSpeedStr, AgitationSpeedStrToFloat, IncAgitationSpeed,
                                              DecAgitationSpeed };
constexpr ParameterUnit kAgitationIDUnit { FloatToAgitationIDText, nullptr };

// How a switch or a selector picks its text from a value.
enum class SwitchPick : uint8_t
{
    index, // FloatToIndexPopup (v, count)
    fromHalf, // texts[1] for v >= 0.5
    aboveHalf, // texts[1] for v > 0.5
    nonZero, // texts[1] for v != 0
};

// One text per value of a switch or a selector.
struct SwitchTexts
{
    const char* const* texts = nullptr;
    int count = 0;
    SwitchPick pick = SwitchPick::index;
};

template <int N>
constexpr SwitchTexts Texts (const char* const (&texts)[N], SwitchPick pick = SwitchPick::index)
{
    return { texts, N, pick };
}

// The text of a parameter's current value where it says more than the value
// alone (the unit added, or a state the effect holds): the effect, the index,
// the current value, the kDisplayTextSize buffer.
using CurrentText = void (*) (MyEffect& effect, int i, float v, char* text);

// The unit of a row whose unit follows a state the effect holds (a mode, a
// switch): the unit as the effect stands.
using UnitNow = const ParameterUnit* (*) (const MyEffect& effect, int i);

// The named lists a parameter is in. Each replaces a hand-kept list of indexes;
// the framework and the products walk them in index order.
enum ParameterList : unsigned
{
    kTempoSynced = 1u << 0, // has a tempo-sync record the user can switch on (its able byte)
    kSyncText = 1u << 1, // with sync on, its current text is the note value
    kProgramSync = 1u << 2, // a program change re-applies its sync record
    kBlendSync = 1u << 3, // its sync record follows the super slider's dominant preset
    kRandomised = 1u << 4, // a random target changes it
    kSyncValueText = 1u << 5, // with sync on, the text of any value is the note value too
    kGlides = 1u << 6, // a preset recall moves it gradually; the others switch half-way
    kCompared = 1u << 7, // a state comparison looks at it
    kFirstProductList = 1u << 16, // this bit and those above it are a product's own lists
};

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
    SwitchTexts switchTexts {}; // a switch's or a selector's texts, none for others
    CurrentText currentText = nullptr; // none: the current value's text is any value's
    unsigned lists = 0; // ParameterList bits
    int programOffset = -1; // byte offset of its float in the product's program record, -1 for none
    int presetOffset = -1; // the same in a preset record
    UnitNow unitNow = nullptr; // none: unit is the unit whatever the state

    constexpr bool has (unsigned flag) const { return (flags & flag) != 0; }
    constexpr bool in (unsigned list) const { return (lists & list) != 0; }

    // The row with more said of it, for the tables' rows.
    constexpr ParameterRow inLists (unsigned l) const
    {
        ParameterRow r = *this;
        r.lists |= l;
        return r;
    }
    constexpr ParameterRow withTexts (SwitchTexts t) const
    {
        ParameterRow r = *this;
        r.switchTexts = t;
        return r;
    }
    constexpr ParameterRow withCurrentText (CurrentText t) const
    {
        ParameterRow r = *this;
        r.currentText = t;
        return r;
    }
    constexpr ParameterRow withUnitNow (UnitNow u) const
    {
        ParameterRow r = *this;
        r.unitNow = u;
        return r;
    }
    constexpr ParameterRow storedAt (int program, int preset = -1) const
    {
        ParameterRow r = *this;
        r.programOffset = program;
        r.presetOffset = preset;
        return r;
    }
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

    constexpr bool isAssignment (int i) const { return agitationControl (i) == AgitationControl::assignment; }

    // The assignment rows: how many, and each, in index order.
    constexpr int countAssignments() const
    {
        int n = 0;
        for (int i = 0; i < count; ++i)
            n += rows[i].agitation == AgitationControl::assignment ? 1 : 0;
        return n;
    }
    template <typename F>
    constexpr void forEachAssignment (F&& f) const
    {
        for (int i = 0; i < count; ++i)
            if (rows[i].agitation == AgitationControl::assignment)
                f (i);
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
    // The switch text of v into text (kDisplayTextSize bytes); false, text
    // untouched, when row i has no switch texts.
    bool writeSwitchText (int i, float v, char* text) const;
    // The unit's or the switch's text of v; false, text untouched, when row i has neither.
    bool writeValueText (int i, float v, char* text) const;
    // The current value's text: the row's own form, else writeValueText with the
    // unit as the effect stands.
    bool writeCurrentText (MyEffect& effect, int i, float v, char* text) const;
    // The unit of row i as the effect stands: its unitNow's where it has one, else
    // its unit; null outside the table.
    const ParameterUnit* unitNow (const MyEffect& effect, int i) const;
    // writeValueText and readUnitText with the unit as the effect stands.
    bool writeValueText (const MyEffect& effect, int i, float v, char* text) const;
    bool readUnitText (const MyEffect& effect, int i, const char* text, float* v) const;
    // The unit's step of text, up or down; false, text untouched, when row i has none.
    bool stepUnitText (int i, char* text, bool up, bool large) const;
    // The unit of row i, null outside the table.
    constexpr const ParameterUnit* unitOf (int i) const { return row (i) != nullptr ? &row (i)->unit : nullptr; }

    // Lists: whether row i is in one, how many rows are, and each, in index order.
    constexpr bool inList (int i, unsigned list) const { return row (i) != nullptr && row (i)->in (list); }
    constexpr int countIn (unsigned list) const
    {
        int n = 0;
        for (int i = 0; i < count; ++i)
            n += rows[i].in (list) ? 1 : 0;
        return n;
    }
    template <typename F>
    void forEachIn (unsigned list, F&& f) const
    {
        for (int i = 0; i < count; ++i)
            if (rows[i].in (list))
                f (i);
    }

    // The float of row i in a product's program or preset record, null where the
    // record holds none.
    template <typename Record>
    float* programFloat (Record& record, int i) const
    {
        return fieldAt (&record, row (i) != nullptr ? row (i)->programOffset : -1);
    }
    template <typename Record>
    const float* programFloat (const Record& record, int i) const
    {
        return programFloat (const_cast<Record&> (record), i);
    }
    template <typename Record>
    float* presetFloat (Record& record, int i) const
    {
        return fieldAt (&record, row (i) != nullptr ? row (i)->presetOffset : -1);
    }
    template <typename Record>
    const float* presetFloat (const Record& record, int i) const
    {
        return presetFloat (const_cast<Record&> (record), i);
    }

private:
    static float* fieldAt (void* record, int offset)
    {
        return offset >= 0 ? reinterpret_cast<float*> (static_cast<char*> (record) + offset) : nullptr;
    }

    const ParameterRow* rows = nullptr;
    int count = 0;
};
} // namespace olv
