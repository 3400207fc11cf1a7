// Loads Nuvolet's VST3 bundle through JUCE's VST3 hosting, as a host does, and
// checks its identity, its parameters, its bus layouts and its audio.
#include "tests/host/HostedVst3.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{

struct ExpectedParameter
{
    const char* name;
    const char* text; // of the default program, stereo in, 5.1 out
};

constexpr int kNumParameters = 54;
const ExpectedParameter kExpected[kNumParameters] = {
    { "Preset", " 1" },
    { "Super slider", "" },
    { "Interpolation speed", "" },
    { "Load speed", "off" },
    { "Mix", "100 %" },
    { "Gain", "   0 dB" },
    { "Random Gain", "  0 %" },
    { "Left/Right", " 0.00" },
    { "Back/Front", " 0.00" },
    { "Spread", " 30 %" },
    { "Number of Grains", "  6" },
    { "Grain Envelope", " 80 %" },
    { "Random Position", " 30 %" },
    { "Duration", " 0.760" },
    { "Random Duration", " 30 %" },
    { "Delay", " 1.192" },
    { "Random Delay", " 30 %" },
    { "Density", "100 %" },
    { "Pitch", " 0.0" },
    { "Random Pitch", "  0 %" },
    { "Speakers Layout", "5 Channels" },
    { "Sources Layout", "Front Stereo" },
    { "Hold", "off" },
    { "Pitch Mode", "continuous pitch" },
    { "Random Pitch Mode", "continuous random pitch" },
    { "Agitation 1 Ampl", "" },
    { "Agitation 2 Ampl", "" },
    { "Agitation 3 Ampl", "" },
    { "Agitation 4 Ampl", "" },
    { "Agitation 1 Speed", "" },
    { "Agitation 2 Speed", "" },
    { "Agitation 3 Speed", "" },
    { "Agitation 4 Speed", "" },
    { "Agitation", "off" },
    { "Mix Agit", "" },
    { "Gain Agit", "" },
    { "Random Gain Agit", "" },
    { "Spread Agit", "" },
    { "Number of grains Agit", "" },
    { "Grain Envelope Agit", "" },
    { "Left/Right Agit", "" },
    { "Back/Front Agit", "" },
    { "Random Position Agit", "" },
    { "Duration Agit", "" },
    { "Random Duration Agit", "" },
    { "Delay Agit", "" },
    { "Random Delay Agit", "" },
    { "Density Agit", "" },
    { "Pitch Agit", "" },
    { "Random Pitch Agit", "" },
    { "Motion", "  0 %" },
    { "Forward/Backward", "  0 %" },
    { "Motion Agit", "" },
    { "Forward Agit", "" },
};

using HostedNuvolet = HostedVst3<48000>;

TEST_F (HostedNuvolet, IdentifiesItself)
{
    EXPECT_EQ (description.name, "Olv Nuvolet");
    EXPECT_EQ (description.manufacturerName, "Pemra-Olv");
    EXPECT_EQ (description.version, "3.10.0");
    EXPECT_TRUE (description.category.contains ("Fx"));
    EXPECT_EQ (instance->getName(), "Olv Nuvolet");
}

TEST_F (HostedNuvolet, ProductParametersComeFirstWithTheirNamesTextsAndHashedIds)
{
    const auto& parameters = instance->getParameters();
    ASSERT_GT (parameters.size(), kNumParameters);

    for (int i = 0; i < kNumParameters; ++i)
    {
        SCOPED_TRACE (i);
        auto* parameter = parameters[i];
        EXPECT_EQ (parameter->getName (100), juce::String (kExpected[i].name));
        if (*kExpected[i].text != 0)
        {
            EXPECT_EQ (parameter->getCurrentValueAsText(), juce::String (kExpected[i].text));
        }
        EXPECT_TRUE (parameter->getLabel().isEmpty());
        EXPECT_FALSE (parameter->isAutomatable());

        // The wrapper's default IDs: the hash of the decimal index, sign bit cleared.
        const auto expectedId = (juce::uint32) juce::String (i).hashCode() & 0x7fffffffu;
        auto* withId = dynamic_cast<juce::HostedAudioProcessorParameter*> (parameter);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->getParameterID(), juce::String (expectedId));
    }

    // JUCE's own parameters follow the product's.
    bool bypass = false;
    for (int i = kNumParameters; i < parameters.size(); ++i)
        bypass = bypass || parameters[i]->getName (100) == "Bypass";
    EXPECT_TRUE (bypass);
}

TEST_F (HostedNuvolet, AcceptsAtMostStereoInAndFivePointOneOut)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool accepted;
    };
    const Case cases[] = {
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), true },
        { Set::stereo(), Set::quadraphonic(), true },
        { Set::stereo(), Set::create5point1(), true },
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::create7point1(), false },
        { Set::discreteChannels (3), Set::stereo(), false },
        { Set::ambisonic (1), Set::stereo(), false },
        { Set::stereo(), Set::ambisonic (1), false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ((c.in.getDescription() + " -> " + c.out.getDescription()).toStdString());
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        EXPECT_EQ (instance->checkBusesLayoutSupported (layout), c.accepted);
    }
}

// Plays blocks of a sine (on every input channel) through a prepared instance
// until each output has reached its wanted loudness after the first settle
// blocks, or a deadline passes. Grain voices are started by the plug-in's own
// thread every 50 ms of wall time, while blocks here come far faster than real
// time: the test waits for them, bounded, instead of assuming a block count.
struct Played
{
    std::vector<float> peaks; // per output, after the settle blocks
    bool finite = true;
};

Played PlayUntilLoud (juce::AudioPluginInstance& fx, int inputs, int outputs, int settleBlocks,
                      const std::vector<bool>& wanted)
{
    constexpr int kBlock = 512;
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 30000.0;
    juce::AudioBuffer<float> buffer (std::max (inputs, outputs), kBlock);
    juce::MidiBuffer midi;
    Played played;
    played.peaks.assign ((size_t) outputs, 0.0f);
    const auto loudEverywhere = [&]
    {
        for (int ch = 0; ch < outputs; ++ch)
            if (wanted[(size_t) ch] && played.peaks[(size_t) ch] <= 1.0e-3f)
                return false;
        return true;
    };
    for (int block = 0; block < 2 * settleBlocks || ! loudEverywhere(); ++block)
    {
        if (juce::Time::getMillisecondCounterHiRes() > deadline)
            break;
        buffer.clear();
        for (int ch = 0; ch < inputs; ++ch)
            for (int s = 0; s < kBlock; ++s)
                buffer.setSample (ch, s, 0.5f * (float) std::sin (0.0576 * (double) (block * kBlock + s)));
        fx.processBlock (buffer, midi);
        for (int ch = 0; ch < outputs; ++ch)
            for (int s = 0; s < kBlock; ++s)
            {
                const float y = buffer.getSample (ch, s);
                played.finite = played.finite && std::isfinite (y);
                if (block >= settleBlocks)
                    played.peaks[(size_t) ch] = std::max (played.peaks[(size_t) ch], std::abs (y));
            }
    }
    return played;
}

TEST_F (HostedNuvolet, ProcessesFiniteAudioAfterPreparing)
{
    for (const int outputs : { 2, 6 })
    {
        SCOPED_TRACE (outputs);
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::stereo());
        layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (outputs));
        ASSERT_TRUE (instance->setBusesLayout (layout));
        instance->prepareToPlay (48000.0, 512);

        // The dry signal and the grains come through: the first speakers sound.
        std::vector<bool> wanted ((size_t) outputs, false);
        wanted[0] = wanted[1] = true;
        const Played played = PlayUntilLoud (*instance, 2, outputs, 0, wanted);
        EXPECT_TRUE (played.finite);
        EXPECT_GT (std::max (played.peaks[0], played.peaks[1]), 0.0f) << "the dry signal and the grains come through";
        instance->releaseResources();
    }
}

// Every layout the bus check accepts sounds: a sine on the inputs comes out,
// finite, on every output that a speaker of the layout chosen for it uses, and
// nowhere else.
TEST_F (HostedNuvolet, EveryAcceptedLayoutSoundsOnTheSpeakersItUses)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        int speakers; // of the best layout for the outputs, on outputs 0 to speakers - 1
    };
    const Case cases[] = {
        { Set::mono(), Set::mono(), 1 },
        { Set::mono(), Set::stereo(), 2 },
        { Set::stereo(), Set::mono(), 1 },
        { Set::stereo(), Set::stereo(), 2 },
        { Set::stereo(), Set::quadraphonic(), 4 },
        { Set::mono(), Set::create5point0(), 5 },
        { Set::stereo(), Set::create5point0(), 5 },
        { Set::stereo(), Set::create5point1(), 5 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE ((c.in.getDescription() + " -> " + c.out.getDescription()).toStdString());
        juce::VST3PluginFormat format;
        juce::String error;
        auto fx = format.createInstanceFromDescription (description, 48000.0, 512, error);
        ASSERT_NE (fx, nullptr) << error;
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (c.in);
        layout.outputBuses.add (c.out);
        ASSERT_TRUE (fx->setBusesLayout (layout));
        fx->prepareToPlay (48000.0, 512);

        const int outputs = c.out.size();
        std::vector<bool> wanted ((size_t) outputs);
        for (int ch = 0; ch < outputs; ++ch)
            wanted[(size_t) ch] = ch < c.speakers;
        // Past 100 blocks the dry signal has faded out: what sounds is the grains.
        const Played played = PlayUntilLoud (*fx, c.in.size(), outputs, 100, wanted);
        EXPECT_TRUE (played.finite);
        for (int ch = 0; ch < outputs; ++ch)
        {
            if (wanted[(size_t) ch])
                EXPECT_GT (played.peaks[(size_t) ch], 1.0e-3f) << "output " << ch;
            else
                EXPECT_EQ (played.peaks[(size_t) ch], 0.0f) << "output " << ch << " carries no speaker";
        }
        fx->releaseResources();
    }
}
} // namespace

int main (int argc, char** argv)
{
    return runHostChecks (argc, argv, "nuvolet_host_check");
}

TEST_F (HostedNuvolet, ReportsTheLongestTailItsSampleCountCarries)
{
    expectTheLongestTailAtEveryRate (*instance);
}

TEST_F (HostedNuvolet, OpensItsEditorAtTheNaturalSizeAndKeepsItsConstraints)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
    ASSERT_NE (editor, nullptr);
    editor->addToDesktop (0);
    editor->setVisible (true);
    auto settle = []
    {
        for (int i = 0; i < 20; ++i)
            juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    };
    settle();
    EXPECT_EQ (editor->getWidth(), 561);
    EXPECT_EQ (editor->getHeight(), 600);

    // The plug-in's checkSizeConstraint goes through its constrainer.
    editor->setSize (300, 300);
    settle();
    EXPECT_EQ (editor->getWidth(), 561);
    EXPECT_EQ (editor->getHeight(), 600);

    editor->setSize (800, 700);
    settle();
    EXPECT_EQ (editor->getWidth(), 800);
    EXPECT_EQ (editor->getHeight(), 700);
    editor.reset();
}
