#pragma once

#include <string>

namespace olv
{
// Makes the window-manager atoms that JUCE only looks up (never creates) on
// its own connection, before JUCE opens its display. On a bare X server with no
// window manager the first desktop window would otherwise end the process with
// BadAtom. The connection stays open, so the atoms live as long as the process.
// Does nothing without a display.
void makeWindowManagerAtoms();

// Tests share one X server and run in parallel, so JUCE may ask about a window
// of another test process (the one holding the focus) just as it is destroyed.
// Xlib's default handler ends the process on that BadWindow; a JUCE application
// installs a handler that carries on, and so does this one, after logging it.
void logXErrorsAndCarryOn();

// While it lives, every X error of the process is recorded instead (on every
// connection, as a host's handler sees them), then the previous handler is back.
// One at a time, on the thread that reads the replies.
class RecordedXErrors
{
public:
    RecordedXErrors();
    ~RecordedXErrors();
    RecordedXErrors (const RecordedXErrors&) = delete;
    RecordedXErrors& operator= (const RecordedXErrors&) = delete;

    int count() const;
    // "BadWindow for request 15 on 0x..." for each error, or "" when there is none.
    std::string describe() const;
    void clear();

private:
    void (*previous)() = nullptr; // Xlib's handler type, whose event type is unnamed here
};
} // namespace olv
