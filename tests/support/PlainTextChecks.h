#pragma once

// The tempo-sync snap reads a parameter's plain text on the audio thread: for
// each index, the text must be the one a host sees with sync off, come without
// an allocation and read back to the value.

#include "framework/MyEffect.h"
#include "tests/support/AllocationCounter.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace olv
{
inline void ExpectPlainTextsWithoutAllocation (MyEffect& effect, std::initializer_list<int> indices, float v = 0.4f)
{
    for (int i : indices)
    {
        SCOPED_TRACE (effect.getIndexedParameterName (i));
        char text[kDisplayTextSize] {};
        float back = -1.0f;
        int64_t allocations = 0;
        {
            AllocationCounter::Scope scope;
            effect.getPlainTextFromValue (i, v, text, kDisplayTextSize);
            back = effect.getValueFromPlainText (i, text);
            allocations = scope.count();
        }
        if (AllocationCounter::isAvailable())
        {
            EXPECT_EQ (allocations, 0);
        }
        EXPECT_EQ (juce::String (text), effect.getIndexedParameterTextFromValue (i, v, kDisplayTextSize - 1));
        EXPECT_NEAR (back, v, 0.01f) << text;
    }
}
} // namespace olv
