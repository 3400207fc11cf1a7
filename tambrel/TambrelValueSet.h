#pragma once

#include "tambrel/Tambrel.h"
#include "tambrel/TambrelRows.h"

namespace olv
{
// The whole value set that setAllParameter applies, shared by the presets and
// the program switch, made from the rows: the sound values in the order of
// their preset floats, the agitation depths and speeds by generator, the master
// value, then the assignments in the order of their floats. Each slot's value
// is read from and written to the records through its parameter's row. All but
// the assignments glide; the assignments switch.
namespace TambrelValueSet
{
// The group of a row in the set, -1 for a row outside it.
constexpr int GroupOf (const ParameterRow& r)
{
    if (r.in (TambrelRows::kSoundValue))
        return 0;
    switch (r.agitation)
    {
        case AgitationControl::amplitude:
            return 1;
        case AgitationControl::speed:
            return 2;
        case AgitationControl::master:
            return 3;
        case AgitationControl::assignment:
            return 4;
        case AgitationControl::none:
            break;
    }
    return -1;
}

// The place of a row in its group.
constexpr int KeyOf (const ParameterRow& r)
{
    const int group = GroupOf (r);
    return group * 100000 + (group == 1 || group == 2 ? r.generator : r.presetOffset);
}

constexpr int CountValues()
{
    int n = 0;
    for (const auto& r : TambrelRows::kRows)
        n += GroupOf (r) >= 0 ? 1 : 0;
    return n;
}

inline constexpr int kCount = CountValues();

struct Order
{
    int at[kCount] {};

    constexpr int operator[] (int k) const { return at[k]; }
    constexpr const int* begin() const { return at; }
    constexpr const int* end() const { return at + kCount; }

    constexpr Order()
    {
        const ParameterTable& table = TambrelRows::kTable;
        int n = 0;
        for (int i = 0; i < table.size(); ++i)
            if (GroupOf (*table.row (i)) >= 0)
                at[n++] = i;
        for (int a = 1; a < n; ++a)
            for (int b = a; b > 0 && KeyOf (*table.row (at[b - 1])) > KeyOf (*table.row (at[b])); --b)
            {
                const int t = at[b];
                at[b] = at[b - 1];
                at[b - 1] = t;
            }
    }
};
} // namespace TambrelValueSet

inline constexpr int kNumSetValues = TambrelValueSet::kCount;
// The parameter index of each slot; Range's slot holds Last (First + Range).
constexpr TambrelValueSet::Order kSetOrder {};

// The slot of parameter i, -1 for one outside the set.
constexpr int SetSlotOf (int i)
{
    for (int k = 0; k < kNumSetValues; ++k)
        if (kSetOrder[k] == i)
            return k;
    return -1;
}

// setAllParameter sets First and Range from the first two slots, before the rest.
inline constexpr int kSlotFirst = SetSlotOf (Tambrel::pFirst), kSlotLast = SetSlotOf (Tambrel::pRange);
static_assert (kSlotFirst == 0 && kSlotLast == 1, "First and Last lead the set");

namespace TambrelValueSet
{
using TambrelRows::kRows;
using TambrelRows::kTable;

// Every value of the whole set lives in both records, no two rows share a
// float, and each lies inside its record: the record code walks the rows.
constexpr bool ValuesAreStored()
{
    for (int k = 0; k < kNumSetValues; ++k)
        if (kRows[kSetOrder[k]].programOffset < 0 || kRows[kSetOrder[k]].presetOffset < 0)
            return false;
    return true;
}
// Each assignment moves a sound value and lies in both records' agitationIds.
constexpr bool AssignmentsAreStored()
{
    bool holds = true;
    kTable.forEachAssignment (
        [&holds] (int a)
        {
            const int target = kTable.agitationTarget (a);
            const auto inIds = [] (int offset, size_t ids)
            { return offset >= (int) ids && offset < (int) (ids + kTambrelNumAgitationIds * sizeof (float)); };
            holds = holds && kTable.inList (target, TambrelRows::kSoundValue) &&
                inIds (kRows[a].programOffset, offsetof (TambrelProgram, agitationIds)) &&
                inIds (kRows[a].presetOffset, offsetof (TambrelPreset, agitationIds));
        });
    return holds;
}
// The rows that compare and draw are sound values.
constexpr bool ListsAreOfSoundValues()
{
    for (const auto& r : kRows)
        if ((r.in (kCompared) || r.in (kRandomised)) && ! r.in (TambrelRows::kSoundValue))
            return false;
    return true;
}
constexpr int CountStored (bool preset)
{
    int n = 0;
    for (const auto& r : kRows)
        n += (preset ? r.presetOffset : r.programOffset) >= 0 ? 1 : 0;
    return n;
}
constexpr bool PresetFloatsAreProgramFloats()
{
    for (const auto& r : kRows)
        if (r.presetOffset >= 0 && r.programOffset < 0)
            return false;
    return true;
}
constexpr bool FloatsAreDistinct (bool preset, int size)
{
    for (int i = 0; i < kTable.size(); ++i)
    {
        const int a = preset ? kRows[i].presetOffset : kRows[i].programOffset;
        if (a < 0)
            continue;
        if (a % 4 != 0 || a + 4 > size)
            return false;
        for (int j = i + 1; j < kTable.size(); ++j)
            if (a == (preset ? kRows[j].presetOffset : kRows[j].programOffset))
                return false;
    }
    return true;
}
static_assert (ValuesAreStored(), "the set's values are in both records");
static_assert (AssignmentsAreStored(), "assignment rows");
static_assert (ListsAreOfSoundValues(), "only sound values are compared and drawn");
static_assert (PresetFloatsAreProgramFloats(), "a preset's value falls back to the program's");
// Every float of the records is a row's: the swaps and the repairs walk the rows.
static_assert (CountStored (false) ==
                   (int) ((offsetof (TambrelProgram, loadSpeed) - offsetof (TambrelProgram, center)) / 4 +
                          (offsetof (TambrelProgram, reserved1) - offsetof (TambrelProgram, mix)) / 4) +
                       kTambrelNumAgitationIds,
               "center to interSpeed, mix to the last value before the assignments, the assignments");
static_assert (CountStored (true) ==
                   (int) ((offsetof (TambrelPreset, reserved1) - offsetof (TambrelPreset, sound)) / 4) +
                       kTambrelNumAgitationIds,
               "the sound values to the last value before the assignments, the assignments");
static_assert (FloatsAreDistinct (false, (int) offsetof (TambrelProgram, slots)), "one program float per row");
static_assert (FloatsAreDistinct (true, (int) offsetof (TambrelPreset, reserved2)), "one preset float per row");
} // namespace TambrelValueSet
} // namespace olv
