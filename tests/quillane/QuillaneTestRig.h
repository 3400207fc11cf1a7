#pragma once

#include "quillane/effect/QuillaneStereo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace olv
{
// Drives a QuillaneStereo with generated stereo blocks, offline or with the real
// worker thread, and finds the delay of its output.
namespace QuillaneTest
{
constexpr double kRate = 44100.0;
// The window applied twice at a hop of a quarter frame.
constexpr double kDryGain = 1.5 * 1.41421356237309505 * 0.5;

inline float testSignal (int channel, long t)
{
    const double x = (double) t / kRate;
    // Far enough from DC, which every frame loses, even at the smallest frame.
    const double f = channel == 0 ? 1931.0 : 2711.0;
    return (float) (0.4 * std::sin (2.0 * M_PI * f * x) + 0.2 * std::sin (2.0 * M_PI * 2.37 * f * x + 0.5));
}

inline float bandsValue (int index)
{
    return (float) index / 9.0f;
}

struct Rig
{
    using Signal = float (*) (int channel, long t);

    std::unique_ptr<QuillaneStereo> fx;
    Signal signal = testSignal;
    int block; // the largest block, as prepared
    // Block sizes taken in turn, none above block; empty: every block has block samples.
    std::vector<int> sizes;
    bool offline;
    std::vector<float> in[2], out[2];
    long position = 0;

    Rig (int bandsIndex, int blockSize, bool renderOffline, int channels = 2)
        : fx (QuillaneStereo::create())
        , block (blockSize)
        , offline (renderOffline)
    {
        const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        fx->setBusesLayout ({ { set }, { set } });
        fx->setNonRealtime (offline);
        fx->setRateAndBufferSizeDetails (kRate, block);
        fx->setIndexedParameter (QuillaneStereo::pBands, bandsValue (bandsIndex));
        fx->setIndexedParameter (QuillaneStereo::pMix, 0.0f); // the dry path is exact
        fx->prepareToPlay (kRate, block);
    }

    long frameSize() const { return fx->getFrameSize(); }

    // Runs blocks; in real time each block waits until the worker has taken every
    // complete hop, so the outcome does not depend on scheduling.
    void run (int blocks)
    {
        juce::AudioBuffer<float> buffer (2, block);
        juce::MidiBuffer midi;
        const int channels = fx->getTotalNumInputChannels();
        for (int b = 0; b < blocks; ++b)
        {
            const int n = sizes.empty() ? block : sizes[(size_t) b % sizes.size()];
            buffer.setSize (channels, n, false, false, true);
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < n; ++i)
                {
                    const float v = signal (c, position + i);
                    buffer.setSample (c, i, v);
                    in[c].push_back (v);
                }
            fx->processBlock (buffer, midi);
            for (int c = 0; c < channels; ++c)
                for (int i = 0; i < n; ++i)
                    out[c].push_back (buffer.getSample (c, i));
            position += n;

            if (! offline)
                waitForWorker();
        }
    }

    // Far above what any load makes the worker take; only a hung worker reaches it.
    static constexpr int kWorkerTimeoutMs = 60000;

    void waitForWorker() const
    {
        if (! fx->waitForWorker (kWorkerTimeoutMs))
            ADD_FAILURE() << "the worker did not take its hops";
    }

    // Channel c's output without the blocks that were output silent for want of
    // processed samples: the stream the worker produced.
    std::vector<float> producedStream (int c) const
    {
        std::vector<float> kept;
        for (size_t b = 0; b + (size_t) block <= out[c].size(); b += (size_t) block)
        {
            bool silent = true;
            for (int i = 0; i < block && silent; ++i)
                silent = out[c][b + (size_t) i] == 0.0f;
            if (! silent)
                kept.insert (kept.end(), out[c].begin() + (long) b, out[c].begin() + (long) b + block);
        }
        return kept;
    }

    // The delay d (within maxDelay) that best matches out[t] = gain · in[t - d]
    // over the last `window` samples, and its largest error.
    long findDelay (int channel, long maxDelay, long window, double gain, double* error) const
    {
        const auto& x = in[channel];
        const auto& y = out[channel];
        const long n = (long) y.size();
        long best = -1;
        double bestError = 1e30;
        for (long d = 0; d <= maxDelay && d + window <= n; ++d)
        {
            double e = 0.0;
            for (long t = n - window; t < n && e < bestError; ++t)
                e = std::max (e, std::abs ((double) y[(size_t) t] - gain * (double) x[(size_t) (t - d)]));
            if (e < bestError)
            {
                bestError = e;
                best = d;
            }
        }
        if (error != nullptr)
            *error = bestError;
        return best;
    }
};
} // namespace QuillaneTest
} // namespace olv
