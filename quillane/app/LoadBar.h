#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace olv
{
// The value a LoadBar shows. A base of its own, made before JUCE's bar reads it.
struct LoadBarValue
{
    double load = 0.0;
};

// The player's processor-load bar: JUCE's progress bar on a double member, drawn
// by the look with its text, without JUCE's animation. JUCE's bar runs a 30 ms
// timer for as long as it is shown and repaints whenever its value moves (and
// always at 1 or more); the device's load moves a little at every block. This one
// has no timer: it repaints when the length its pixels show changes. Message
// thread.
class LoadBar : private LoadBarValue, public juce::ProgressBar
{
public:
    explicit LoadBar (const juce::String& text);

    // 0 to 1; anything else is held within that.
    void setLoad (double load);
    // What the bar shows: the load rounded to its pixels, short of full.
    double getShownLoad() const { return load; }

protected:
    void paint (juce::Graphics&) override;
    // JUCE's bar starts its timer here.
    void visibilityChanged() override {}

private:
    juce::String text;
};
} // namespace olv
