#include "framework/StopThreadWithoutKilling.h"

namespace olv
{
void stopThreadWithoutKilling (juce::Thread& t)
{
    t.signalThreadShouldExit();
    t.notify();
    // A timeout of -1 waits for the end and so never reaches the forced kill.
    t.stopThread (-1);
}
} // namespace olv
