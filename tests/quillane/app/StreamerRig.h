/*
 * Lets tests play the part of the audio hardware, one block at a time on their own thread. A real
 * device manager gets its TestDevice from TestDeviceType, opens it and starts it with the
 * manager's own callback; runBlock then sends one block through whichever callback is set.
 * SpyEffect sits at the far end and records what reached it, while DeviceBuffers supplies the
 * channel memory and pointer arrays that the callback takes. Nothing here runs by itself: without
 * a call from the test, no block is processed.
 */
#pragma once

#include "quillane/app/AudioFilterStreamer.h"
#include "quillane/app/MyAudioReader.h"
#include "tests/quillane/app/SoundFiles.h"
#include "tests/quillane/app/TemporaryHome.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestEffect.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <atomic>
#include <cstdlib>
#include <vector>

namespace olv
{
// A device the tests start and whose callback they drive. Rates outside its
// list are refused silently, as JACK does: it keeps running at its first rate.
class TestDevice : public juce::AudioIODevice
{
public:
    // An empty rate list means the starting rate is the only one offered. The start rate is not
    // checked against a list that is given.
    TestDevice (double rate, int block, int ins, int outs, juce::Array<double> rates = {})
        : juce::AudioIODevice ("Test Device", "Test")
        , rate (rate)
        , block (block)
        , ins (ins)
        , outs (outs)
        , rates (rates.isEmpty() ? juce::Array<double> { rate } : rates)
    {
        // Active from construction on, because tests also hand the device straight to a callback
        // without calling open.
        activeIns.setRange (0, ins, true);
        activeOuts.setRange (0, outs, true);
    }
    ~TestDevice() override { close(); }

    juce::StringArray getOutputChannelNames() override { return names (outs); }
    juce::StringArray getInputChannelNames() override { return names (ins); }
    juce::Array<double> getAvailableSampleRates() override { return rates; }
    juce::Array<int> getAvailableBufferSizes() override { return { block }; }
    int getDefaultBufferSize() override { return block; }
    // Success is reported even when the rate was refused, so a caller must read the rate back:
    // with a list of 44100 alone, opening at 48000 returns no error and getCurrentSampleRate still
    // says 44100. The requested buffer size is ignored; block is fixed.
    juce::String open (const juce::BigInteger& i, const juce::BigInteger& o, double r, int) override
    {
        activeIns = i;
        activeOuts = o;
        if (rates.contains (r))
            rate = r;
        opened = true;
        return {};
    }
    void close() override
    {
        stop();
        opened = false;
    }
    bool isOpen() override { return opened; }
    void start (juce::AudioIODeviceCallback* c) override
    {
        if (c != nullptr)
            c->audioDeviceAboutToStart (this);
        // Stored only after audioDeviceAboutToStart has returned, so runBlock cannot reach a
        // callback that has not been prepared.
        callback = c;
    }
    void stop() override
    {
        // The exchange empties the pointer in the same step, so close followed by the destructor
        // tells the callback once, not twice.
        if (auto* c = callback.exchange (nullptr))
            c->audioDeviceStopped();
    }
    bool isPlaying() override { return callback != nullptr; }
    juce::String getLastError() override { return {}; }
    int getCurrentBufferSizeSamples() override { return block; }
    double getCurrentSampleRate() override { return rate; }
    int getCurrentBitDepth() override { return 32; }
    juce::BigInteger getActiveOutputChannels() const override { return activeOuts; }
    juce::BigInteger getActiveInputChannels() const override { return activeIns; }
    int getOutputLatencyInSamples() override { return 0; }
    int getInputLatencyInSamples() override { return 0; }

    // One block through whatever callback the device was started with.
    void runBlock (const float* const* inputs, float* const* outputs)
    {
        // A stopped device does nothing. The channel counts come from the active bits, not from
        // the arrays, so the caller must pass at least that many pointers, each to block samples.
        if (auto* c = callback.load())
            c->audioDeviceIOCallbackWithContext (inputs, activeIns.countNumberOfSetBits(), outputs,
                                                 activeOuts.countNumberOfSetBits(), block, {});
    }

    double rate;
    int block, ins, outs;
    juce::Array<double> rates;
    juce::BigInteger activeIns, activeOuts;
    bool opened = false;
    std::atomic<juce::AudioIODeviceCallback*> callback { nullptr };

private:
    static juce::StringArray names (int n)
    {
        juce::StringArray s;
        for (int i = 0; i < n; ++i)
            s.add ("ch " + juce::String (i + 1));
        return s;
    }
};

// A device type of one test device, for a real device manager. While not
// available it lists no device and none can be made, as while a server is gone.
class TestDeviceType : public juce::AudioIODeviceType
{
public:
    explicit TestDeviceType (juce::Array<double> rates)
        : juce::AudioIODeviceType ("Test")
        , rates (rates)
    {
    }
    void scanForDevices() override {}
    juce::StringArray getDeviceNames (bool) const override
    {
        return available ? juce::StringArray { "Test Device" } : juce::StringArray();
    }
    int getDefaultDeviceIndex (bool) const override { return 0; }
    int getIndexOfDevice (juce::AudioIODevice* d, bool) const override { return d != nullptr ? 0 : -1; }
    bool hasSeparateInputsAndOutputs() const override { return false; }
    juce::AudioIODevice* createDevice (const juce::String&, const juce::String&) override
    {
        if (! available)
            return nullptr;
        // The manager that asks for the device owns it. The list's first rate is the one it starts
        // at, so the order of rates matters.
        lastCreated = new TestDevice (rates[0], 512, 2, 2, rates);
        return lastCreated;
    }
    juce::Array<double> rates;
    // Not owned: valid only until the manager deletes the device.
    TestDevice* lastCreated = nullptr;
    bool available = true;
};

// The stand-in effect: passes its buffer through and counts what it sees.
class SpyEffect : public TestEffect
{
public:
    // The agitator's thread calls virtual functions: it stops before this part goes.
    ~SpyEffect() override { stopFrameworkServices(); }

    void prepareToPlay (double rate, int block) override
    {
        // Read from the processor, not from the argument, and before the base class runs: it shows
        // what had been set by the time of the call.
        rateSeenByPrepare = getSampleRate();
        prepared.fetch_add (1);
        TestEffect::prepareToPlay (rate, block);
    }
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override
    {
        blocks.fetch_add (1);
        if (held != 0.0f) // a sound it holds, as a frozen spectrum is
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                buffer.setSample (c, 0, held);
        channels.store (buffer.getNumChannels());
        midiEvents.fetch_add (midi.getNumEvents());
    }
    // Leaves the buffer as it came, and does not count towards blocks.
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override { bypassedBlocks.fetch_add (1); }

    // Counts only ever grow, so tests compare them with a value taken earlier.
    std::atomic<int> blocks { 0 }, bypassedBlocks { 0 }, channels { 0 }, midiEvents { 0 }, prepared { 0 };
    double rateSeenByPrepare = 0.0;
    float held = 0.0f;
};

// Device-sized channel arrays for driving the callback directly.
struct DeviceBuffers
{
    // At least one channel is allocated, but the pointer lists have exactly ins and outs entries,
    // so a count of 0 gives an empty list. The pointers aim into in and out: a copy of this struct
    // would still point at the original's memory.
    DeviceBuffers (int ins, int outs, int block)
        : in (juce::jmax (ins, 1), block)
        , out (juce::jmax (outs, 1), block)
    {
        in.clear();
        out.clear();
        for (int c = 0; c < ins; ++c)
            inputs.push_back (in.getReadPointer (c));
        for (int c = 0; c < outs; ++c)
            outputs.push_back (out.getWritePointer (c));
    }
    // Leaves a mark in the outputs, so a test can tell a channel the callback zeroed from one it
    // never touched.
    void fillOutputs (float v)
    {
        for (auto* o : outputs)
            juce::FloatVectorOperations::fill (o, v, out.getNumSamples());
    }
    juce::AudioBuffer<float> in, out;
    std::vector<const float*> inputs;
    std::vector<float*> outputs;
};
} // namespace olv
