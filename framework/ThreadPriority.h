#pragma once

namespace olv
{
// Raises the calling thread's scheduling for a thread that an audio path waits
// for (a spectral worker, a file reader). Call it from inside the thread's own
// run(). Tries SCHED_FIFO at realtimePriority (clamped to 1..99; keep it below
// the audio thread's, e.g. under JACK's default of 10); where the system refuses
// real time, lowers the thread's nice value as far as it is allowed (at most to
// -10); where that is refused too, the thread is left as it was. Never prints.
// True when real-time scheduling was granted.
bool raiseCurrentThreadPriority (int realtimePriority);
} // namespace olv
