#pragma once

namespace olv
{
// libjack writes its errors and notices to the terminal itself: each look for
// a server that is not there (the device watch looks every 2 s) prints five
// lines. The player sends them nowhere; the device watch says in one line of
// its own when a device is lost or found. libjack is opened at run time, as
// JUCE opens it: without libjack there is nothing to silence.
namespace JackMessages
{
// Once, on the message thread, before the first device type is scanned.
void silence();
// Whether silence() found libjack and set its message functions.
bool silenced();
} // namespace JackMessages
} // namespace olv
