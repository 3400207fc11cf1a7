#pragma once

#include "framework/ParameterRow.h"

namespace olv
{
// The indexes of a table's rows in one list, in index order, as an array with
// static storage: the orders and counts the presets, the glides and the draws
// walk, made from the rows instead of kept by hand.
template <const ParameterTable& Table, unsigned List>
struct RowsInList
{
    static constexpr int count = Table.countIn (List);
    int at[count > 0 ? count : 1] {};

    constexpr RowsInList()
    {
        int n = 0;
        for (int i = 0; i < Table.size(); ++i)
            if (Table.inList (i, List))
                at[n++] = i;
    }

    constexpr const int* begin() const { return at; }
    constexpr const int* end() const { return at + count; }
};

// The same rows in the order of their floats in a preset record.
template <const ParameterTable& Table, unsigned List>
constexpr RowsInList<Table, List> RowsInPresetOrder()
{
    RowsInList<Table, List> r;
    for (int a = 1; a < r.count; ++a)
        for (int b = a; b > 0 && Table.row (r.at[b - 1])->presetOffset > Table.row (r.at[b])->presetOffset; --b)
        {
            const int t = r.at[b];
            r.at[b] = r.at[b - 1];
            r.at[b - 1] = t;
        }
    return r;
}
} // namespace olv
