#pragma once

// Makes the window-manager atoms that JUCE only looks up (never creates) on
// its own connection, before JUCE opens its display. On a bare X server with no
// window manager the first desktop window would otherwise end the process with
// BadAtom. The connection stays open, so the atoms live as long as the process.
// Does nothing without a display.
void makeWindowManagerAtoms();
