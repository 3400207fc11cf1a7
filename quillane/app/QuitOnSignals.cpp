#include "quillane/app/QuitOnSignals.h"

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace olv
{
namespace
{
// Only async-signal-safe calls: the SIGINT handler then marks the quit.
void forwardAsInterrupt (int)
{
    ::kill (::getpid(), SIGINT);
}
} // namespace

void QuitOnSignals::install()
{
    struct sigaction action = {};
    action.sa_handler = forwardAsInterrupt;
    sigemptyset (&action.sa_mask);
    for (const int signal : { SIGTERM, SIGHUP })
        sigaction (signal, &action, nullptr);
}
} // namespace olv
