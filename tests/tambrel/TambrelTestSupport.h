#pragma once

#include "framework/NumericHelpers.h"
#include "framework/RandomGenerator.h"
#include "tambrel/Tambrel.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace olv
{
// A Tambrel as a host would set it up (mono in, stereo out at 44.1 kHz), with a
// tick clock the test moves by hand.
namespace TambrelTest
{
inline std::atomic<double> fakeMilliseconds { 0.0 };
inline double FakeClock()
{
    return fakeMilliseconds.load();
}

// Last, First plus Range: Range's program field, which every change of First,
// Range, Center or Width writes beside the live value.
inline float LastOf (Tambrel& t)
{
    return t.getProgram (t.getCurrentProgram()).last;
}

inline std::unique_ptr<Tambrel> MakeTambrel (uint32_t seed = 1, int inputs = 1, int outputs = 2)
{
    SetUtilSampleRate (44100);
    SeedRand (seed);
    auto t = std::make_unique<Tambrel>();
    t->setMillisecondSource (FakeClock);
    t->setPlayConfigDetails (inputs, outputs, 44100.0, 512);
    t->prepareToPlay (44100.0, 512);
    return t;
}

// Moves the clock on by ms and runs one glide step.
inline void Step (Tambrel& t, double ms)
{
    fakeMilliseconds.store (fakeMilliseconds.load() + ms);
    t.interpolTask();
}

inline std::string Text (Tambrel& t, int i)
{
    return t.getIndexedParameterText (i).toStdString();
}

inline std::string TextOf (Tambrel& t, int i, float v)
{
    return t.getIndexedParameterTextFromValue (i, v, 64).toStdString();
}

inline std::vector<uint8_t> Bank (Tambrel& t)
{
    juce::MemoryBlock block;
    t.getStateInformation (block);
    const auto* p = static_cast<const uint8_t*> (block.getData());
    return std::vector<uint8_t> (p, p + block.getSize());
}
} // namespace TambrelTest
} // namespace olv
