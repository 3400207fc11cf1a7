#pragma once

namespace olv
{
// A logout (SIGHUP) or a plain kill (SIGTERM) ends the application as Ctrl-C
// (SIGINT) does: JUCE's message loop quits on SIGINT, and shutdown then writes
// the settings. Call once the message loop's own SIGINT handler is installed.
namespace QuitOnSignals
{
void install();
}
} // namespace olv
