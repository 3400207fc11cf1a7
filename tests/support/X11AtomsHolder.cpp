// x11_atoms_holder: makes the window-manager atoms and holds its connection
// until it is stopped by a signal. A program started meanwhile on a bare X
// server (no window manager) finds the atoms JUCE only looks up, and the server
// does not reset them when another client leaves.
#include "tests/support/X11Atoms.h"

#include <cstdio>
#include <unistd.h>

int main()
{
    using namespace olv;
    makeWindowManagerAtoms();
    std::puts ("ready");
    std::fflush (stdout);
    for (;;)
        pause();
}
