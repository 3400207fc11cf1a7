/*
 * Copies an effect's state into a panel's controls, one way, so that a panel can call these steps
 * repeatedly as it refreshes.
 */
#include "widgets/PanelRefresh.h"

#include "framework/MyEffect.h"
#include "widgets/MyJuceLabel.h"

namespace olv
{
namespace PanelRefresh
{
void showText (MyJuceLabel& label, MyEffect& effect, int index)
{
    label.setText (effect.getIndexedParameterText (index), false);
}

void showSyncMode (MyJuceLabel& label, MyEffect& effect, int index)
{
    const bool on = effect.GetSyncMode (index);
    // Comparing first spares a repaint on each refresh that finds the mode unchanged.
    if (label.syncMode != on)
    {
        label.setSyncMode (on);
        label.repaint();
    }
}

void showHistory (juce::Button& undo, juce::Button& redo, MyEffect& effect)
{
    if (undo.isEnabled() != effect.canUndo())
        undo.setEnabled (effect.canUndo());
    if (redo.isEnabled() != effect.canRedo())
        redo.setEnabled (effect.canRedo());
}
} // namespace PanelRefresh
} // namespace olv
