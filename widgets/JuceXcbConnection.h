#pragma once

#include <xcb/xcb.h>

namespace olv
{
// JUCE's X connection, for the kit's XCB calls (XcbCalls); nullptr without X or
// without XCB. Every request on it goes under JUCE's display lock
// (juce::XWindowSystemUtilities::ScopedXLock): JUCE's OpenGL thread holds that
// lock while it sends through XCB, and a request of ours between the two would
// wait for it forever. Message thread.
xcb_connection_t* juceXcbConnection();
} // namespace olv
