#pragma once

// A Nuvolet driven headless: chosen buses, the grain manager stepped by the test
// (no manager thread), seeded random draws and generated input.
#include "framework/NumericHelpers.h"
#include "framework/RandomGenerator.h"
#include "nuvolet/engine/NuvoletConverters.h"
#include "nuvolet/engine/Nuvolet.h"

#include <cmath>
#include <memory>
#include <vector>

namespace olv
{
struct NuvoletRig
{
    explicit NuvoletRig (int inputs = 2, int outputs = 2, double rate = 48000.0)
    {
        SeedRand (1234);
        effect = std::make_unique<Nuvolet> (2, 2, false);
        setBuses (inputs, outputs);
        effect->prepareToPlay (rate, 512);
    }

    void setBuses (int inputs, int outputs)
    {
        juce::AudioProcessor::BusesLayout layout;
        layout.inputBuses.add (juce::AudioChannelSet::canonicalChannelSet (inputs));
        layout.outputBuses.add (juce::AudioChannelSet::canonicalChannelSet (outputs));
        effect->setBusesLayout (layout);
        channels = std::max (inputs, outputs);
        numIn = inputs;
    }

    // Fills the inputs with a seeded signal (a sine per channel plus noise),
    // clears the other channels, and processes one host block.
    void render (juce::AudioBuffer<float>& buffer, int n)
    {
        buffer.setSize (channels, n, false, false, true);
        buffer.clear();
        // A function of the absolute sample index, so any split of the blocks
        // gives the same input.
        for (int c = 0; c < numIn; ++c)
            for (int t = 0; t < n; ++t)
            {
                const uint64_t index = sampleClock + (uint64_t) t;
                const double phase = (double) index * (0.01 + 0.003 * c);
                uint32_t h = (uint32_t) (index * 2654435761u) ^ (uint32_t) (c * 40503u);
                h ^= h >> 15;
                h *= 2246822519u;
                h ^= h >> 13;
                const float noise = (float) (h & 0xffff) / 65535.0f;
                buffer.setSample (c, t, (float) (0.5 * std::sin (phase)) + 0.1f * noise);
            }
        sampleClock += (uint64_t) n;
        lastInput.makeCopyOf (buffer);
        juce::MidiBuffer midi;
        if (bypass)
            effect->processBlockBypassed (buffer, midi);
        else
            effect->processBlock (buffer, midi);
    }

    // Runs blocks of n samples, stepping the grain manager between them.
    void run (int blocks, int n = 512)
    {
        juce::AudioBuffer<float> buffer;
        for (int b = 0; b < blocks; ++b)
        {
            effect->getGrainManager().checkVoices();
            render (buffer, n);
        }
    }

    std::unique_ptr<Nuvolet> effect;
    uint64_t sampleClock = 0;
    int channels = 2, numIn = 2;
    bool bypass = false;
    juce::AudioBuffer<float> lastInput;
};
} // namespace olv
