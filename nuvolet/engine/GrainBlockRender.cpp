// GrainManager::renderBlock: the slice worked out grain by grain.
//
// Sample by sample, every grain takes one envelope step, one read-offset step
// and one motion step, and now and then enters its release, which draws the
// other grain of its voice. Here each grain runs from one such draw to the next
// in one go: its envelope and motion through RepeatedAdd (the same float sums,
// without their chain of dependent additions), its read head in fixed point
// from a double anchored once per stretch, and its ring read, interpolation,
// envelope and gain in one pass of ReadGrainRun (vector loops: GrainRead.h),
// which takes a sustain's envelope of 1s without their being written. A
// stretch that wraps round the ring or reads what this slice records later
// goes sample by sample instead. The draws take random values, so they are made
// in the order the per-sample loop makes them: by sample, then by voice. The
// sample of a draw is stepped with Grain::processSample itself.

#include "nuvolet/engine/GrainManager.h"
#include "framework/RelaxedOrder.h"
#include "nuvolet/engine/GrainRead.h"
#include "nuvolet/engine/RepeatedAdd.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace olv
{
namespace
{
constexpr double kFixedOne = 4294967296.0; // 2^32: read positions in 32.32 fixed point

// std::llround without the library call: the fraction x - trunc(x) is exact,
// and halves round away from zero.
int64_t RoundToInteger (double x)
{
    int64_t i = static_cast<int64_t> (x);
    const double f = x - static_cast<double> (i);
    if (f >= 0.5)
        ++i;
    else if (f <= -0.5)
        --i;
    return i;
}

double ReadStep (const Grain& g)
{
    return g.forward ? double (g.frequency) : -(double (g.frequency) + 2.0);
}

// First sample index t >= from at which a grain in sustain enters its release:
// the clock value clock + t + 1 passes releaseTime.
uint64_t ReleaseSample (const Grain& g, uint64_t clock, uint32_t from)
{
    const uint64_t t = g.releaseTime >= clock ? g.releaseTime - clock : 0;
    return std::max<uint64_t> (t, from);
}

void MoveBy (float& v, float step, uint32_t steps)
{
    if (steps == 0)
        return;
    if (step == 0.0f)
    {
        v += step;
        return;
    }
    const float inf = std::numeric_limits<float>::infinity();
    RepeatedAdd (v, step, steps, nullptr, step > 0.0f ? inf : -inf);
}

void FinishRelease (Grain& g)
{
    g.envelope = 0.0f;
    if (g.stop.load (relaxed))
    {
        g.state = Grain::kIdle;
        g.stop.store (false, relaxed);
    }
    else
    {
        g.state = Grain::kFinished;
    }
}
} // namespace

void GrainManager::renderBlock (unsigned firstWritePosition, unsigned n, const float* const* previous)
{
    const uint32_t length = ringLength.load (relaxed);
    // Samples past the grain buffers only step the grains, as processSample does.
    const uint32_t room = sampleIndex < kBufferLength ? kBufferLength - sampleIndex : 0;
    const uint32_t inBuffer = std::min<uint32_t> (n, room);

    Block b;
    b.clock = sampleCounter.load (relaxed);
    b.first = firstWritePosition < length ? firstWritePosition : firstWritePosition % length;
    b.n = inBuffer;
    b.length = length;
    b.offset = sampleIndex;
    b.previous = previous;

    if (inBuffer > 0)
    {
        uint32_t next[kNumVoices];
        bool started[kNumVoices];
        for (int v = 0; v < kNumVoices; ++v)
        {
            // An idle voice sounds nothing in this slice: its buffers are not read.
            started[v] = ! voices[v].idle.load (std::memory_order_acquire);
            if (! started[v])
            {
                next[v] = inBuffer;
                continue;
            }
            next[v] = advanceVoice (v, 0, b);
        }

        // The draws in the order of the per-sample loop: earliest sample first,
        // the lower voice first within a sample.
        for (;;)
        {
            int v = -1;
            uint32_t t = inBuffer;
            for (int i = 0; i < kNumVoices; ++i)
                if (next[i] < t)
                {
                    t = next[i];
                    v = i;
                }
            if (v < 0)
                break;
            stepVoiceSample (v, t, b);
            next[v] = t + 1 < inBuffer ? advanceVoice (v, t + 1, b) : inBuffer;
        }

        // What a sounding grain skipped is silence.
        for (int k = 0; k < kNumGrainSlots; ++k)
            if (activeFlags[k] != 0)
                wrote (k, b.offset + inBuffer, b.offset + inBuffer);
        for (int v = 0; v < kNumVoices; ++v)
            if (started[v])
                publishVoice (v);
        sampleCounter.store (b.clock + inBuffer, relaxed);
        sampleIndex += inBuffer;
    }

    for (uint32_t t = inBuffer; t < n; ++t)
        processSample (firstWritePosition + t);
}

void GrainManager::coverUpTo (int k, uint32_t begin)
{
    if (written[k] < begin)
        std::fill (outputs[k] + written[k], outputs[k] + begin, 0.0f);
}

void GrainManager::publishVoice (int v)
{
    Voice& voice = voices[v];
    for (int i = 0; i < 2; ++i)
    {
        const Grain& g = voice.grains[i];
        const int k = 2 * v + i;
        sourcePoint& p = grainPoints[static_cast<size_t> (k)];
        p.x = g.x;
        p.y = g.y;
        p.amplitude = g.envelope * g.amplitude;
        p.mute = g.mute ? 1.0f : 0.0f;
        p.shape = drawnShape[k];
    }
    if (voice.grains[0].state == Grain::kIdle && voice.grains[1].state == Grain::kIdle)
        voice.idle.store (true, std::memory_order_release);
}

uint32_t GrainManager::nextSuccessorSample (const Grain& g, uint32_t from, const Block& b) const
{
    if (g.stop.load (relaxed))
        return b.n;
    uint64_t t = b.n;
    if (g.state == Grain::kStart || g.state == Grain::kAttack)
    {
        float e = g.state == Grain::kStart ? 0.0f : g.envelope;
        const uint32_t steps = RepeatedAdd (e, g.fadeIncrement, b.n - from, nullptr, 1.0f);
        if (e >= 1.0f)
            t = ReleaseSample (g, b.clock, from + steps - 1);
    }
    else if (g.state == Grain::kSustain)
    {
        t = ReleaseSample (g, b.clock, from);
    }
    return static_cast<uint32_t> (std::min<uint64_t> (t, b.n));
}

uint32_t GrainManager::advanceVoice (int v, uint32_t from, const Block& b)
{
    Voice& voice = voices[v];
    const uint32_t to =
        std::min (nextSuccessorSample (voice.grains[0], from, b), nextSuccessorSample (voice.grains[1], from, b));
    runGrain (voice.grains[0], 2 * v, from, to, b);
    runGrain (voice.grains[1], 2 * v + 1, from, to, b);
    return to;
}

void GrainManager::runGrain (Grain& g, int k, uint32_t from, uint32_t to, const Block& b)
{
    if (from >= to)
        return;
    float* out = outputs[k] + b.offset;
    const double phase0 = g.phase;
    uint32_t t = from;
    uint32_t steadyBegin = from;
    uint32_t steadyEnd = from;
    bool finishedHere = false;
    while (t < to)
    {
        if (g.state == Grain::kIdle || g.state == Grain::kFinished)
        {
            if (g.state == Grain::kFinished && g.stop.load (relaxed))
            {
                g.state = Grain::kIdle;
                g.stop.store (false, relaxed);
            }
            break;
        }
        if (g.state == Grain::kStart || g.state == Grain::kAttack)
        {
            float e = g.state == Grain::kStart ? 0.0f : g.envelope;
            const uint32_t steps = RepeatedAdd (e, g.fadeIncrement, to - t, out + t, 1.0f);
            t += steps;
            g.state = Grain::kAttack;
            g.envelope = e;
            if (e >= 1.0f)
            {
                g.envelope = 1.0f;
                g.state = Grain::kSustain;
                out[t - 1] = 1.0f;
                // The step that fills the envelope also tests for the release.
                if (ReleaseSample (g, b.clock, t - 1) == t - 1)
                {
                    g.state = Grain::kRelease;
                    g.envelope = 1.0f - g.fadeIncrement;
                    out[t - 1] = g.envelope;
                    if (g.envelope <= 0.0f)
                    {
                        FinishRelease (g);
                        finishedHere = true;
                    }
                }
            }
        }
        else if (g.state == Grain::kSustain)
        {
            const uint32_t end = static_cast<uint32_t> (std::min<uint64_t> (ReleaseSample (g, b.clock, t), to));
            // The 1s are left to the read, which knows them without a fill.
            steadyBegin = t;
            steadyEnd = end;
            t = end;
            if (t < to)
            {
                g.state = Grain::kRelease;
                g.envelope = 1.0f - g.fadeIncrement;
                out[t++] = g.envelope;
                if (g.envelope <= 0.0f)
                {
                    FinishRelease (g);
                    finishedHere = true;
                }
            }
        }
        else // release
        {
            float e = g.envelope;
            const uint32_t steps = RepeatedAdd (e, -g.fadeIncrement, to - t, out + t, 0.0f);
            t += steps;
            g.envelope = e;
            if (e <= 0.0f)
            {
                FinishRelease (g);
                finishedHere = true;
            }
        }
        if (finishedHere)
            break;
    }

    // Steps taken in a running state: the stretch [from, t). The grain sounds on
    // all of them but the one that ended its release.
    const uint32_t running = t - from;
    const uint32_t soundEnd = finishedHere ? t - 1 : t;
    const double step = ReadStep (g);
    if (soundEnd > from && ! g.mute)
    {
        renderRange (g, out, from, soundEnd, phase0 + step, b, steadyBegin, std::min (steadyEnd, soundEnd));
        wrote (k, b.offset + from, b.offset + soundEnd);
        activeFlags[k] = 1;
    }

    if (running > 0)
    {
        g.phase = phase0 + double (running) * step;
        MoveBy (g.x, g.xIncrement, running);
        MoveBy (g.y, g.yIncrement, running);
    }
}

void GrainManager::stepVoiceSample (int v, uint32_t t, const Block& b)
{
    Voice& voice = voices[v];
    Grain& g0 = voice.grains[0];
    Grain& g1 = voice.grains[1];
    const int k0 = 2 * v;
    const int k1 = k0 + 1;
    const uint64_t now = b.clock + t + 1;
    // A grain drawn here starts at this sample's clock value.
    sampleCounter.store (now, relaxed);

    if (g0.processSample (now))
    {
        drawGrain (g1, k1, true);
        g0.incrementCorrection (g1.fadeIncrement);
    }
    if (g1.processSample (now))
    {
        drawGrain (g0, k0, true);
        g1.incrementCorrection (g0.fadeIncrement);
    }

    const bool voiceEnds = g0.state == Grain::kIdle && g1.state == Grain::kIdle;
    const Grain* grains[2] = { &g0, &g1 };
    const int slots[2] = { k0, k1 };
    for (int i = 0; i < 2; ++i)
    {
        const Grain& g = *grains[i];
        float* out = outputs[slots[i]] + b.offset;
        if (! voiceEnds && g.state < Grain::kFinished && ! g.mute)
        {
            out[t] = g.envelope;
            renderRange (g, out, t, t + 1, g.phase, b, t, t);
            wrote (slots[i], b.offset + t, b.offset + t + 1);
            activeFlags[slots[i]] = 1;
        }
    }
}

void GrainManager::renderRange (const Grain& g, float* out, uint32_t t0, uint32_t t1, double phaseAtT0, const Block& b,
                                uint32_t steadyBegin, uint32_t steadyEnd) const
{
    const float* ring = inputs[g.input];
    if (ring == nullptr)
    {
        std::fill (out + t0, out + t1, 0.0f);
        return;
    }
    const float amplitude = g.amplitude;
    const int64_t len = b.length;
    const double step = ReadStep (g);
    const double delay = static_cast<double> (static_cast<int64_t> (g.delay));

    // The read head in 32.32 fixed point from its exact start: over one slice
    // the rounded rate drifts by less than 1e-6 samples.
    const double start = static_cast<double> (len + b.first + t0) + phaseAtT0 - delay;
    const int64_t rate = RoundToInteger ((1.0 + step) * kFixedOne);
    const int64_t u0 = RoundToInteger (start * kFixedOne);
    const int64_t last = u0 + static_cast<int64_t> (t1 - 1 - t0) * rate;
    const int64_t lowest = (std::min (u0, last) >> 32);
    const int64_t highest = (std::max (u0, last) >> 32) + 1;

    // The distance behind the write head, delay - phase, at both ends. Within
    // [0, length - n - 1] every index read was recorded before its sample, or
    // is untouched by this slice.
    const double distance0 = delay - phaseAtT0;
    const double distance1 = distance0 - step * static_cast<double> (t1 - 1 - t0);
    const float* previous = b.previous != nullptr ? b.previous[g.input] : nullptr;
    const double far = static_cast<double> (len) - static_cast<double> (b.n) - 1.0;
    const bool ahead =
        previous != nullptr && (std::min (distance0, distance1) < 0.0 || std::max (distance0, distance1) > far);

    // A multiple of the length at or below the lowest index; mostly one of the
    // first two, without a division.
    int64_t base = 0;
    if (lowest >= len && lowest < 2 * len)
        base = len;
    else if (lowest < 0 || lowest >= 2 * len)
    {
        base = lowest % len;
        if (base < 0)
            base += len;
        base = lowest - base;
    }
    constexpr float kFraction = 1.0f / 16777216.0f; // 2^-24

    if (! ahead && highest - base < len)
    {
        GrainReadRun run;
        run.ring = ring - base;
        run.out = out + t0;
        run.head = u0;
        run.rate = rate;
        run.count = t1 - t0;
        run.steadyBegin = steadyBegin > t0 ? steadyBegin - t0 : 0;
        run.steadyEnd = steadyEnd > t0 ? steadyEnd - t0 : 0;
        run.amplitude = amplitude;
        ReadGrainRun (run);
        return;
    }
    if (steadyEnd > steadyBegin)
        std::fill (out + steadyBegin, out + steadyEnd, 1.0f);

    // Wrapping round the ring, or reading indices this slice writes later on.
    auto fetch = [&] (int64_t i, uint32_t t)
    {
        if (previous != nullptr)
        {
            int64_t o = i - static_cast<int64_t> (b.first);
            if (o < 0)
                o += len;
            if (o < static_cast<int64_t> (b.n) && o > static_cast<int64_t> (t))
                return previous[o];
        }
        return ring[i];
    };
    int64_t u = u0;
    for (uint32_t t = t0; t < t1; ++t, u += rate)
    {
        int64_t i0 = (u >> 32) % len;
        if (i0 < 0)
            i0 += len;
        const int64_t i1 = i0 + 1 == len ? 0 : i0 + 1;
        const float f = static_cast<float> (static_cast<int32_t> ((u & 0xFFFFFFFF) >> 8)) * kFraction;
        const float a = fetch (i0, t);
        const float c = fetch (i1, t);
        out[t] = (a + f * (c - a)) * (out[t] * amplitude);
    }
}
} // namespace olv
