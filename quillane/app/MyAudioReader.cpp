#include "quillane/app/MyAudioReader.h"
#include "quillane/app/SincTapSum.h"
#include "quillane/app/SoundFileFormat.h"
#include "framework/RegularFile.h"
#include "framework/RelaxedOrder.h"
#include "framework/StopThreadWithoutKilling.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <thread>

namespace olv
{
namespace
{
// The reader thread produces while more than this many ring frames are free.
constexpr unsigned kFillThreshold = 8192;
// A reversal passes through a standstill on this side of zero.
constexpr double kBackwardStandstill = -1e-11;
// The lowest device rate the read block is sized for, at speed 2.
constexpr double kLowestDeviceRate = 8000.0;
constexpr double kMaxSpeed = 2.0;

double stretchFor (double absRate, int halfWidth)
{
    return absRate > 1.0 ? absRate * (1.0 + 3.2 / (halfWidth + 1)) : 1.0;
}
} // namespace

std::unique_ptr<MyAudioReader> MyAudioReader::create (const juce::File& f, bool acceptsMultichannel, int quality)
{
    auto r = std::make_unique<MyAudioReader> (f, acceptsMultichannel, quality);
    if (! r->isOpen())
        return nullptr;
    return r;
}

void MyAudioReader::registerFormats (juce::AudioFormatManager& manager)
{
    // Decoded by libsndfile, which is made for damaged files, rather than JUCE's readers.
    SoundFileFormat::registerAll (manager);
}

MyAudioReader::MyAudioReader (const juce::File& f, bool acceptsMultichannel, int quality)
    : juce::Thread ("theThread")
    , file (f)
{
    registerFormats (formats);
    openFile (acceptsMultichannel);
    buildSincTable (quality);
    sizeReadBlock();

    ring.SetNumChannels ((unsigned) ringChannels);
    out.setSize (ringChannels, kBlockFrames);
    readerTimes.assign ((size_t) kBlockFrames, 0.0f);
    readerPointers.assign ((size_t) ringChannels + 1, nullptr);
    tapFroms.assign ((size_t) kBlockFrames, 0);
    tapCoefficients.assign ((size_t) kBlockFrames, nullptr);
    prepareAudioSide (kBlockFrames);

    loop.store ({ 0, playFrames });
    if (isOpen())
        startThread();
}

MyAudioReader::~MyAudioReader()
{
    stopThreadWithoutKilling (*this);
}

void MyAudioReader::openFile (bool acceptsMultichannel)
{
    if (IsRegularFile (file))
        formatReader.reset (formats.createReaderFor (file));
    if (formatReader == nullptr || formatReader->sampleRate <= 0.0 || formatReader->numChannels < 1)
    {
        formatReader.reset();
        return;
    }
    fileRate = formatReader->sampleRate;
    lengthFrames = juce::jmax ((int64_t) 0, (int64_t) formatReader->lengthInSamples);
    // A short sound loops with the silence after it: the seam lies in that
    // silence, so it needs no fades, which would take the sound's own start.
    playFrames = juce::jmax (lengthFrames, kMinimumFrames);
    seamFades = lengthFrames >= kMinimumFrames;
    lengthSeconds = (double) lengthFrames / fileRate;
    fileChannels = (int) formatReader->numChannels;
    numChannels = juce::jmax (2, fileChannels);
    ringChannels = acceptsMultichannel ? juce::jmin (numChannels, 64) : 2;
}

void MyAudioReader::buildSincTable (int quality)
{
    const int c = numChannels;
    halfWidth = c <= 8 ? 127 : c <= 16 ? 63 : c <= 32 ? 31 : 15;
    if (quality == 0 && c >= 3)
        halfWidth = (halfWidth + 1) / 2 - 1;

    // 512 entries per zero crossing, halfWidth + 1 crossings on each side, under a
    // four-term Blackman-Harris window; one entry more for the linear interpolation.
    const int n = (halfWidth + 1) * 1024;
    const int half = n / 2;
    sincTable.assign ((size_t) n + 2, 0.0f);
    for (int i = 0; i < n; ++i)
    {
        if (i == half)
        {
            sincTable[(size_t) i] = 1.0f;
            continue;
        }
        const double x = i - half;
        const double b = juce::MathConstants<double>::pi * x / half;
        const double a = (halfWidth + 1) * b;
        const double window =
            0.35875 + 0.48829 * std::cos (b) + 0.14128 * std::cos (2 * b) + 0.01168 * std::cos (3 * b);
        sincTable[(size_t) i] = (float) (std::sin (a) / a * window);
    }
}

void MyAudioReader::sizeReadBlock()
{
    // The widest span the reader meets: speed 2 at the file's rate over the lowest device rate.
    const double sMax = kMaxSpeed * juce::jmax (1.0, fileRate / kLowestDeviceRate);
    const int wing = (int) (halfWidth * stretchFor (sMax, halfWidth));
    const int frames = (int) (kBlockFrames * sMax) + 2 * wing + 516;
    readBlock.setSize (ringChannels, frames);
    coefficients.assign ((size_t) (2 * wing + 4), 0.0f);
    maxRate = sMax;
}

//==============================================================================
void MyAudioReader::setLoop (double beginSeconds, double endSeconds)
{
    int64_t b = juce::jlimit ((int64_t) 0, playFrames, (int64_t) (beginSeconds * fileRate));
    int64_t e = juce::jlimit ((int64_t) 0, playFrames, (int64_t) (endSeconds * fileRate));
    // A loop keeps room for its two fades: the end moves, or the begin when the
    // end is at the file's end.
    if (e - b < kMinimumFrames)
    {
        e = b + kMinimumFrames;
        if (e > playFrames)
        {
            e = playFrames;
            b = playFrames - kMinimumFrames;
        }
    }
    loop.store ({ b, e });
    if (getState() == stopped)
        requestInitBuffer (false, 0);
}

void MyAudioReader::setLoop (bool on)
{
    loopOn.store (on, relaxed);
    if (isStoppedOrPaused())
        requestInitBuffer (false, refillPosition.load (relaxed));
}

void MyAudioReader::requestInitBuffer (bool wait, int64_t position)
{
    refillPosition.store (position, relaxed);
    refillRequests.fetch_add (1);
    wake();
    if (wait && ! isOffline())
        waitFor (&MyAudioReader::refillDone);
}

bool MyAudioReader::refillDone() const
{
    return refillsDone.load() == refillRequests.load();
}

void MyAudioReader::stopPlay (bool wait)
{
    post (stopRequest, wait);
}

void MyAudioReader::pausePlay (bool wait)
{
    post (pauseRequest, wait);
}

void MyAudioReader::startPlay (bool wait)
{
    post (playRequest, wait);
}

void MyAudioReader::post (int newRequest, bool wait)
{
    request.store (newRequest);
    if (! audioSideRunning.load())
    {
        applyDirectly();
        return;
    }
    if (wait && ! isOffline())
        waitFor (newRequest == playRequest ? &MyAudioReader::statePlaying : &MyAudioReader::stateStoppedOrPaused);
}

void MyAudioReader::applyDirectly()
{
    const int r = request.exchange (noRequest);
    const int s = getState();
    if (s == playing && (r == stopRequest || r == pauseRequest))
    {
        state.store (r);
        if (r == stopRequest)
            requestInitBuffer (false, 0);
    }
    else if (s != playing && r == playRequest)
        state.store (playing);
}

bool MyAudioReader::waitFor (bool (MyAudioReader::*done)() const) const
{
    // Bounded: with a stalled audio side the request stays pending for the next block.
    const auto start = juce::Time::getMillisecondCounterHiRes();
    while (! (this->*done)())
    {
        if (juce::Time::getMillisecondCounterHiRes() - start > kWaitMs)
            return false;
        juce::Thread::sleep (1);
    }
    return true;
}

void MyAudioReader::setTimePosition (double seconds)
{
    const bool wasPlaying = getState() == playing;
    pausePlay (true);
    requestInitBuffer (wasPlaying, (int64_t) (seconds * fileRate));
    lastTime.store ((float) seconds, relaxed);
    if (wasPlaying)
        startPlay (true);
}

void MyAudioReader::setSrMode (double ratio)
{
    const bool changed = srRatio.exchange (ratio, relaxed) != ratio;
    parametersChanged.store (true);
    if (changed)
        refillIfStopped();
}

void MyAudioReader::setPlayMode (int mode)
{
    const bool changed = playMode.exchange (mode, relaxed) != mode;
    parametersChanged.store (true);
    if (changed)
        refillIfStopped();
}

void MyAudioReader::setVariableSpeed (double v)
{
    const bool changed = speed.exchange (v, relaxed) != v;
    parametersChanged.store (true);
    if (changed && playMode.load (relaxed) == variableSpeedPlay)
        refillIfStopped();
}

void MyAudioReader::refillIfStopped()
{
    // Playing or paused, the ring's frames are heard first and the new rate
    // follows them, as any change made while playing does.
    if (getState() == stopped)
        requestInitBuffer (false, refillPosition.load (relaxed));
}

void MyAudioReader::prepareAudioSide (int maxBlock)
{
    const auto n = (size_t) juce::jmax (maxBlock, kBlockFrames);
    audioTimes.assign (n, 0.0f);
    audioSink.assign (n, 0.0f);
    audioPointers.assign ((size_t) ringChannels + 1, nullptr);
}

void MyAudioReader::setAudioSideRunning (bool running)
{
    audioSideRunning.store (running);
    if (! running)
        applyDirectly();
}

void MyAudioReader::setOffline (bool on)
{
    offline.store (on);
    // Not bounded by time: the thread's pass looks at the flag before each
    // block, so it ends within one; after this only the audio side fills the ring.
    while (on && ! passIdle())
        juce::Thread::sleep (1);
}

void MyAudioReader::wake()
{
    if (! isOffline())
        notify();
}

juce::String MyAudioReader::getFileInfos() const
{
    if (formatReader == nullptr)
        return {};
    juce::String text;
    text << "type : " << formatReader->getFormatName() << "\n";
    text << "sample rate : " << juce::String (fileRate) << " Hz\n";
    text << juce::String (fileChannels) << (fileChannels == 1 ? " channel\n" : " channels\n");
    text << juce::String ((int) formatReader->bitsPerSample) << " bits"
         << (formatReader->usesFloatingPointData ? " (float)" : " (integer)") << " \n";
    text << juce::String (lengthFrames) << " samples\n";
    const double d = lengthSeconds;
    if (d < 60.0)
        text << juce::String (d) << " seconds\n";
    else
    {
        const int minutes = (int) (d / 60.0);
        text << juce::String (minutes) << " mn " << juce::String (d - 60.0 * minutes) << " s (" << juce::String (d)
             << " s)\n";
    }
    return text;
}

//==============================================================================
// Reader side

void MyAudioReader::run()
{
    // The device waits for the ring: the reader runs before other programs'
    // work where the system allows it, below the device's and the effect's threads.
    AudioThreadScheduling::Follower below (audioThread, kStepsBelowAudioThread);
    while (! threadShouldExit())
    {
        below.follow();
        if (! isOffline())
            workPass (true);
        wait (50);
    }
}

void MyAudioReader::runNonRealTime()
{
    workPass (false);
}

void MyAudioReader::workPass (bool fromThread)
{
    if (formatReader == nullptr)
        return;
    bool idle = false;
    if (! passBusy.compare_exchange_strong (idle, true))
        return;
    // Checked after taking the pass, so that setOffline's wait covers it.
    if (! (fromThread && isOffline()))
    {
        const auto requested = refillRequests.load();
        if (requested != refillsDone.load())
        {
            initBuffers (refillPosition.load (relaxed));
            refillsDone.store (requested);
        }
        while (ring.AvailForPut() > kFillThreshold && ! threadShouldExit() && ! (fromThread && isOffline()))
            if (! produceBlock())
                break; // nothing to produce until something changes
    }
    passBusy.store (false);
}

bool MyAudioReader::interpolating() const
{
    return playMode.load (relaxed) == variableSpeedPlay || srRatio.load (relaxed) != 1.0;
}

void MyAudioReader::initBuffers (int64_t position)
{
    emptyRing();
    fadeInPending = false;
    afterStandstill = false;
    const auto l = loop.load();
    if (interpolating())
    {
        const bool backward = playMode.load (relaxed) == variableSpeedPlay && rho0 < 0.0;
        readPosition = (double) (position != 0 ? position : (backward ? l.end : l.begin));
        filePosition = (int64_t) readPosition;
    }
    else
    {
        filePosition = position != 0 ? position : l.begin;
        readPosition = (double) filePosition;
    }
    produceBlock();
    refilling.store (false);
}

void MyAudioReader::emptyRing()
{
    // The audio side takes nothing while a refill runs; wait out a take in progress.
    refilling.store (true);
    while (audioTaking.load())
        std::this_thread::yield();
    ring.Reset (0, 0);
}

bool MyAudioReader::produceBlock()
{
    if (interpolating())
        return interpolatedBlock();
    const bool made = normalBlock();
    readPosition = (double) filePosition;
    return made;
}

void MyAudioReader::readFrames (int64_t start, int count)
{
    formatReader->read (&readBlock, 0, count, start, true, true);
}

void MyAudioReader::putBlock (float* const* channels, int count, bool fadeIn, bool fadeOut)
{
    if (fadeIn || fadeOut)
        for (int c = 0; c < ringChannels; ++c)
            for (int i = 0; i < count; ++i)
            {
                const float g = (float) i / (float) count;
                channels[c][i] *= fadeIn ? g : 1.0f - g;
            }
    for (int c = 0; c < ringChannels; ++c)
        readerPointers[(size_t) c] = channels[c];
    readerPointers[(size_t) ringChannels] = readerTimes.data();
    ring.Put (readerPointers.data(), (unsigned) count, false);
}

void MyAudioReader::putFileFrames (int64_t start, int count, bool fadeIn, bool fadeOut)
{
    readFrames (start, count);
    for (int i = 0; i < count; ++i)
        readerTimes[(size_t) i] = (float) ((double) (start + i) / fileRate);
    putBlock (readBlock.getArrayOfWritePointers(), count, fadeIn, fadeOut);
}

void MyAudioReader::putEndMarker()
{
    ring.Put (0.0f, (unsigned) kBlockFrames);
}

bool MyAudioReader::normalBlock()
{
    const auto l = loop.load();
    const bool on = getLoop();
    const int64_t p = filePosition;

    if (fadeInPending)
    {
        putFileFrames (l.begin, kBlockFrames, seamFades, false);
        filePosition = l.begin + kBlockFrames;
        fadeInPending = false;
        return true;
    }
    if (p + kBlockFrames == l.end || ((p < l.begin || p > l.end - kBlockFrames) && getState() == playing))
    {
        // The loop's last frames, or playback that runs outside the loop: fade
        // out, then go on at the loop begin, or end at the loop end. Running out
        // stops through the end marker, so only the audio side sets the state.
        if (p == l.end && ! on)
        {
            putEndMarker();
            return true;
        }
        putFileFrames (p, kBlockFrames, false, seamFades);
        fadeInPending = on;
        filePosition = on ? l.begin : l.end;
        return true;
    }
    if (p == l.end && ! on)
    {
        putEndMarker();
        return true;
    }
    const auto k = (int) juce::jlimit ((int64_t) 0, (int64_t) kBlockFrames, l.end - p - kBlockFrames);
    if (k == 0)
        return false;
    putFileFrames (p, k, false, false);
    filePosition = p + k;
    return true;
}

bool MyAudioReader::interpolatedBlock()
{
    if (parametersChanged.exchange (false))
    {
        const double v = playMode.load (relaxed) == variableSpeedPlay ? speed.load (relaxed) : 1.0;
        rho1 = juce::jlimit (-maxRate, maxRate, v * srRatio.load (relaxed));
    }
    double target = rho1;
    double after = std::numeric_limits<double>::quiet_NaN();
    if (rho0 >= 0.0 && rho1 < 0.0)
    {
        target = 0.0;
        after = kBackwardStandstill;
        parametersChanged.store (true);
    }
    else if (rho0 < 0.0 && rho1 >= 0.0)
    {
        target = kBackwardStandstill;
        after = 0.0;
        parametersChanged.store (true);
    }
    // Speed 0 holds the read position: what the interpolator gives there is one
    // sample held, a steady level. A standstill plays silence instead, reached
    // with a block that fades out and left with one that fades in. (A reversal
    // passes through 0 without resting there: no fade.)
    silentBlock = rho0 == 0.0 && target == 0.0;
    fadeToStandstill = ! silentBlock && target == 0.0 && std::isnan (after);
    const double keep = rho1;
    rho1 = target;
    const auto l = loop.load();
    const bool made = rho0 >= 0.0 ? interpolatedForward (l) : interpolatedBackward (l);
    rho1 = keep;
    if (made)
        afterStandstill = silentBlock;
    if (! std::isnan (after))
        rho0 = after;
    return made;
}

bool MyAudioReader::interpolate (int count, bool fadeIn, bool fadeOut)
{
    const int made = variableReader (count);
    if (made <= 0)
        return false;
    if (silentBlock)
        out.clear (0, made);
    putBlock (out.getArrayOfWritePointers(), made, fadeIn || (afterStandstill && ! silentBlock),
              fadeOut || fadeToStandstill);
    return true;
}

bool MyAudioReader::interpolatedForward (LoopPoints::Range l)
{
    const bool on = getLoop();
    const double s = juce::jmax (rho0, rho1);
    const double h = (double) l.end - kBlockFrames * s;
    const double r = readPosition;
    const bool outside = r >= h || r < (double) l.begin;

    if (fadeInPending)
    {
        readPosition = (double) l.begin;
        fadeInPending = false;
        return interpolate (kBlockFrames, seamFades, false);
    }
    if (r >= (double) l.end && ! on)
    {
        putEndMarker();
        return true;
    }
    if (std::trunc (r + s) < std::trunc (h) && (! outside || getState() != playing))
    {
        const bool nearEnd = std::trunc (h) < std::trunc (kBlockFrames * s + r);
        return interpolate (nearEnd ? (int) ((h - r) / s) : kBlockFrames, false, false);
    }
    // The last output frames before the loop end, or playback outside the loop.
    const bool made = interpolate (kBlockFrames, false, seamFades);
    fadeInPending = on;
    readPosition = on ? (double) l.begin : (double) l.end;
    return made;
}

bool MyAudioReader::interpolatedBackward (LoopPoints::Range l)
{
    const bool on = getLoop();
    const double s = juce::jmin (rho0, rho1); // negative
    const double m = (double) l.begin - kBlockFrames * s;
    const double r = readPosition;
    const bool outside = r > (double) l.end || r < m;

    if (fadeInPending)
    {
        readPosition = (double) l.end;
        fadeInPending = false;
        return interpolate (kBlockFrames, seamFades, false);
    }
    if (r <= (double) l.begin && ! on)
    {
        putEndMarker();
        return true;
    }
    if (std::trunc (r + s) > std::trunc (m) && (! outside || getState() != playing))
    {
        const bool nearBegin = std::trunc (kBlockFrames * s + r) < std::trunc (m);
        return interpolate (nearBegin ? (int) ((r - m) / -s) : kBlockFrames, false, false);
    }
    const bool made = interpolate (kBlockFrames, false, seamFades);
    fadeInPending = on;
    readPosition = on ? (double) l.end : (double) l.begin;
    return made;
}

int MyAudioReader::variableReader (int count)
{
    const double s = juce::jmax (std::abs (rho0), std::abs (rho1));
    const double b = stretchFor (s, halfWidth);
    const int wing = (int) (halfWidth * b);

    // A block's read never passes the read block.
    const int room = readBlock.getNumSamples() - 2 * wing - 8;
    if (s > 0.0)
        count = juce::jmin (count, (int) (room / s));
    count = juce::jmin (count, out.getNumSamples());
    if (count <= 0)
        return 0;

    const SincPhases::Shape shape { sincTable.data(), halfWidth, wing, b };
    const float scale = (float) (1.0 / b);
    auto* const* outputs = out.getArrayOfWritePointers();
    const auto* const* inputs = readBlock.getArrayOfReadPointers();
    const int taps = 2 * wing;

    // At a steady rate with a short period the coefficient sets are made once.
    if (rho0 == rho1 && phases.start (shape, readPosition, rho1))
    {
        const int64_t firstFrame = phases.frame();
        const int64_t lastFrame = phases.frameAfter (count - 1);
        const int64_t first = juce::jmin (firstFrame, lastFrame) - wing;
        readFrames (first, (int) (std::abs (lastFrame - firstFrame) + 2 * wing + 2));
        for (int j = 0; j < count; ++j)
        {
            const double p = phases.position();
            tapFroms[(size_t) j] = (int) (phases.frame() - first) - wing + 1;
            tapCoefficients[(size_t) j] = phases.coefficients();
            readerTimes[(size_t) j] = (float) (p / fileRate);
            filePosition = (int64_t) p;
            phases.advance();
        }
        SincTapSum::frames (inputs, ringChannels, tapFroms.data(), tapCoefficients.data(), taps, scale, outputs, count,
                            phases.period());
        readPosition = phases.settle();
        return count;
    }

    // The positions of the block, and the frames they need.
    double p = readPosition;
    double last = p;
    for (int j = 0; j < count - 1; ++j)
        last += rho0 + (j + 1) * (rho1 - rho0) / count;
    const int64_t first = (int64_t) std::floor (juce::jmin (p, last)) - wing;
    const int span = (int) (std::floor (juce::jmax (p, last)) - std::floor (juce::jmin (p, last))) + 2 * wing + 2;
    readFrames (first, span);

    for (int j = 0; j < count; ++j)
    {
        const double rate = rho0 + (j + 1) * (rho1 - rho0) / count;
        const double floorP = std::floor (p);
        const int base = (int) ((int64_t) floorP - first); // index of frame floor(p) in the read block
        // Taps from floor(p) - wing + 1 to floor(p) + wing.
        SincPhases::makeCoefficients (shape, p - floorP, coefficients.data());
        SincTapSum::frame (inputs, ringChannels, base - wing + 1, coefficients.data(), taps, scale, outputs, j);
        readerTimes[(size_t) j] = (float) (p / fileRate);
        filePosition = (int64_t) p;
        p += rate;
    }
    rho0 = rho1;
    readPosition = p;
    return count;
}

//==============================================================================
// Audio side

float MyAudioReader::processBlock (juce::AudioBuffer<float>& buffer)
{
    audioThread.noteCallingThread();
    if (isOffline())
        runNonRealTime();

    const int n = buffer.getNumSamples();
    const int outChannels = juce::jmin (buffer.getNumChannels(), ringChannels);
    for (int c = outChannels; c < buffer.getNumChannels(); ++c)
        buffer.clear (c, 0, n);

    const int r = request.load();
    const bool leaving = r == stopRequest || r == pauseRequest;
    const int s = getState();
    if (s != playing && r != playRequest)
    {
        for (int c = 0; c < outChannels; ++c)
            buffer.clear (c, 0, n);
        return getLastReportedTime();
    }

    float reported = getLastReportedTime();
    takeFrames (buffer, outChannels, n, reported);
    lastTime.store (reported, relaxed);

    if (s == playing && ! leaving)
        return reported;

    // A transition: fade over the block and take the request current now.
    fade (buffer, outChannels, n, ! leaving);
    int now = request.exchange (noRequest);
    if (now == noRequest)
        now = r;
    if (now == playRequest || now == stopRequest || now == pauseRequest)
        state.store (now);
    if (now == stopRequest)
    {
        // Ready again at the loop begin. No wake-up: that would take a lock; the
        // thread looks every 50 ms.
        refillPosition.store (0, relaxed);
        refillRequests.fetch_add (1);
    }
    return reported;
}

void MyAudioReader::takeFrames (juce::AudioBuffer<float>& buffer, int outChannels, int n, float& reported)
{
    audioTaking.store (true);
    const bool available = ! refilling.load() && ring.AvailForGet() >= (unsigned) n;
    if (! available)
    {
        audioTaking.store (false);
        for (int c = 0; c < outChannels; ++c)
            buffer.clear (c, 0, n);
        return;
    }

    bool marker = false;
    const int chunk = (int) audioTimes.size();
    for (int done = 0; done < n; done += chunk)
    {
        const int count = juce::jmin (chunk, n - done);
        for (int c = 0; c < ringChannels; ++c)
            audioPointers[(size_t) c] = c < outChannels ? buffer.getWritePointer (c, done) : audioSink.data();
        audioPointers[(size_t) ringChannels] = audioTimes.data();
        ring.Get (audioPointers.data(), (unsigned) count, false);
        if (done == 0)
            reported = audioTimes[0];
        for (int i = 0; i < count && ! marker; ++i)
            marker = audioTimes[(size_t) i] < 0.0f;
    }
    audioTaking.store (false);

    if (reported < 0.0f)
        reported = (float) ((double) loop.load().end / fileRate);
    if (marker)
        request.store (stopRequest);
}

void MyAudioReader::fade (juce::AudioBuffer<float>& buffer, int channels, int n, bool in)
{
    for (int c = 0; c < channels; ++c)
    {
        auto* d = buffer.getWritePointer (c);
        for (int i = 0; i < n; ++i)
        {
            const float g = (float) i / (float) n;
            d[i] *= in ? g : 1.0f - g;
        }
    }
}
} // namespace olv
