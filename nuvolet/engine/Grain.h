#pragma once

#include <atomic>
#include <cstdint>

namespace olv
{
// One grain: a stretch of the recorded input played back with a linear
// attack-sustain-release envelope, a rate offset, a direction, a random gain and
// a straight-line motion across the listening square. It holds no audio and no
// pointers; the grain manager draws its values, steps it once per sample and
// reads the recording for it.
//
// Times and lengths are in samples of the grain clock.
//
// Threads: the grain manager decides who touches a grain. `stop` is the only
// field another thread may write while the grain runs, hence the atomic.
class Grain
{
public:
    enum State : uint32_t
    {
        kStart = 0,
        kAttack = 1,
        kSustain = 2,
        kRelease = 3,
        kFinished = 4,
        kIdle = 5
    };

    Grain() = default;
    Grain (const Grain&) = delete;
    Grain& operator= (const Grain&) = delete;

    void setDuration (double samples);
    void setFade (uint64_t n);
    void setProportionalFade (float p);
    void setFrequence (float f) { frequency = f; }
    void setXYPosition (float newX, float newY)
    {
        x = newX;
        y = newY;
    }
    void getXYPosition (float* outX, float* outY) const;
    void setXYIncrement (float dx, float dy)
    {
        xIncrement = dx;
        yIncrement = dy;
    }
    void setRandomPosition (float r);
    void randomizePosition();
    void start (uint64_t now);
    void incrementCorrection (float inc);

    // One step at grain-clock value now; true on the step in which a grain
    // without a stop request enters its release (its successor must start).
    bool processSample (uint64_t now);

    // Fade length and its per-sample step for a fade of n samples.
    static float fadeIncrementFor (uint64_t n) { return n < 2 ? 1.0f : 1.0f / static_cast<float> (n); }
    // Release begins after now + duration - fade; a fade longer than the grain
    // (only reachable through setFade) releases at once instead of wrapping.
    static uint64_t releaseTimeFor (uint64_t now, uint64_t duration, uint64_t fade)
    {
        return now + (duration > fade ? duration - fade : 0);
    }

    float x = 0.5f;
    float y = 0.5f;
    float xIncrement = 0.0f;
    float yIncrement = 0.0f;
    float positionSpread = 0.2f; // twice the clipped random-position amount, 0 to 2
    uint64_t duration = 44100;
    uint64_t releaseTime = 0;
    uint64_t fade = 4410; // attack length, equal to the release length
    uint32_t state = kIdle;
    bool mute = false; // runs its envelope but sounds nothing
    std::atomic<bool> stop { false }; // idle after the release, no successor
    float envelope = 0.0f;
    float amplitude = 1.0f;
    float fadeIncrement = 1.0f / 4410.0f;
    bool forward = true;
    float frequency = 0.0f; // rate - 1
    // Read offset since the start. Double: long grains reach magnitudes near
    // 10^6, where a float step would lose the pitch.
    double phase = 0.0;
    uint32_t input = 0;
    uint64_t delay = 0; // samples behind the write position at the start
};

// Inline: the grain manager calls it for 100 grains on every sample.
inline bool Grain::processSample (uint64_t now)
{
    if (state == kFinished)
    {
        if (stop.load (std::memory_order_relaxed))
        {
            state = kIdle;
            stop.store (false, std::memory_order_relaxed);
        }
        return false;
    }
    if (state == kIdle)
        return false;

    if (forward)
        phase += frequency;
    else
        phase -= static_cast<double> (frequency) + 2.0;

    bool full = false;
    if (state == kStart)
    {
        // The first step already rises once.
        envelope = fadeIncrement;
        state = kAttack;
        full = envelope >= 1.0f;
    }
    else if (state == kAttack)
    {
        envelope += fadeIncrement;
        full = envelope >= 1.0f;
    }
    if (full)
    {
        envelope = 1.0f;
        state = kSustain;
    }

    bool startSuccessor = false;
    if (state == kSustain && releaseTime < now)
    {
        state = kRelease;
        startSuccessor = ! stop.load (std::memory_order_relaxed);
    }
    if (state == kRelease)
    {
        envelope -= fadeIncrement;
        if (envelope <= 0.0f)
        {
            envelope = 0.0f;
            if (stop.load (std::memory_order_relaxed))
            {
                state = kIdle;
                stop.store (false, std::memory_order_relaxed);
            }
            else
            {
                state = kFinished;
            }
        }
    }

    x += xIncrement;
    y += yIncrement;
    return startSuccessor;
}
} // namespace olv
