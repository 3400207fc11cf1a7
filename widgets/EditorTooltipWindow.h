#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace olv
{
// The editor's tooltip window, inside the editor. JUCE takes the control under
// the pointer from the last pointer event it had, and a host that hides the
// editor's window (VST 2 hosts may, rather than delete the editor) sends it no
// more: the tip would stay, and come back when the host shows the window
// again, wherever the pointer is. This one asks the X server where the pointer
// rests: a tip only while it rests on the control in a shown window. Without X
// it is JUCE's. Message thread.
class EditorTooltipWindow : public juce::TooltipWindow
{
public:
    EditorTooltipWindow (juce::Component* editor, int delayMs);

    juce::String getTipFor (juce::Component& control) override;
};
} // namespace olv
