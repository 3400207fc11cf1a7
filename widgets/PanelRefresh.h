#pragma once

namespace juce
{
class Button;
}

namespace olv
{
class MyEffect;
class MyJuceLabel;

// Small steps of a product panel's refresh, each setting a child silently from
// the effect.
namespace PanelRefresh
{
// The parameter's display text.
void showText (MyJuceLabel& label, MyEffect& effect, int index);
// The parameter's tempo-sync mode; repaints only when it changes.
void showSyncMode (MyJuceLabel& label, MyEffect& effect, int index);
// Undo and redo enabled exactly while the history allows them; set only when it differs.
void showHistory (juce::Button& undo, juce::Button& redo, MyEffect& effect);
} // namespace PanelRefresh
} // namespace olv
