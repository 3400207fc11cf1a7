// Loads Nuvolet's VST3 bundle through JUCE's VST3 hosting, as a host does, and
// checks its identity, its parameters, its bus layouts and its audio.
#include "tests/host/HostedVst3.h"
#include "tests/support/AsAHostStores.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/NamedChange.h"

#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/vstspeaker.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace olv
{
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

// Plays blocks of a sine until each wanted output has sounded after the first
// settle blocks, or a deadline passes. Grain voices are started by the plug-in's
// own thread every 50 ms of wall time, while blocks here come far faster than
// real time: the test waits for them, bounded, instead of assuming a block count.
struct Played
{
    std::vector<float> peaks; // per output: wanted ones after the settle blocks, the others from the start
    bool finite = true;
};

constexpr int kBlock = 512;

float SineSample (int block, int s)
{
    return 0.5f * (float) std::sin (0.0576 * (double) (block * kBlock + s));
}

// `render (block)` plays one block; `output (channel)` gives its kBlock samples.
template <typename Render, typename Output>
Played PlayUntilLoud (int outputs, int settleBlocks, const std::vector<bool>& wanted, Render&& render, Output&& output)
{
    const auto deadline = juce::Time::getMillisecondCounterHiRes() + 30000.0;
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
        render (block);
        for (int ch = 0; ch < outputs; ++ch)
        {
            const float* samples = output (ch);
            for (int s = 0; s < kBlock; ++s)
            {
                played.finite = played.finite && std::isfinite (samples[s]);
                if (block >= settleBlocks || ! wanted[(size_t) ch])
                    played.peaks[(size_t) ch] = std::max (played.peaks[(size_t) ch], std::abs (samples[s]));
            }
        }
    }
    return played;
}

// Through a prepared instance, the sine on every input channel.
Played PlayUntilLoud (juce::AudioPluginInstance& fx, int inputs, int outputs, int settleBlocks,
                      const std::vector<bool>& wanted)
{
    juce::AudioBuffer<float> buffer (std::max (inputs, outputs), kBlock);
    juce::MidiBuffer midi;
    return PlayUntilLoud (
        outputs, settleBlocks, wanted,
        [&] (int block)
        {
            buffer.clear();
            for (int ch = 0; ch < inputs; ++ch)
                for (int s = 0; s < kBlock; ++s)
                    buffer.setSample (ch, s, SineSample (block, s));
            fx.processBlock (buffer, midi);
        },
        [&] (int ch) { return buffer.getReadPointer (ch); });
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

// A host that keeps its own channel counts, as Ardour with strict I/O does: it
// asks for arrangements through the plug-in's VST3 audio processor, and then
// hands every block as many channels as it likes. The outputs start each block
// holding stale samples, so a cleared output shows as exactly zero.
Played PlayAsHostWithItsOwnCounts (juce::AudioPluginInstance& fx, Steinberg::Vst::SpeakerArrangement in,
                                   Steinberg::Vst::SpeakerArrangement out, int handedIn, int handedOut,
                                   int settleBlocks, const std::vector<bool>& wanted, Steinberg::tresult& arranged)
{
    using namespace Steinberg;

    struct ComponentOf : juce::ExtensionsVisitor
    {
        void visitVST3Client (const VST3Client& client) override
        {
            component = static_cast<Vst::IComponent*> (client.getIComponentPtr());
        }
        Vst::IComponent* component = nullptr;
    } visitor;
    fx.getExtensions (visitor);
    auto* component = visitor.component;
    void* found = nullptr;
    if (component == nullptr || component->queryInterface (Vst::IAudioProcessor::iid, &found) != kResultOk)
    {
        ADD_FAILURE() << "no VST3 audio processor";
        return {};
    }
    auto* processor = static_cast<Vst::IAudioProcessor*> (found);

    component->activateBus (Vst::kAudio, Vst::kInput, 0, true);
    component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);
    arranged = processor->setBusArrangements (&in, 1, &out, 1);
    Vst::ProcessSetup setup { Vst::kRealtime, Vst::kSample32, kBlock, 48000.0 };
    processor->setupProcessing (setup);
    component->setActive (true);
    processor->setProcessing (true);

    std::vector<std::vector<float>> inputs ((size_t) handedIn, std::vector<float> (kBlock));
    std::vector<std::vector<float>> outputs ((size_t) handedOut, std::vector<float> (kBlock));
    std::vector<float*> inputPointers, outputPointers;
    for (auto& channel : inputs)
        inputPointers.push_back (channel.data());
    for (auto& channel : outputs)
        outputPointers.push_back (channel.data());
    Vst::AudioBusBuffers inputBus, outputBus;
    inputBus.numChannels = handedIn;
    inputBus.channelBuffers32 = inputPointers.data();
    outputBus.numChannels = handedOut;
    outputBus.channelBuffers32 = outputPointers.data();
    Vst::ProcessData data;
    data.processMode = Vst::kRealtime;
    data.symbolicSampleSize = Vst::kSample32;
    data.numSamples = kBlock;
    data.numInputs = 1;
    data.numOutputs = 1;
    data.inputs = &inputBus;
    data.outputs = &outputBus;

    const Played played = PlayUntilLoud (
        handedOut, settleBlocks, wanted,
        [&] (int block)
        {
            for (auto& channel : inputs)
                for (int s = 0; s < kBlock; ++s)
                    channel[(size_t) s] = SineSample (block, s);
            for (auto& channel : outputs)
                std::fill (channel.begin(), channel.end(), 1.0f);
            processor->process (data);
        },
        [&] (int ch) { return outputs[(size_t) ch].data(); });

    processor->setProcessing (false);
    component->setActive (false);
    processor->release();
    return played;
}

// Granted a narrower arrangement than it keeps handing, a host still hears the
// granted layout's speakers, and its extra outputs are cleared.
TEST_F (HostedNuvolet, AHostHandingMoreChannelsThanItWasGrantedHearsTheGrantedLayout)
{
    namespace Arr = Steinberg::Vst::SpeakerArr;
    struct Case
    {
        const char* name;
        Steinberg::Vst::SpeakerArrangement in, out;
        int handedIn, handedOut;
        int speakers; // sounding, on outputs 0 to speakers - 1
    };
    const Case cases[] = {
        { "stereo granted, six outputs handed", Arr::kStereo, Arr::kStereo, 2, 6, 2 },
        { "mono in granted, two inputs handed", Arr::kMono, Arr::kStereo, 2, 6, 2 },
        { "5.1 granted, six outputs handed", Arr::kStereo, Arr::k51, 2, 6, 5 },
        { "stereo granted and handed", Arr::kStereo, Arr::kStereo, 2, 2, 2 },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        juce::VST3PluginFormat format;
        juce::String error;
        auto fx = format.createInstanceFromDescription (description, 48000.0, 512, error);
        ASSERT_NE (fx, nullptr) << error;

        std::vector<bool> wanted ((size_t) c.handedOut);
        for (int ch = 0; ch < c.handedOut; ++ch)
            wanted[(size_t) ch] = ch < c.speakers;
        Steinberg::tresult arranged = Steinberg::kResultFalse;
        const Played played =
            PlayAsHostWithItsOwnCounts (*fx, c.in, c.out, c.handedIn, c.handedOut, 100, wanted, arranged);
        EXPECT_EQ (arranged, Steinberg::kResultTrue);
        EXPECT_TRUE (played.finite);
        for (int ch = 0; ch < c.handedOut; ++ch)
        {
            if (wanted[(size_t) ch])
                EXPECT_GT (played.peaks[(size_t) ch], 1.0e-3f) << "output " << ch;
            else
                EXPECT_EQ (played.peaks[(size_t) ch], 0.0f) << "output " << ch << " is cleared";
        }
    }
}

// The component's part of a state that JUCE's host saved (base 64 in its XML),
// and the host state with that part replaced.
juce::MemoryBlock ComponentPart (const juce::MemoryBlock& hostState)
{
    juce::MemoryBlock part;
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* element = xml->getChildByName ("IComponent"))
            part.fromBase64Encoding (element->getAllSubText());
    return part;
}

juce::MemoryBlock WithComponentPart (const juce::MemoryBlock& hostState, const juce::MemoryBlock& part)
{
    juce::MemoryBlock result;
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* element = xml->getChildByName ("IComponent"))
        {
            element->deleteAllTextElements();
            element->addTextElement (part.toBase64Encoding());
            juce::AudioProcessor::copyXmlToBinary (*xml, result);
        }
    return result;
}

juce::AudioProcessorParameter* FindParameter (juce::AudioPluginInstance& fx, const juce::String& name)
{
    for (auto* parameter : fx.getParameters())
        if (parameter->getName (100) == name)
            return parameter;
    return nullptr;
}

// Values set through the host reach the processor with the next block.
void SetThroughTheHost (juce::AudioPluginInstance& fx, juce::AudioProcessorParameter& mix,
                        juce::AudioProcessorParameter& bypass, float mixValue, bool bypassed)
{
    mix.setValueNotifyingHost (mixValue);
    bypass.setValueNotifyingHost (bypassed ? 1.0f : 0.0f);
    juce::AudioBuffer<float> buffer (6, kBlock);
    buffer.clear();
    juce::MidiBuffer midi;
    fx.processBlock (buffer, midi);
}

// A project's stored state whose end is damaged loads its own part and nothing
// of the damage: no crash, the processor's values as saved, the bypass as it
// was. A whole state, as every saved project holds, still brings its bypass back.
TEST_F (HostedNuvolet, AStateWithADamagedEndLoadsWhatItsOwnPartHolds)
{
    instance->prepareToPlay (48000.0, 512);
    auto* mix = instance->getParameters()[4];
    auto* bypass = FindParameter (*instance, "Bypass");
    ASSERT_NE (bypass, nullptr);

    SetThroughTheHost (*instance, *mix, *bypass, 0.37f, true);
    juce::MemoryBlock saved;
    instance->getStateInformation (saved);
    const float savedMix = mix->getValue();
    ASSERT_NEAR (savedMix, 0.37f, 1.0e-6f);
    const juce::MemoryBlock whole = ComponentPart (saved);

    // The end JUCE's wrapper writes: zero word, private data, its size, marker.
    constexpr size_t kMarker = 15, kWord = 8;
    ASSERT_GT (whole.getSize(), kMarker + 2 * kWord);
    ASSERT_EQ (std::memcmp ((const char*) whole.getData() + whole.getSize() - kMarker, "JUCEPrivateData", kMarker), 0);
    uint64_t privateSize = 0;
    std::memcpy (&privateSize, (const char*) whole.getData() + whole.getSize() - kMarker - kWord, kWord);
    ASSERT_LT (privateSize, whole.getSize());
    const size_t sizeWord = whole.getSize() - kMarker - kWord;
    const size_t trailer = kMarker + 2 * kWord + (size_t) privateSize;

    using Damage = std::function<void (juce::MemoryBlock&)>;
    const auto setSizeWord = [sizeWord] (uint64_t value)
    {
        return Damage ([sizeWord, value] (juce::MemoryBlock& b)
                       { std::memcpy ((char*) b.getData() + sizeWord, &value, kWord); });
    };
    const auto cut = [] (size_t bytes)
    { return Damage ([bytes] (juce::MemoryBlock& b) { b.setSize (b.getSize() - bytes); }); };
    const auto randomise = [] (size_t from, size_t count, bool append)
    {
        return Damage (
            [from, count, append] (juce::MemoryBlock& b)
            {
                juce::Random random (0x5eed + (juce::int64) from * 131 + (juce::int64) count);
                if (append)
                    b.setSize (b.getSize() + count, true);
                for (size_t i = 0; i < count; ++i)
                    b[b.getSize() - from - count + i] = (char) random.nextInt (256);
            });
    };

    struct Case
    {
        juce::String name;
        Damage damage;
        bool bypassBack = false; // the whole trailer is still there
    };
    std::vector<Case> cases;
    for (int bit = 0; bit < 64; ++bit)
        cases.push_back (
            { "size word bit " + juce::String (bit) + " flipped", setSizeWord (privateSize ^ ((uint64_t) 1 << bit)) });
    for (const uint64_t value : { ~(uint64_t) 0, (uint64_t) whole.getSize(), privateSize + 1, privateSize - 1,
                                  (uint64_t) 0x7fffffff, (uint64_t) 0x80000000 })
        cases.push_back ({ "size word " + juce::String ((juce::int64) value), setSizeWord (value) });
    for (const size_t bytes :
         { (size_t) 1, (size_t) 7, kMarker, kMarker + 1, kMarker + kWord, trailer - kWord, trailer })
        cases.push_back ({ "cut by " + juce::String ((int) bytes), cut (bytes) });
    for (const size_t bytes : { (size_t) 1, kMarker, (size_t) 64 })
        cases.push_back ({ juce::String ((int) bytes) + " random bytes appended", randomise (0, bytes, true) });
    cases.push_back ({ "trailer replaced by random bytes", randomise (0, trailer, false) });
    cases.push_back (
        { "private data replaced by random bytes", randomise (kMarker + kWord, (size_t) privateSize, false) });
    cases.push_back (
        { "marker repeated", Damage ([] (juce::MemoryBlock& b) { b.append ("JUCEPrivateData", kMarker); }), true });
    cases.push_back ({ "marker alone after the state",
                       Damage (
                           [trailer] (juce::MemoryBlock& b)
                           {
                               b.setSize (b.getSize() - trailer);
                               b.append ("JUCEPrivateData", kMarker);
                           }) });

    const auto load = [&] (const juce::MemoryBlock& part)
    {
        SetThroughTheHost (*instance, *mix, *bypass, 0.9f, false);
        const auto state = WithComponentPart (saved, part);
        ASSERT_GT (state.getSize(), 0u);
        instance->setStateInformation (state.getData(), (int) state.getSize());
    };

    {
        SCOPED_TRACE ("whole");
        load (whole);
        EXPECT_NEAR (mix->getValue(), savedMix, 1.0e-6f);
        EXPECT_EQ (bypass->getValue(), 1.0f) << "a whole state brings its bypass back";
    }
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name.toStdString());
        juce::MemoryBlock damaged = whole;
        c.damage (damaged);
        load (damaged);
        EXPECT_NEAR (mix->getValue(), savedMix, 1.0e-6f) << "the processor's own part loads";
        EXPECT_EQ (bypass->getValue(), c.bypassBack ? 1.0f : 0.0f) << "only a whole trailer brings the bypass back";
    }
    instance->releaseResources();
}

// The value of layout slot k on the speakers-layout parameter.
float LayoutValue (int k)
{
    return (float) k / 31.0f;
}

// Sets a value through the host and lets the processor take it: a block
// carries it to the audio thread, and the next preparation applies a layout
// asked for there.
void SetAndPrepare (juce::AudioPluginInstance& fx, juce::AudioProcessorParameter& parameter, float value)
{
    parameter.setValueNotifyingHost (value);
    juce::AudioBuffer<float> buffer (6, kBlock);
    buffer.clear();
    juce::MidiBuffer midi;
    fx.processBlock (buffer, midi);
    fx.releaseResources();
    fx.prepareToPlay (48000.0, kBlock);
}

void PrepareStereoToFivePointOne (juce::AudioPluginInstance& fx)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (juce::AudioChannelSet::stereo());
    layout.outputBuses.add (juce::AudioChannelSet::create5point1());
    ASSERT_TRUE (fx.setBusesLayout (layout));
    fx.prepareToPlay (48000.0, kBlock);
}

// On six outputs the quadraphonic layout plays; a layout of eight speakers is
// then asked for and refused, so the four speakers go on playing. A project
// saved then and opened again plays those four speakers and names their layout,
// whether the host restores the state before or after preparing the instance
// (before: right after making it, while the layout the new instance asked for
// at construction may still wait to be applied).
TEST_F (HostedNuvolet, ARestoredInstancePlaysTheLayoutItPlayedWhenSaved)
{
    constexpr int kQuadraphonic = 2, kOctophonic = 4;
    const std::vector<bool> quadraphonic { true, true, true, true, false, false };

    PrepareStereoToFivePointOne (*instance);
    auto* layout = FindParameter (*instance, "Speakers Layout");
    ASSERT_NE (layout, nullptr);
    SetAndPrepare (*instance, *layout, LayoutValue (kQuadraphonic));
    SetAndPrepare (*instance, *layout, LayoutValue (kOctophonic));
    {
        SCOPED_TRACE ("saved");
        const Played played = PlayUntilLoud (*instance, 2, 6, 100, quadraphonic);
        for (int ch = 0; ch < 6; ++ch)
            EXPECT_EQ (played.peaks[(size_t) ch] > 0.0f, quadraphonic[(size_t) ch]) << "output " << ch;
    }
    juce::MemoryBlock saved;
    instance->getStateInformation (saved);

    for (const bool preparedFirst : { true, false })
    {
        SCOPED_TRACE (preparedFirst ? "restored after preparing" : "restored before preparing");
        juce::VST3PluginFormat format;
        juce::String error;
        auto restored = format.createInstanceFromDescription (description, 48000.0, kBlock, error);
        ASSERT_NE (restored, nullptr) << error;
        if (preparedFirst)
            PrepareStereoToFivePointOne (*restored);
        restored->setStateInformation (saved.getData(), (int) saved.getSize());
        if (! preparedFirst)
            PrepareStereoToFivePointOne (*restored);

        auto* restoredLayout = FindParameter (*restored, "Speakers Layout");
        ASSERT_NE (restoredLayout, nullptr);
        EXPECT_EQ (restoredLayout->getCurrentValueAsText().toStdString(), "Quadraphonic");
        const Played played = PlayUntilLoud (*restored, 2, 6, 100, quadraphonic);
        for (int ch = 0; ch < 6; ++ch)
        {
            if (quadraphonic[(size_t) ch])
                EXPECT_GT (played.peaks[(size_t) ch], 1.0e-3f) << "output " << ch;
            else
                EXPECT_EQ (played.peaks[(size_t) ch], 0.0f) << "output " << ch << " carries no speaker";
        }
        restored->releaseResources();
    }
    instance->releaseResources();
}
thread_local bool insideABlock = false;

// A host's play loop on the wall clock, silence in, its messages delivered.
void PlayFor (juce::AudioPluginInstance& fx, int ms)
{
    juce::AudioBuffer<float> buffer (6, kBlock);
    juce::MidiBuffer midi;
    const int blocks = ms * 48 / kBlock + 1;
    for (int b = 0; b < blocks; ++b)
    {
        buffer.clear();
        insideABlock = true;
        fx.processBlock (buffer, midi);
        insideABlock = false;
        pumpMessagesFor (1000 * kBlock / 48000);
    }
}

std::vector<float> ProductValues (juce::AudioPluginInstance& fx)
{
    std::vector<float> values;
    for (int i = 0; i < kNumParameters; ++i)
        values.push_back (fx.getParameters()[i]->getValue());
    return values;
}

std::unique_ptr<juce::AudioPluginInstance> OpenPrepared (const juce::PluginDescription& description)
{
    juce::VST3PluginFormat format;
    juce::String error;
    auto fx = format.createInstanceFromDescription (description, 48000.0, kBlock, error);
    if (fx != nullptr)
        PrepareStereoToFivePointOne (*fx);
    return fx;
}

// What an instance plays: the values and texts a fresh instance takes from its state.
struct Playing
{
    std::vector<float> values;
    std::vector<std::string> texts;
};

Playing WhatTheStatePlays (const juce::PluginDescription& description, const juce::MemoryBlock& state)
{
    Playing playing;
    auto fresh = OpenPrepared (description);
    if (fresh == nullptr)
        return playing;
    fresh->setStateInformation (state.getData(), (int) state.getSize());
    playing.values = ProductValues (*fresh);
    for (int i = 0; i < kNumParameters; ++i)
        playing.texts.push_back (fresh->getParameters()[i]->getCurrentValueAsText().toStdString());
    fresh->releaseResources();
    return playing;
}

Playing WhatPlays (const juce::PluginDescription& description, juce::AudioPluginInstance& fx)
{
    juce::MemoryBlock state;
    fx.getStateInformation (state);
    return WhatTheStatePlays (description, state);
}

// Every change the host's side of the product's parameters hears, and those
// heard on a thread inside one of PlayFor's blocks.
struct HostSide : private juce::AudioProcessorParameter::Listener
{
    explicit HostSide (juce::AudioPluginInstance& f)
        : fx (f)
    {
        for (int i = 0; i < kNumParameters; ++i)
            fx.getParameters()[i]->addListener (this);
    }
    ~HostSide() override
    {
        for (int i = 0; i < kNumParameters; ++i)
            fx.getParameters()[i]->removeListener (this);
    }
    HostSide (const HostSide&) = delete;
    HostSide& operator= (const HostSide&) = delete;

    std::atomic<int> changes { 0 }, fromABlock { 0 }, offTheHostsThread { 0 };

private:
    void parameterValueChanged (int, float) override
    {
        ++changes;
        if (insideABlock)
            ++fromABlock;
        if (std::this_thread::get_id() != hostsThread)
            ++offTheHostsThread;
    }
    void parameterGestureChanged (int, bool) override {}

    juce::AudioPluginInstance& fx;
    const std::thread::id hostsThread = std::this_thread::get_id();
};

#if defined(__SANITIZE_THREAD__)
// Under ThreadSanitizer one software paint of an editor takes longer than its
// tick, and an open editor keeps the message loop painting: the checks that
// need one ran past any time-out. They run in the other builds.
constexpr const char* kEditorTooSlow = "the editor paints too slowly under ThreadSanitizer";
#endif

// The host's editor window, open: the plug-in then runs its messages on the
// host's thread (the run loop a host lends its views), and only from there
// tells the host of its own changes. Off the screen: it covers no other window.
std::unique_ptr<juce::AudioProcessorEditor> LendTheRunLoop (juce::AudioPluginInstance& fx)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (fx.createEditorIfNeeded());
    if (editor != nullptr)
    {
        editor->setTopLeftPosition (-4000, -4000);
        editor->addToDesktop (0);
        editor->setVisible (true);
    }
    return editor;
}

// A project saved after a preset recall and two edits, reopened by a host that
// loads the state and then sets every value it saved beside it again, as its
// project stores them (6 significant digits): the preset the host sets is the
// reading saved, no new recall, nothing glides over the edits. Preset 6's
// reading is one whose 6 digits fall below it, in preset 5's range.
TEST_F (HostedNuvolet, AReopenedProjectKeepsTheEditsMadeAfterARecall)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << kEditorTooSlow;
#endif
    constexpr int kPreset = 0, kSuperSlider = 1, kRandomPosition = 12, kRandomDelay = 16;
    PrepareStereoToFivePointOne (*instance);
    const auto editor = LendTheRunLoop (*instance);
    auto& parameters = instance->getParameters();
    parameters[kPreset]->setValueNotifyingHost (5.0f / 15.0f);
    PlayFor (*instance, 2500);
    parameters[kRandomPosition]->setValueNotifyingHost (0.74f);
    parameters[kRandomDelay]->setValueNotifyingHost (0.93f);
    PlayFor (*instance, 300);
    juce::MemoryBlock state;
    instance->getStateInformation (state);
    const auto saved = ProductValues (*instance); // the host's own copies

    juce::VST3PluginFormat format;
    juce::String error;
    auto reopened = format.createInstanceFromDescription (description, 48000.0, kBlock, error);
    ASSERT_NE (reopened, nullptr) << error;
    PrepareStereoToFivePointOne (*reopened);
    reopened->setStateInformation (state.getData(), (int) state.getSize());
    const auto restored = ProductValues (*reopened);
    EXPECT_NEAR (restored[kPreset], 5.0f / 15.0f, 1.0e-6f) << "the preset last recalled";
    EXPECT_NEAR (restored[kSuperSlider], 5.0f / 7.0f, 1.0e-6f) << "the glide landed on preset 6's slot";
    EXPECT_NEAR (restored[kRandomPosition], 0.74f, 1.0e-6f);
    EXPECT_NEAR (restored[kRandomDelay], 0.93f, 1.0e-6f);

    for (int i = 0; i < kNumParameters; ++i)
        reopened->getParameters()[i]->setValueNotifyingHost (AsAHostStores (saved[(size_t) i]));
    PlayFor (*reopened, 2500);
    const auto read = WhatPlays (description, *reopened).values;
    for (int i = 0; i < kNumParameters; ++i)
        EXPECT_NEAR (read[(size_t) i], restored[(size_t) i], 1.0e-6f) << i << " " << kExpected[i].name;
    reopened->releaseResources();
    instance->releaseResources();
}

// A project reopened the way hosts do it: the state, then every value the host
// saved beside it, written with 6 significant digits and read back, set again
// in an order of the host's own. Every text is the one saved and every value
// exactly the state's: a value the host sets back rounded is no change.
TEST_F (HostedNuvolet, AProjectReopenedAsHostsDoItKeepsEveryText)
{
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << kEditorTooSlow;
#endif
    constexpr int kPreset = 0, kInterpolationSpeed = 2, kMix = 4, kSpread = 9, kNumberOfGrains = 10, kRandomDelay = 16;
    struct Row
    {
        std::string name;
        std::function<void (juce::AudioPluginInstance&)> make;
    };
    const auto set = [] (juce::AudioPluginInstance& fx, int i, float v)
    { fx.getParameters()[i]->setValueNotifyingHost (v); };
    std::vector<Row> rows;
    for (int k = 0; k < 16; ++k)
        rows.push_back ({ "factory preset " + std::to_string (k + 1),
                          [k, set] (juce::AudioPluginInstance& fx)
                          {
                              // No glide: the preset's values at once.
                              set (fx, kInterpolationSpeed, 0.0f);
                              PlayFor (fx, 100);
                              set (fx, kPreset, (float) k / 15.0f);
                              PlayFor (fx, 300);
                          } });
    for (const char* grains : { "12", "24", "50" })
        rows.push_back ({ std::string ("number of grains typed as ") + grains,
                          [grains, set] (juce::AudioPluginInstance& fx)
                          {
                              auto* parameter = fx.getParameters()[kNumberOfGrains];
                              set (fx, kNumberOfGrains, parameter->getValueForText (grains));
                              PlayFor (fx, 200);
                              ASSERT_EQ (parameter->getCurrentValueAsText().trim().toStdString(), grains);
                          } });
    rows.push_back ({ "a recall followed by edits",
                      [set] (juce::AudioPluginInstance& fx)
                      {
                          set (fx, kPreset, 0.6f);
                          PlayFor (fx, 4000);
                          set (fx, kMix, 0.37f);
                          set (fx, kRandomDelay, 0.93f);
                          set (fx, kSpread, 0.8f);
                          PlayFor (fx, 300);
                      } });
    // The clock follows the blocks: without them the glide stands still, and
    // the host's copy follows it to where it stands.
    rows.push_back ({ "a recall mid-glide",
                      [set] (juce::AudioPluginInstance& fx)
                      {
                          set (fx, kPreset, 0.6f);
                          PlayFor (fx, 600);
                      } });

    std::mt19937 shuffle (53);
    for (const auto& row : rows)
    {
        SCOPED_TRACE (row.name);
        auto original = OpenPrepared (description);
        ASSERT_NE (original, nullptr);
        const auto editor = LendTheRunLoop (*original);
        PlayFor (*original, 100);
        row.make (*original);
        pumpMessagesFor (250);
        juce::MemoryBlock state;
        original->getStateInformation (state);
        const auto saved = WhatTheStatePlays (description, state);
        std::vector<float> hostSaved = ProductValues (*original);
        for (auto& v : hostSaved)
            v = AsAHostStores (v);

        auto reopened = OpenPrepared (description);
        ASSERT_NE (reopened, nullptr);
        reopened->setStateInformation (state.getData(), (int) state.getSize());
        std::vector<int> order ((size_t) kNumParameters);
        for (int i = 0; i < kNumParameters; ++i)
            order[(size_t) i] = i;
        std::shuffle (order.begin(), order.end(), shuffle);
        for (const int i : order)
            reopened->getParameters()[i]->setValueNotifyingHost (hostSaved[(size_t) i]);
        PlayFor (*reopened, 300);

        const auto reopenedPlays = WhatPlays (description, *reopened);
        for (int i = 0; i < kNumParameters; ++i)
        {
            EXPECT_EQ (reopenedPlays.texts[(size_t) i], saved.texts[(size_t) i]) << i << " " << kExpected[i].name;
            EXPECT_EQ (reopenedPlays.values[(size_t) i], saved.values[(size_t) i]) << i << " " << kExpected[i].name;
        }
        reopened->releaseResources();
        original->releaseResources();
    }
}

// Each kind of change Nuvolet makes itself reaches the host's own copy: a tick
// later every value the host holds is the value Nuvolet's own state gives a
// fresh instance, and none came from inside a block.
TEST_F (HostedNuvolet, ValuesNuvoletChangesItselfReachTheHostsCopy)
{
    constexpr int kPreset = 0, kSuperSlider = 1, kGain = 5, kSpread = 9, kRandomPosition = 12, kRandomDelay = 16;
    PrepareStereoToFivePointOne (*instance);
    // Program 3 sounds apart from the others, so that a program change moves values.
    instance->setCurrentProgram (3);
    PlayFor (*instance, 100);
    instance->getParameters()[kSpread]->setValueNotifyingHost (0.7f);
    instance->getParameters()[kGain]->setValueNotifyingHost (0.5f);
    PlayFor (*instance, 100);
    instance->setCurrentProgram (0);
    PlayFor (*instance, 300);

    juce::MemoryBlock otherState;
    {
        auto other = OpenPrepared (description);
        ASSERT_NE (other, nullptr);
        other->getParameters()[kRandomPosition]->setValueNotifyingHost (0.74f);
        other->getParameters()[kRandomDelay]->setValueNotifyingHost (0.93f);
        PlayFor (*other, 100);
        other->getStateInformation (otherState);
        other->releaseResources();
    }

    HostSide hostSide (*instance);
    const auto heldAsItPlays = [&]
    {
        const auto held = ProductValues (*instance);
        const auto expected = WhatPlays (description, *instance).values;
        for (int i = 0; i < kNumParameters; ++i)
            EXPECT_NEAR (held[(size_t) i], expected[(size_t) i], 1.0e-6f) << i << " " << kExpected[i].name;
    };
    // No editor open: the plug-in's messages run on a thread of its own, from
    // which it may not call the host; the change waits for the host's thread,
    // and the host's copy catches up once an editor lends it.
    instance->getParameters()[kSuperSlider]->setValueNotifyingHost (0.3f);
    PlayFor (*instance, 300);
    EXPECT_EQ (hostSide.offTheHostsThread.load(), 0) << "a value reached the host off its thread";
#if defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << kEditorTooSlow;
#endif
    const auto editor = LendTheRunLoop (*instance);
    ASSERT_NE (editor, nullptr);
    PlayFor (*instance, 250);
    {
        SCOPED_TRACE ("the super slider, with no editor open until after it");
        heldAsItPlays();
    }

    const NamedChange kinds[] = {
        { "a recall and its glide",
          [&]
          {
              instance->getParameters()[kPreset]->setValueNotifyingHost (0.6f);
              PlayFor (*instance, 4000);
          } },
        { "the super slider",
          [&]
          {
              instance->getParameters()[kSuperSlider]->setValueNotifyingHost (0.45f);
              PlayFor (*instance, 300);
          } },
        { "a program change",
          [&]
          {
              instance->setCurrentProgram (3);
              PlayFor (*instance, 100);
          } },
        // The host's own: JUCE's host reads the values back from the controller.
        { "a state the host loads",
          [&] { instance->setStateInformation (otherState.getData(), (int) otherState.getSize()); } },
    };
    for (const auto& kind : kinds)
    {
        SCOPED_TRACE (kind.name);
        const auto before = ProductValues (*instance);
        kind.change();
        pumpMessagesFor (250);
        heldAsItPlays();
        const auto held = ProductValues (*instance);
        bool changed = false;
        for (int i = 0; i < kNumParameters; ++i)
            changed = changed || held[(size_t) i] != before[(size_t) i];
        EXPECT_TRUE (changed) << "the change moved no value";
    }
    EXPECT_GT (hostSide.changes.load(), 0);
    EXPECT_EQ (hostSide.fromABlock.load(), 0) << "a value reached the host from inside a block";
    EXPECT_EQ (hostSide.offTheHostsThread.load(), 0) << "a value reached the host off its thread";
    instance->releaseResources();
}
} // namespace
} // namespace olv

int main (int argc, char** argv)
{
    using namespace olv;
    return runHostChecks (argc, argv, "nuvolet_host_check");
}

namespace olv
{
TEST_F (HostedNuvolet, ReportsTheLongestTailItsSampleCountCarries)
{
    expectTheLongestTailAtEveryRate (*instance);
}

TEST_F (HostedNuvolet, OpensItsEditorAtTheNaturalSizeAndKeepsItsConstraints)
{
#if defined(__SANITIZE_THREAD__)
    // Under ThreadSanitizer one software paint of the editor takes longer than
    // its 50 ms tick, and the paints due meanwhile keep the plug-in's message
    // loop, run from this host's, busy: the case ran for over 20 minutes.
    GTEST_SKIP() << "the editor paints too slowly under ThreadSanitizer";
#endif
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
} // namespace olv

// Last: Xlib's macros (None, Bool, Status) clash with the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace olv
{
namespace
{
// What the X server shows of a window and the windows inside it, as a hash of
// its pixels; 0 when it shows nothing readable.
size_t ShownPixels (Display* display, Window window, int width, int height)
{
    XImage* image = XGetImage (display, window, 0, 0, (unsigned) width, (unsigned) height, AllPlanes, ZPixmap);
    if (image == nullptr)
        return 0;
    size_t hash = 1469598103934665603ull;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            hash = (hash ^ (size_t) XGetPixel (image, x, y)) * 1099511628211ull;
    XDestroyImage (image);
    return hash;
}

// A host editor on the desktop at x, the way a host window shows the plug-in's.
std::unique_ptr<juce::AudioProcessorEditor> ShowEditor (juce::AudioPluginInstance& fx, int x)
{
    std::unique_ptr<juce::AudioProcessorEditor> editor (fx.createEditorIfNeeded());
    if (editor != nullptr)
    {
        editor->setTopLeftPosition (x, 0);
        editor->addToDesktop (0);
        editor->setVisible (true);
    }
    return editor;
}
} // namespace

// JUCE's hosting hands every editor view the same run loop, as Ardour does. With
// two instances' editors open and one instance deleted, the other editor still
// runs: a value the host sets shows on the screen.
TEST_F (HostedNuvolet, AnEditorKeepsRunningAfterAnotherInstanceGoes)
{
#if defined(__SANITIZE_THREAD__)
    // Two editors' space views then take longer to paint than the editors' ticks
    // come, and the plug-in's run loop never hands the host's back.
    GTEST_SKIP() << "the editors cannot keep pace under ThreadSanitizer";
#endif
    Display* display = XOpenDisplay (nullptr);
    ASSERT_NE (display, nullptr);
    instance->prepareToPlay (48000.0, kBlock);
    juce::VST3PluginFormat format;
    juce::String error;
    auto other = format.createInstanceFromDescription (description, 48000.0, kBlock, error);
    ASSERT_NE (other, nullptr) << error;

    // Side by side, so that neither hides the other.
    auto editor = ShowEditor (*instance, 0);
    auto otherEditor = ShowEditor (*other, 620);
    ASSERT_NE (editor, nullptr);
    ASSERT_NE (otherEditor, nullptr);
    const auto window = (Window) editor->getWindowHandle();
    const auto shown = [&] { return ShownPixels (display, window, editor->getWidth(), editor->getHeight()); };

    auto* mix = instance->getParameters()[4];
    juce::AudioBuffer<float> buffer (6, kBlock);
    juce::MidiBuffer midi;
    // The host sets the mix, the processor takes it with the next block, and the
    // editor shows it at its next tick: the picture changes, within a bound.
    const auto showsTheMix = [&] (float value)
    {
        // The picture first stands still for a while: no paint is left from before.
        size_t before = shown();
        for (int check = 0; check < 50; ++check)
        {
            pumpMessagesFor (200);
            const auto now = shown();
            if (now == before)
                break;
            before = now;
        }
        mix->setValueNotifyingHost (value);
        buffer.clear();
        instance->processBlock (buffer, midi);
        // Generous: a paint takes seconds under ThreadSanitizer.
        return pumpMessagesUntil ([&] { return shown() != before; }, 30000);
    };

    ASSERT_TRUE (showsTheMix (0.2f)) << "the editor shows a value the host set";

    otherEditor.reset();
    other.reset();
    EXPECT_TRUE (showsTheMix (0.8f)) << "the editor still runs once the other instance has gone";

    editor.reset();
    instance->releaseResources();
    XCloseDisplay (display);
}
} // namespace olv
