/*
 * Creates X atoms ahead of JUCE and swaps Xlib's process-wide error handler, either for one that
 * logs to stderr or for one that records. Xlib passes a handler no user pointer, so recorded
 * errors go to a list at file scope, which RecordedXErrors clears, counts and prints under one
 * mutex. Each XSetErrorHandler call replaces the handler before it, so the order of calls decides
 * which one is in force.
 */
#include "tests/support/X11Atoms.h"

#include <X11/Xlib.h>

#include <cstdio>
#include <initializer_list>
#include <mutex>
#include <vector>

namespace olv
{
void makeWindowManagerAtoms()
{
    static Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
        return;

    // False for only_if_exists creates a missing atom; True would merely look it up.
    for (const char* name :
         { "WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_STATE", "WM_CHANGE_STATE" })
        XInternAtom (display, name, False);
    XSync (display, False);
}

namespace
{
int logXError (Display* display, XErrorEvent* event)
{
    char text[128] = {};
    XGetErrorText (display, event->error_code, text, (int) sizeof (text));
    std::fprintf (stderr, "X error ignored: %s (request %d, resource 0x%lx)\n", text, (int) event->request_code,
                  (unsigned long) event->resourceid);
    // Xlib ignores the value; returning at all lets the process go on.
    return 0;
}
} // namespace

void logXErrorsAndCarryOn()
{
    XSetErrorHandler (logXError);
}

namespace
{
std::mutex recordedLock;
std::vector<XErrorEvent> recorded;

int recordXError (Display*, XErrorEvent* event)
{
    const std::lock_guard<std::mutex> hold (recordedLock);
    recorded.push_back (*event);
    return 0;
}
} // namespace

RecordedXErrors::RecordedXErrors()
{
    clear();
    // Converting a function pointer to another function type and back yields the original, so the
    // destructor restores exactly this handler.
    previous = reinterpret_cast<void (*)()> (XSetErrorHandler (recordXError));
}

RecordedXErrors::~RecordedXErrors()
{
    XSetErrorHandler (reinterpret_cast<XErrorHandler> (previous));
}

int RecordedXErrors::count() const
{
    const std::lock_guard<std::mutex> hold (recordedLock);
    return (int) recorded.size();
}

std::string RecordedXErrors::describe() const
{
    const std::lock_guard<std::mutex> hold (recordedLock);
    std::string text;
    for (const auto& e : recorded)
    {
        char line[128] = {};
        std::snprintf (line, sizeof (line), "error %d for request %d on 0x%lx (connection %p); ", (int) e.error_code,
                       (int) e.request_code, (unsigned long) e.resourceid, (void*) e.display);
        text += line;
    }
    return text;
}

void RecordedXErrors::clear()
{
    const std::lock_guard<std::mutex> hold (recordedLock);
    recorded.clear();
}
} // namespace olv
