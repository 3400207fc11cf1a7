// Loads the test product's VST3 bundle through JUCE's VST3 hosting, as a host
// does, and checks what the host sees of its parameters.
#include "tests/host/HostedVst3.h"

namespace olv
{
namespace
{

// Compared by index and character for character, so the order is that of the product's parameters
// and the blanks around the last name are part of it.
const char* const productNames[] = { "Gain", "Mix", "Mode", "Time", "Agitation", "Ampl Agit 1", " preset " };
constexpr int numProductParameters = 7;

using HostedTestEffect = HostedVst3<44100>;

TEST_F (HostedTestEffect, IdentifiesItself)
{
    EXPECT_EQ (description.name, "Olv TestEffect");
    EXPECT_EQ (description.manufacturerName, "Pemra-Olv");
}

TEST_F (HostedTestEffect, ProductParametersComeFirstWithTheirNamesTextsAndHashedIds)
{
    const auto& parameters = instance->getParameters();
    // Strictly more, because the wrapper's own parameters follow the product's. A shorter list
    // ends the test here, before the loop indexes past its end.
    ASSERT_GT (parameters.size(), numProductParameters);

    for (int i = 0; i < numProductParameters; ++i)
    {
        SCOPED_TRACE (i);
        auto* parameter = parameters[i];
        EXPECT_EQ (parameter->getName (100), juce::String (productNames[i]));
        EXPECT_TRUE (parameter->getLabel().isEmpty());
        EXPECT_FALSE (parameter->isAutomatable());

        // The wrapper's default IDs: the hash of the decimal index, sign bit cleared.
        const auto expectedId = (juce::uint32) juce::String (i).hashCode() & 0x7fffffffu;
        // The parameter ID is reachable through the hosted parameter type, hence the cast. For
        // index 3 the hashed text is "3", whose single character code 51 is the hash, so the ID
        // reads "51".
        auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->getParameterID(), juce::String (expectedId));
    }

    // The label is empty, so a unit has to come with the text itself: the fourth parameter writes
    // 0.25 as 2.5 with its " s".
    EXPECT_EQ (parameters[1]->getText (0.5f, 100), "0.50");
    EXPECT_EQ (parameters[3]->getText (0.25f, 100), "2.500000 s");
}

TEST_F (HostedTestEffect, WrapperAddsBypassProgramAndMidiControllerParametersAfterTheProducts)
{
    const auto& parameters = instance->getParameters();
    bool bypass = false, program = false;
    int midiControllers = 0;

    // Starts after the product's block and collects matches, so the wrapper's parameters may come
    // in any order among themselves.
    for (int i = numProductParameters; i < parameters.size(); ++i)
    {
        const auto name = parameters[i]->getName (100);
        bypass = bypass || name == "Bypass";
        program = program || name == "Program";
        midiControllers += name.startsWith ("MIDI CC") ? 1 : 0;
    }

    EXPECT_TRUE (bypass);
    EXPECT_TRUE (program) << "the test product has two programs";
    EXPECT_GT (midiControllers, 0) << "the product accepts MIDI";
}

TEST_F (HostedTestEffect, ProcessesAudioAfterPreparing)
{
    // Channels, rate and block size are set before preparing, and the buffer below has the same 2
    // channels and 256 samples.
    instance->setPlayConfigDetails (2, 2, 44100.0, 256);
    instance->prepareToPlay (44100.0, 256);

    juce::AudioBuffer<float> buffer (2, 256);
    for (int c = 0; c < 2; ++c)
        for (int s = 0; s < 256; ++s)
            buffer.setSample (c, s, 0.5f);

    juce::MidiBuffer midi;
    instance->processBlock (buffer, midi);
    EXPECT_NEAR (buffer.getSample (0, 100), 0.5f, 1e-6f) << "gain parameter defaults to 1";
    instance->releaseResources();
}

TEST_F (HostedTestEffect, ReportsTheLongestTailItsSampleCountCarries)
{
    expectTheLongestTailAtEveryRate (*instance);
}
} // namespace
} // namespace olv

int main (int argc, char** argv)
{
    using namespace olv;
    return runHostChecks (argc, argv, "vst3_host_check");
}
