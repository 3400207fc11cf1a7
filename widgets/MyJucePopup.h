#pragma once

#include "widgets/AsyncDialogs.h"
#include "widgets/ControlHighlight.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace olv
{
// The kit's choice control: a label showing the current item (or the item drawn
// as a menu entry with its picture) that opens a menu of all items on a click.
// A choice is reported by a change message; the owner reads the index, raw or
// normalised to 0..1. The index may lie outside the items (an owner's value):
// the label then shows nothing and no entry is ticked. Message thread only.
class MyJucePopup : public juce::Label, public juce::ChangeBroadcaster
{
public:
    MyJucePopup (const juce::String& componentName, const juce::String& initialText);
    ~MyJucePopup() override;

    // Replaces the items when texts holds any; resets the active flags in every case.
    void init (juce::StringArray* texts);
    // An empty text is a separator. Both reset the active flags.
    void addItemText (const char* text);
    // The popup owns image; the k-th image added belongs to item k.
    void addItem (const char* text, juce::Image* image);
    // Inserts a new item at position; images and active flags stay as they are.
    void setItemText (int position, const char* text);
    // The active flags keep their length until the next reset.
    void clear();

    // One flag per item, all true.
    void clearActive();
    void setActive (int position, bool active);
    // Flag i from flags[i]; false where flags is shorter.
    void setActive (juce::Array<bool> flags);

    int size() const { return items.size(); }
    juce::String getCurrentText() const;
    int getIndex() const { return index; }

    // The index, or index / (items - 1); 0 with fewer than two items.
    float getValue (bool raw) const;
    // Shows the item silently: no change message.
    void setValue (float value, bool raw);
    // The first item equal to text (case counts); no match changes nothing.
    void setValue (const char* text);

    void setBackgroundColor (juce::Colour);
    void setTextColor (juce::Colour);

    void SetControlHighliteInfo (bool on, short colour);
    bool GetControlHighliteInfo (short* on, short* colour) const;

    void mouseDown (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override { return false; }

    // After a choice the label shows the chosen item's text.
    bool showSelection = true;

private:
    bool isItem (int i) const { return i >= 0 && i < items.size(); }
    const juce::Image* imageOf (int i) const;
    void showIndex();
    void choose (int result);

    juce::StringArray items;
    juce::Array<bool> active;
    juce::OwnedArray<juce::Image> images; // null entries: no picture
    int index = 0;
    ControlHighlight highlight;
    juce::Colour menuBackground { juce::Colours::black };
    juce::Colour menuText;
    AsyncDialogs::Scope dialogs; // dismisses an open menu when the popup goes
};
} // namespace olv
