#pragma once

// Drives the routing dialog as a user would, through its window: the pointer over
// a grid cell (the dialog hears the grids as their mouse listener), presses on
// the "Surround" labels and the buttons.
#include "nuvolet/editor/IOConfigComponent.h"
#include "nuvolet/engine/IOConfig.h"
#include "tests/nuvolet/NuvoletTestRig.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SyntheticMouse.h"
#include "widgets/MyJuceLabel.h"
#include "widgets/MyJuceSimpleTextButton.h"

namespace olv
{
namespace RoutingDialogDriver
{
// The middle of a grid cell, in the grid's coordinates.
inline juce::Point<float> cellCentre (int column, int row)
{
    const float middle = IOConfigComponent::kCell / 2.0f;
    return { (float) (column * IOConfigComponent::kCell) + middle, (float) (row * IOConfigComponent::kCell) + middle };
}

inline void hoverCell (IOConfigComponent& dialog, IOConfigComponent::Side side, int column, int row)
{
    const auto at = cellCentre (column, row);
    SyntheticMouse::move (dialog.getGrid (side), at.x, at.y);
}

inline void pressCell (IOConfigComponent& dialog, IOConfigComponent::Side side, int column, int row)
{
    hoverCell (dialog, side, column, row);
    const auto at = cellCentre (column, row);
    SyntheticMouse::click (dialog.getGrid (side), at.x, at.y);
}

// Presses and releases a "Surround" label; the menu it asked for, or null.
inline ScriptedDialogs::Request* openMenu (IOConfigComponent& dialog, IOConfigComponent::Side side,
                                           ScriptedDialogs& scripted)
{
    auto& label = dialog.getSurroundLabel (side);
    const int before = scripted.count (ScriptedDialogs::Kind::Menu);
    SyntheticMouse::press (label, 10.0f, 8.0f);
    label.dispatchPendingMessages();
    SyntheticMouse::release (label, 10.0f, 8.0f);
    label.dispatchPendingMessages();
    if (scripted.count (ScriptedDialogs::Kind::Menu) != before + 1)
        return nullptr;
    return scripted.last (ScriptedDialogs::Kind::Menu);
}

inline void click (juce::Button& button)
{
    SyntheticMouse::click (button, 5.0f, 5.0f);
}

inline bool isPermutation (const uint32_t* map)
{
    bool seen[IOMaps::kSize] = {};
    for (int i = 0; i < IOMaps::kSize; ++i)
    {
        if (map[i] >= (uint32_t) IOMaps::kSize || seen[map[i]])
            return false;
        seen[map[i]] = true;
    }
    return true;
}
} // namespace RoutingDialogDriver
} // namespace olv
