/*
 * Gives the panel tests short ways to read events and panels. The event helpers share one
 * spelling, a verb, a space and an index, and the two that take a list go by how each string
 * begins. The others look at live components: one asks a control whether its highlight is on, the
 * other counts the about boxes on the desktop.
 */
#pragma once

#include "widgets/AboutComponent.h"
#include "widgets/MyJuceLabel.h"
#include "widgets/MyJucePopup.h"
#include "widgets/MyJucePresets.h"
#include "widgets/MyJuceSimpleTextButton.h"
#include "widgets/MyJuceSlider.h"
#include "widgets/MyJuceSlider2D.h"
#include "widgets/MySelectAgitButton.h"

#include <algorithm>
#include <string>
#include <vector>

namespace olv
{
// What the product panels' tests look at in a panel and in a HostRecorder's events.
namespace PanelChecks
{
// "begin 7", "set 7", "end 7".
inline std::string ev (const char* what, int index)
{
    return std::string (what) + " " + std::to_string (index);
}

// The gestures alone: the host hears a value only when it differs.
inline std::vector<std::string> withoutSets (std::vector<std::string> events)
{
    // The first letter is enough to tell a set from the gestures: "begin 7", "set 7", "end 7"
    // becomes "begin 7", "end 7", order kept.
    events.erase (std::remove_if (events.begin(), events.end(), [] (const std::string& e) { return e[0] == 's'; }),
                  events.end());
    return events;
}

inline bool hasGesture (const std::vector<std::string>& events)
{
    return std::any_of (events.begin(), events.end(),
                        [] (const std::string& e) { return e.rfind ("begin", 0) == 0 || e.rfind ("end", 0) == 0; });
}

// The child shows a highlight.
inline bool lit (juce::Component& c)
{
    // Stays 0 for a component of none of the kinds below, which therefore counts as unlit.
    short on = 0, colour = 0;
    if (auto* s = dynamic_cast<MyJuceSlider*> (&c))
        s->GetControlHighliteInfo (&on, &colour);
    else if (auto* l = dynamic_cast<MyJuceLabel*> (&c))
        l->GetControlHighliteInfo (&on, &colour);
    else if (auto* b = dynamic_cast<MyJuceSimpleTextButton*> (&c))
        b->GetControlHighliteInfo (&on, &colour);
    else if (auto* a = dynamic_cast<MySelectAgitButton*> (&c))
        a->GetControlHighliteInfo (&on, &colour);
    else if (auto* p = dynamic_cast<MyJucePresets*> (&c))
        p->GetControlHighliteInfo (&on, &colour);
    else if (auto* m = dynamic_cast<MyJucePopup*> (&c))
        m->GetControlHighliteInfo (&on, &colour);
    else if (auto* pad = dynamic_cast<MyJuceSlider2D*> (&c))
        pad->GetControlHighliteInfo (&on, &colour);
    return on != 0;
}

// Sees only components that are on the desktop themselves; a box nested inside another window is
// not counted.
inline int aboutBoxesOnDesktop()
{
    int n = 0;
    for (int i = 0; i < juce::Desktop::getInstance().getNumComponents(); ++i)
        n += dynamic_cast<AboutComponent*> (juce::Desktop::getInstance().getComponent (i)) != nullptr ? 1 : 0;
    return n;
}
} // namespace PanelChecks
} // namespace olv
