#pragma once

namespace olv
{
// JUCE walks the X window tree with XQueryTree whenever one of its windows gains
// or loses focus: from the focused window up to the root, one request a step.
// A window of another client on that path (the host's, a window manager frame)
// may be destroyed between two steps. Xlib hands the BadWindow to the process's
// error handler, and inside a host that handler is the host's, which may end
// the process. install() gives this binary's JUCE a tree query whose errors come
// back to the caller as a failed query, which JUCE's walk already handles; the
// process's error handler is left alone. Message thread; call it wherever an
// editor is made, since JUCE loads its X functions again when its window system
// starts again. Without X (or without XCB) nothing changes.
namespace X11TreeQuery
{
void install();
} // namespace X11TreeQuery
} // namespace olv
