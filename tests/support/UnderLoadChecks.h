#pragma once

// The shared part of each product's under-load case: the load ran on every
// thread, and once quiet (agitation off, no glide) the message thread applies
// whatever the host's thread left queued and nothing was refused. The product's
// case then checks its own records.
#include "tests/support/MessageLoop.h"
#include "tests/support/ThreadLoad.h"

#include <gtest/gtest.h>

namespace olv
{
inline void ExpectLoadRunsAndSettles (MyEffect& fx, const ThreadLoadPlan& plan, int agitationSwitch)
{
    const auto figures = RunThreadLoad (fx, plan);
    EXPECT_GT (figures.blocks, 0);
    EXPECT_GT (figures.hostChanges, 0);
    EXPECT_GT (figures.oscRequests, 0);
    EXPECT_GT (figures.presetActions, 0);

    fx.setIndexedParameter (agitationSwitch, 0.0f);
    fx.StopInterpolation();
    EXPECT_TRUE (pumpMessagesUntil ([&] { return fx.wholeValueSet.getNumQueued() == 0; }));
    EXPECT_EQ (fx.wholeValueSet.getNumRefused(), 0);
}
} // namespace olv
