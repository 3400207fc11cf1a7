#pragma once

// A panel's agitation buttons, one per assignment row of the product's table:
// button k drives the k-th assignment in index order, so a panel finds each
// button through the rows, not through index arithmetic.

#include "framework/ParameterRow.h"
#include "widgets/MySelectAgitButton.h"

#include <array>
#include <memory>

namespace olv
{
namespace AssignmentButtons
{
template <size_t N>
using Buttons = std::array<std::unique_ptr<MySelectAgitButton>, N>;

// Gives button k the k-th assignment row as its parameter.
template <size_t N>
void assign (Buttons<N>& buttons, const ParameterTable& table)
{
    size_t next = 0;
    table.forEachAssignment (
        [&buttons, &next] (int a)
        {
            if (next < N)
                buttons[next++]->parameterIndex = a;
        });
}

// The button of assignment parameter a, null when none drives it.
template <size_t N>
MySelectAgitButton* of (const Buttons<N>& buttons, int a)
{
    for (const auto& button : buttons)
        if (button != nullptr && button->parameterIndex == a)
            return button.get();
    return nullptr;
}
} // namespace AssignmentButtons
} // namespace olv
