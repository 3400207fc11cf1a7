#include "nuvolet/engine/GrainManager.h"
#include "framework/RelaxedOrder.h"

#include "framework/NumericHelpers.h"
#include "framework/RandomGenerator.h"
#include "framework/StopThreadWithoutKilling.h"
#include "nuvolet/engine/NuvoletConverters.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace olv
{
namespace
{
constexpr int64_t kPrefetchDistance = 64; // samples: four cache lines

// Normalised parameters go through this at the draw, so a stray value from
// outside can never make a length negative or an index run wild.
float Unit (const std::atomic<float>& v)
{
    return Clip (0.0f, 1.0f, v.load (relaxed));
}

double Seconds (double s)
{
    return std::isfinite (s) ? std::clamp (s, 0.0, GrainManager::kMaxSeconds) : 0.0;
}

void StoreUnit (std::atomic<float>& field, float v)
{
    if (std::isfinite (v))
        field.store (Clip (0.0f, 1.0f, v), relaxed);
}

uint64_t ToSamples (double samples)
{
    return samples > 0.0 ? static_cast<uint64_t> (samples) : 0;
}
} // namespace

GrainManager::GrainManager (bool startManagerThread)
    : juce::Thread ("grainManagerThread")
    , grainPoints (kNumGrainSlots, sourcePoint {})
    , activeFlags (spareFlags)
{
    for (float*& out : outputs)
        out = spareOutput;
    if (startManagerThread)
        startThread();
}

GrainManager::~GrainManager()
{
    stopThreadWithoutKilling (*this);
}

void GrainManager::setNumGrains (unsigned n)
{
    numGrains.store (std::min<unsigned> (n, kNumVoices), relaxed);
}

void GrainManager::setProportionalFade (float p)
{
    StoreUnit (proportionalFade, p);
}
void GrainManager::setRandomPosition (float r)
{
    StoreUnit (randomPosition, r);
}
void GrainManager::setDelayRandom (float amount)
{
    StoreUnit (delayRandom, amount);
}
void GrainManager::setDurationRandom (float amount)
{
    StoreUnit (durationRandom, amount);
}
void GrainManager::setDensity (float probability)
{
    StoreUnit (density, probability);
}
void GrainManager::setPitch (float v)
{
    StoreUnit (pitch, v);
}
void GrainManager::setPitchRandom (float amount)
{
    StoreUnit (pitchRandom, amount);
}
void GrainManager::setRandomPitchMode (float v)
{
    StoreUnit (randomPitchMode, v);
}
void GrainManager::setGainRandom (float amount)
{
    StoreUnit (gainRandom, amount);
}
void GrainManager::setBackward (float probability)
{
    StoreUnit (backward, probability);
}
void GrainManager::setMotion (float amount)
{
    StoreUnit (motion, amount);
}

void GrainManager::setDuration (double seconds)
{
    if (std::isfinite (seconds))
        duration.store (Seconds (seconds), relaxed);
}

void GrainManager::setDelay (float seconds)
{
    if (std::isfinite (seconds))
        delay.store (static_cast<float> (Seconds (seconds)), relaxed);
}

void GrainManager::setSampleRate (float rate)
{
    if (std::isfinite (rate) && rate > 0.0f)
        sampleRate.store (std::min (rate, kMaxSampleRate), relaxed);
}

void GrainManager::setRingLength (uint32_t samples)
{
    ringLength.store (std::max<uint32_t> (samples, 1), relaxed);
}

void GrainManager::setNumInputs (unsigned n)
{
    numInputs.store (std::clamp<unsigned> (n, 1, kMaxInputs), relaxed);
}

void GrainManager::setOutputBuffers (float** buffers)
{
    for (int k = 0; k < kNumGrainSlots; ++k)
        outputs[k] = (buffers != nullptr && buffers[k] != nullptr) ? buffers[k] : spareOutput;
}

void GrainManager::setInputBuffers (float** rings, int count)
{
    for (int k = 0; k < kMaxInputs; ++k)
        inputs[k] = (rings != nullptr && k < count) ? rings[k] : nullptr;
}

void GrainManager::setActiveFlags (uint8_t* flags)
{
    activeFlags = flags != nullptr ? flags : spareFlags;
}

void GrainManager::processBlock (unsigned /*numSamples*/, float x, float y)
{
    centreX.store (Clip (0.0f, 1.0f, x), relaxed);
    centreY.store (Clip (0.0f, 1.0f, y), relaxed);
    sampleIndex = 0;
    std::memset (activeFlags, 0, kNumGrainSlots);
    std::fill_n (written, kNumGrainSlots, 0u);

    // The audio thread is the only writer of grainPoints, so it copies them
    // here for the readers on other threads.
    for (int k = 0; k < kNumGrainSlots; ++k)
    {
        const sourcePoint& p = grainPoints[static_cast<size_t> (k)];
        SharedPoint& s = shared[k];
        s.x.store (p.x, relaxed);
        s.y.store (p.y, relaxed);
        s.amplitude.store (p.amplitude, relaxed);
        s.mute.store (p.mute, relaxed);
        s.shape.store (p.shape, relaxed);
    }
}

float GrainManager::renderGrain (const Grain& g, unsigned writePosition, uint32_t length) const
{
    const float* ring = inputs[g.input];
    if (ring == nullptr)
        return 0.0f;

    // Double: the sum lies near 2 million, where a float would quantise the
    // interpolation fraction to an eighth of a sample. (Lengths and delays are
    // below 2^32 samples: signed conversions are exact and cheaper.)
    const int64_t len = length;
    const double pos =
        static_cast<double> (len + writePosition) + g.phase - static_cast<double> (static_cast<int64_t> (g.delay));
    // Floor, not truncation: a backward grain can read below 0, and the
    // fraction must stay in [0, 1) there too.
    int64_t i = static_cast<int64_t> (pos);
    if (pos < static_cast<double> (i))
        --i;
    const double frac = pos - static_cast<double> (i);
    int64_t i0 = i;
    if (i0 >= len)
    {
        i0 -= len;
        if (i0 >= len)
            i0 %= len;
    }
    else if (i0 < 0)
    {
        i0 %= len;
        if (i0 < 0)
            i0 += len;
    }
    int64_t i1 = i0 + 1;
    if (i1 == len)
        i1 = 0;

    // A hundred read heads are more streams than the hardware prefetcher
    // follows; fetch a few cache lines ahead in the direction of reading.
    int64_t ahead = g.forward ? i0 + kPrefetchDistance : i0 - kPrefetchDistance;
    if (ahead >= len)
        ahead -= len;
    else if (ahead < 0)
        ahead += len;
    if (ahead >= 0 && ahead < len)
        __builtin_prefetch (ring + ahead);

    const double value = frac * ring[i1] + (1.0 - frac) * ring[i0];
    return static_cast<float> (value * static_cast<double> (g.envelope * g.amplitude));
}

void GrainManager::processSample (unsigned writePosition)
{
    const uint64_t now = sampleCounter.load (relaxed) + 1;
    sampleCounter.store (now, relaxed);
    const uint32_t length = ringLength.load (relaxed);
    const unsigned position = writePosition < length ? writePosition : writePosition % length;
    const uint32_t index = sampleIndex;
    const bool inBuffer = index < kBufferLength;

    for (int v = 0; v < kNumVoices; ++v)
    {
        Voice& voice = voices[v];
        const int k0 = 2 * v;
        const int k1 = k0 + 1;
        if (voice.idle.load (std::memory_order_acquire))
        {
            if (inBuffer)
            {
                wrote (k0, index, index + 1);
                wrote (k1, index, index + 1);
                outputs[k0][index] = 0.0f;
                outputs[k1][index] = 0.0f;
            }
            continue;
        }

        Grain& g0 = voice.grains[0];
        Grain& g1 = voice.grains[1];
        sourcePoint& p0 = grainPoints[static_cast<size_t> (k0)];
        sourcePoint& p1 = grainPoints[static_cast<size_t> (k1)];

        // A grain 0 drawn by the manager thread was not published there.
        if (g0.state == Grain::kStart)
        {
            p0.mute = g0.mute ? 1.0f : 0.0f;
            p0.shape = drawnShape[k0];
        }

        if (g0.processSample (now))
        {
            drawGrain (g1, k1, true);
            // The old grain fades out at least as fast as the new one fades in.
            g0.incrementCorrection (g1.fadeIncrement);
        }
        p0.amplitude = g0.envelope * g0.amplitude;
        p0.mute = g0.mute ? 1.0f : 0.0f;
        p0.x = g0.x;
        p0.y = g0.y;

        if (g1.processSample (now))
        {
            drawGrain (g0, k0, true);
            p0.amplitude = g0.envelope * g0.amplitude;
            p0.mute = g0.mute ? 1.0f : 0.0f;
            g1.incrementCorrection (g0.fadeIncrement);
        }
        p1.amplitude = g1.envelope * g1.amplitude;
        p1.mute = g1.mute ? 1.0f : 0.0f;
        p1.x = g1.x;
        p1.y = g1.y;

        float out0 = 0.0f;
        float out1 = 0.0f;
        if (g0.state == Grain::kIdle && g1.state == Grain::kIdle)
        {
            voice.idle.store (true, std::memory_order_release);
        }
        else
        {
            if (g0.state < Grain::kFinished && ! g0.mute)
            {
                out0 = renderGrain (g0, position, length);
                activeFlags[k0] = 1;
            }
            if (g1.state < Grain::kFinished && ! g1.mute)
            {
                out1 = renderGrain (g1, position, length);
                activeFlags[k1] = 1;
            }
        }
        if (inBuffer)
        {
            wrote (k0, index, index + 1);
            wrote (k1, index, index + 1);
            outputs[k0][index] = out0;
            outputs[k1][index] = out1;
        }
    }
    if (inBuffer)
        ++sampleIndex;
}

void GrainManager::initGrain (Grain* g, int k)
{
    if (g == nullptr || k < 0 || k >= kNumGrainSlots)
        return;
    drawGrain (*g, k, true);
}

void GrainManager::drawGrain (Grain& g, int k, bool publish)
{
    const double rate = sampleRate.load (relaxed);
    const double ring = ringLength.load (relaxed);
    const float fadeShare = Unit (proportionalFade);

    // 1. Delay, kept inside the ring whatever the sample rate.
    const double d = Seconds (delay.load (relaxed)) * (1.0 - Rand() * Unit (delayRandom));
    double startDistance = std::min (std::floor (rate * d), ring - 1.0);

    // 2. Transposition: 1/24 of the normalised range per semitone.
    float dev = RandC() * Unit (pitchRandom);
    if (Unit (randomPitchMode) > 0.5f)
        dev = std::trunc (dev * 24.0f) / 24.0f;
    // The random part may carry p past 0 and 1: a rate from 1/4 to 4.
    const float p = dev + Unit (pitch);
    float frequency = 0.0f;
    NuvoletUnits::FloatToSFreq (p, &frequency);

    // 3. Duration, never negative.
    double dur = std::max (0.0, Seconds (duration.load (relaxed)) * (1.0 - Rand() * Unit (durationRandom)));

    // 4. Keep the read head inside the recording, as for forward reading: a
    // rate above 1 closes in on the write position, below 1 falls behind.
    if (frequency > 0.0f)
    {
        const double closing = static_cast<double> (frequency) * rate;
        dur = std::min (dur, (ring - 1.0) / closing);
        const double need = closing * dur;
        if (need > startDistance)
            startDistance = std::floor (need);
    }
    else if (frequency < 0.0f)
    {
        dur = std::min (dur, (ring - startDistance) / (-static_cast<double> (frequency) * rate));
    }

    // 5.
    g.envelope = 0.0f;
    g.x = centreX.load (relaxed);
    g.y = centreY.load (relaxed);
    g.delay = ToSamples (startDistance);

    // 6. Length and envelope.
    const double durSamples = rate * dur;
    g.duration = ToSamples (durSamples);
    const float fadeProduct = static_cast<float> (g.duration) * fadeShare;
    g.fade = ToSamples (static_cast<double> (fadeProduct) * 0.5);
    g.fadeIncrement = Grain::fadeIncrementFor (g.fade);

    // 7. Random position around the centre.
    g.positionSpread = 2.0f * Unit (randomPosition);
    const float dx = RandC() * g.positionSpread;
    g.x = Clip (0.0f, 1.0f, g.x + dx * RandC());
    const float dy = RandC() * g.positionSpread;
    g.y = Clip (0.0f, 1.0f, g.y + dy * RandC());

    // 8. Straight-line motion to a random end point, spread over the grain. A
    // grain shorter than one sample must not get a huge step.
    const double m = 2.5 * Unit (motion);
    const double ex = RandC();
    const float endX = Clip (0.0f, 1.0f, static_cast<float> (g.x + m * ex * RandC()));
    const double ey = RandC();
    const float endY = Clip (0.0f, 1.0f, static_cast<float> (g.y + m * ey * RandC()));
    const double steps = std::max (1.0, durSamples);
    g.xIncrement = static_cast<float> ((endX - g.x) / steps);
    g.yIncrement = static_cast<float> ((endY - g.y) / steps);

    // 9.
    g.phase = 0.0;

    // 10. Gain, uniform in dB from 0 down to -40 dB at full amount.
    g.amplitude = std::pow (10.0f, -2.0f * Rand() * Unit (gainRandom));

    // 11, 12.
    g.forward = Rand() > Unit (backward);
    g.frequency = frequency;

    // 13. Density thinning: a muted grain still runs and chains.
    g.mute = Rand() > Unit (density);

    // 14. Input: the nearest of the rings, the outer two half as likely.
    const uint32_t inputs = std::clamp<uint32_t> (numInputs.load (relaxed), 1, kMaxInputs);
    const auto input = static_cast<uint32_t> (Rand() * static_cast<float> (inputs - 1) + 0.5f);
    g.input = std::min (input, inputs - 1);
    inputIndex[k].store (g.input, relaxed);

    // 15.
    drawnShape[k] = fadeShare;
    if (publish)
    {
        sourcePoint& point = grainPoints[static_cast<size_t> (k)];
        point.x = g.x;
        point.y = g.y;
        point.mute = g.mute ? 1.0f : 0.0f;
        point.shape = fadeShare;
    }

    // 16. Start; a stop request the grain carries stays in force.
    g.releaseTime = Grain::releaseTimeFor (sampleCounter.load (relaxed), g.duration, g.fade);
    g.state = Grain::kStart;
}

bool GrainManager::isRunning (const Voice& v) const
{
    return ! v.idle.load (std::memory_order_acquire) && ! v.grains[0].stop.load (relaxed) &&
        ! v.grains[1].stop.load (relaxed);
}

void GrainManager::addGrain()
{
    for (int v = 0; v < kNumVoices; ++v)
    {
        Voice& voice = voices[v];
        if (! voice.idle.load (std::memory_order_acquire))
            continue;
        // The audio thread leaves an idle voice alone, so its grains are ours
        // until idle is cleared. Stop flags left over from its last stop go.
        voice.grains[0].stop.store (false, relaxed);
        voice.grains[1].stop.store (false, relaxed);
        drawGrain (voice.grains[0], 2 * v, false);
        voice.idle.store (false, std::memory_order_release);
        return;
    }
}

void GrainManager::delGrain()
{
    for (Voice& voice : voices)
    {
        if (isRunning (voice))
        {
            voice.grains[0].stop.store (true, relaxed);
            voice.grains[1].stop.store (true, relaxed);
            return;
        }
    }
}

unsigned GrainManager::getNumActiveGrains() const
{
    unsigned count = 0;
    for (const Voice& voice : voices)
        if (isRunning (voice))
            ++count;
    return count;
}

void GrainManager::checkVoices()
{
    const unsigned count = getNumActiveGrains();
    numActive.store (count, relaxed);
    const unsigned wanted = numGrains.load (relaxed);
    for (unsigned i = count; i > wanted; --i)
        delGrain();
    for (unsigned i = count; i < wanted; ++i)
        addGrain();
}

unsigned GrainManager::getInputIndex (int k) const
{
    if (k < 0 || k >= kNumGrainSlots)
        return 0;
    return inputIndex[k].load (relaxed);
}

unsigned GrainManager::getParam (float* xs, float* ys, float* amps) const
{
    if (xs == nullptr || ys == nullptr || amps == nullptr)
        return 0;
    unsigned n = 0;
    for (int v = 0; v < kNumVoices; ++v)
    {
        if (voices[v].idle.load (relaxed))
            continue;
        for (int k = 2 * v; k < 2 * v + 2; ++k)
        {
            xs[n] = shared[k].x.load (relaxed);
            ys[n] = shared[k].y.load (relaxed);
            amps[n] = shared[k].amplitude.load (relaxed);
            ++n;
        }
    }
    return n;
}

sourcePoint GrainManager::getGrainPoint (int k) const
{
    sourcePoint p {};
    if (k < 0 || k >= kNumGrainSlots)
        return p;
    const SharedPoint& s = shared[k];
    p.x = s.x.load (relaxed);
    p.y = s.y.load (relaxed);
    p.amplitude = s.amplitude.load (relaxed);
    p.mute = s.mute.load (relaxed);
    p.shape = s.shape.load (relaxed);
    return p;
}

void GrainManager::copyGrainPoints (sourcePoint* dest) const
{
    if (dest == nullptr)
        return;
    for (int k = 0; k < kNumGrainSlots; ++k)
        dest[k] = getGrainPoint (k);
}

void GrainManager::run()
{
    while (! threadShouldExit())
    {
        checkVoices();
        wait (kCheckIntervalMs);
    }
}
} // namespace olv
