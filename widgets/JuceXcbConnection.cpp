// JUCE's X headers, for its display; kept out of the shared precompiled
// header, which has JUCE's GUI header without them.
#define JUCE_GUI_BASICS_INCLUDE_XHEADERS 1
#include <juce_gui_basics/juce_gui_basics.h>

#include "widgets/JuceXcbConnection.h"

#include "widgets/XcbCalls.h"

namespace olv
{
xcb_connection_t* juceXcbConnection()
{
    const auto* x = XcbCalls::get();
    auto* windowSystem = juce::XWindowSystem::getInstanceWithoutCreating();
    if (x == nullptr || windowSystem == nullptr || ! windowSystem->isX11Available() ||
        windowSystem->getDisplay() == nullptr)
        return nullptr;
    return x->connectionOf (windowSystem->getDisplay());
}
} // namespace olv
