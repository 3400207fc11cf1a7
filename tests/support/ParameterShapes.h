#pragma once

#include "tests/support/TestEffect.h"

namespace olv
{
// Eight parameters of every shape that MIDI bindings and host highlights tell
// apart: continuous ones, a switch, discrete ones of 4, 5 and 1 steps.
inline TestEffect::Config everyParameterShape()
{
    TestEffect::Config c;
    c.parameters = {
        { "Cont A", 0, 0.0f }, // 0
        { "Cont B", 0, 0.0f }, // 1
        { "Switch", 2, 0.0f }, // 2
        { "Four", 4, 0.0f }, // 3
        { "Five", 5, 0.0f }, // 4
        { "One", 1, 0.0f }, // 5
        { "Cont C", 0, 0.0f }, // 6
        { "Cont D", 0, 0.0f }, // 7
    };
    return c;
}
} // namespace olv
