#pragma once

// What every VST3 host check shares: the bundle named on the command line,
// loaded through JUCE's VST3 hosting as a host does, and the test main.
#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_events/juce_events.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#include "tests/support/X11Atoms.h"

#include <cmath>
#include <cstdio>
#include <memory>

namespace olv
{
inline juce::String& hostedBundlePath()
{
    static juce::String path;
    return path;
}

template <int sampleRate>
class HostedVst3 : public ::testing::Test
{
protected:
    void SetUp() override
    {
        juce::VST3PluginFormat format;
        juce::OwnedArray<juce::PluginDescription> types;
        format.findAllTypesForFile (types, hostedBundlePath());
        ASSERT_EQ (types.size(), 1) << "bundle: " << hostedBundlePath();
        description = *types[0];

        juce::String error;
        instance = format.createInstanceFromDescription (description, (double) sampleRate, 512, error);
        ASSERT_NE (instance, nullptr) << error;
    }

    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};

// The tail a VST3 host sees after preparing at each rate, in samples: what the
// wrapper's 32-bit count carries, one below INT32_MAX, with no overflow.
inline void expectTheLongestTailAtEveryRate (juce::AudioPluginInstance& instance)
{
    for (const double rate : { 44100.0, 48000.0, 96000.0, 192000.0 })
    {
        SCOPED_TRACE (rate);
        instance.prepareToPlay (rate, 512);
        EXPECT_EQ (std::llround (instance.getTailLengthSeconds() * rate), 2147483646LL);
        instance.releaseResources();
    }
}

inline int runHostChecks (int argc, char** argv, const char* program)
{
    ::testing::InitGoogleTest (&argc, argv);
    if (argc < 2)
    {
        std::fprintf (stderr, "usage: %s <bundle.vst3>\n", program);
        return 2;
    }

    hostedBundlePath() = juce::CharPointer_UTF8 (argv[1]);
    // A hosted editor or any other desktop window would otherwise end the
    // process on an X server with no window manager.
    makeWindowManagerAtoms();
    logXErrorsAndCarryOn();
    juce::ScopedJuceInitialiser_GUI juceInit;
    return RUN_ALL_TESTS();
}
} // namespace olv
