#pragma once

#include "widgets/AsyncDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace olv
{
// JUCE's own pop-up menus, shown for real in place of the scripted answers,
// for tests that drive them with the X pointer (RealPointer). Suites whose name
// contains "RealMenu" run, under CTest, on an X display of their own, since the
// pointer and the focus that keeps a menu open are the display's; elsewhere
// (another display, shared with other tests) their cases skip themselves.
// Message thread only.
class RealMenus
{
public:
    // Installs JUCE's menus for the object's lifetime.
    RealMenus();
    // Closes any menu still open and puts back the default.
    ~RealMenus();

    // True when this process has the display to itself and can drive its pointer.
    static bool usable();

    // The menu window in front, or null.
    static juce::Component* openMenu();
    // Waits until a menu shows and the server has mapped it, then until JUCE
    // takes a click in it (a menu ignores releases in its first quarter second).
    static juce::Component* waitForMenu();
    // Waits until no menu is open, nor closed and still in the way; false if one is.
    static bool waitForNoMenu();
    // The open menu's item with this text, or null.
    static juce::Component* findItem (const juce::String& text);
    // The texts of the open menu's items, in order.
    static juce::StringArray itemTexts();
    // The pointer onto the item and a left click; false when there is no such item.
    static bool clickItem (const juce::String& text);
};
} // namespace olv
