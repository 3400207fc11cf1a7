// The reader's sample-rate conversion against the interpolator it had before
// its coefficient sets were made once per rate: the same windowed sinc, its
// coefficients made for every output frame and summed tap by tap, kept here as
// the reference. Up and down, at rates with a short period (the sets) and
// without one (a set per frame), the outputs agree within float rounding.
#include "quillane/app/MyAudioReader.h"
#include "tests/quillane/app/SoundFiles.h"
#include "tests/support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <vector>

namespace olv
{
namespace
{
// Plays a generated two-channel tone file through MyAudioReader in 40 blocks of 1024 frames, runs
// the same decoded frames through ReferenceInterpolator, and compares the two outputs sample by
// sample. Both start at rate 1 and reach the case's rate over the first block, so they share one
// read position from then on. The reference carries that position and its last rate from one call
// of block to the next, so the calls must run in playing order from the first block. The reader
// gets its rate and speed before startPlay.
constexpr int kComparedBlock = 1024;
constexpr int kComparedBlocks = 40;

// The interpolator as it was: table, stretch, taps and the per-frame loop.
class ReferenceInterpolator
{
public:
    // Builds the windowed sinc once. The frames are held by reference, so the buffer must outlive
    // this object.
    explicit ReferenceInterpolator (const juce::AudioBuffer<float>& fileFrames)
        : frames (fileFrames)
    {
        const int n = (halfWidth + 1) * 1024;
        const int half = n / 2;
        // Taps read entries 512 to 130561 at the widest, inside the 131072 filled here, so the
        // neighbour at i + 1 is there for every tap.
        table.assign ((size_t) n + 2, 0.0f);
        for (int i = 0; i < n; ++i)
        {
            // At the centre sin (a) / a would be 0 / 0, so its limit is stored.
            if (i == half)
            {
                table[(size_t) i] = 1.0f;
                continue;
            }
            // The sinc crosses zero every 512 entries: x = 512 gives b = pi / 128 and a = pi. One
            // file frame is therefore 512 entries while the kernel is unstretched.
            const double x = i - half;
            const double b = juce::MathConstants<double>::pi * x / half;
            const double a = (halfWidth + 1) * b;
            const double window =
                0.35875 + 0.48829 * std::cos (b) + 0.14128 * std::cos (2 * b) + 0.01168 * std::cos (3 * b);
            table[(size_t) i] = (float) (std::sin (a) / a * window);
        }
    }

    // One block of count output frames, the rate going from rho0 to rho1.
    void block (double rho1, int count, std::vector<float> (&out)[2])
    {
        // The faster end of the ramp sets the stretch for the whole block. Above rate 1 the kernel
        // widens to lower its cutoff: rate 2 gives b = 2.05, wing = 260 and so 520 taps.
        const double s = juce::jmax (std::abs (rho0), std::abs (rho1));
        const double b = s > 1.0 ? s * (1.0 + 3.2 / (halfWidth + 1)) : 1.0;
        const int wing = (int) (halfWidth * b);
        const double step = 512.0 / b;
        const double centre = (double) (halfWidth + 1) * 512.0;
        std::vector<float> coefficients ((size_t) (2 * wing));
        for (int j = 0; j < count; ++j)
        {
            // The last frame of the block steps by exactly rho1. From rate 1 to 2 over 1024 frames
            // the position advances 1536.5 frames, not 1536.
            const double rate = rho0 + (j + 1) * (rho1 - rho0) / count;
            const double floorP = std::floor (p);
            const double f = p - floorP;
            for (int t = 0; t < 2 * wing; ++t)
            {
                // The distance from the read position to the tap's frame. At p = 10.25 with wing
                // 127, tap 126 is frame 10 at d = -0.25, and tap 127 is frame 11 at d = 0.75.
                const double d = (double) (t - wing + 1) - f;
                const double phase = centre + d * step;
                const int i = (int) phase;
                const float w = (float) (phase - i);
                coefficients[(size_t) t] = table[(size_t) i] * (1.0f - w) + table[(size_t) i + 1] * w;
            }
            for (int c = 0; c < 2; ++c)
            {
                float sum = 0.0f;
                for (int t = 0; t < 2 * wing; ++t)
                    sum += sample (c, (int64_t) floorP - wing + 1 + t) * coefficients[(size_t) t];
                // A stretched kernel puts about b times as many taps under the same curve, so
                // dividing by b keeps the level.
                out[c].push_back (sum * (float) (1.0 / b));
            }
            p += rate;
        }
        rho0 = rho1;
    }

private:
    // Frames outside the file count as silence; the first outputs need this, as their taps begin
    // before frame 0.
    float sample (int c, int64_t i) const
    {
        return i >= 0 && i < frames.getNumSamples() ? frames.getSample (c, (int) i) : 0.0f;
    }

    const juce::AudioBuffer<float>& frames;
    const int halfWidth = 127;
    std::vector<float> table;
    double p = 0.0;
    double rho0 = 1.0; // a new reader's rate, which its first converted block leaves
};

struct RateCase
{
    const char* name;
    double fileRate;
    double deviceRate;
    double speed; // 0: normal play
};

void PrintTo (const RateCase& c, std::ostream* os)
{
    *os << c.name;
}

// GoogleTest allows only letters, digits and underscores in these names, hence forms such as
// Speed1_37.
std::string rateCaseName (const testing::TestParamInfo<RateCase>& info)
{
    return info.param.name;
}

// The channels carry different tones, so swapped or mixed channels would show. Every tone lies
// below half of the lowest rate used, 22050 Hz.
float toneSignal (int channel, int64_t frame, double rate)
{
    const double t = (double) frame / rate;
    const double twoPi = juce::MathConstants<double>::twoPi;
    if (channel == 0)
        return (float) (0.4 * std::sin (twoPi * 441.3 * t) + 0.2 * std::sin (twoPi * 3001.0 * t));
    return (float) (0.5 * std::sin (twoPi * 1234.5 * t + 1.0));
}
} // namespace

class ReaderInterpolation : public testing::TestWithParam<RateCase>
{
protected:
    ScratchFolder scratch { "ql-interpolation" };
};

TEST_P (ReaderInterpolation, MatchesThePerFrameInterpolatorWithinFloatRounding)
{
    const RateCase c = GetParam();
    // Four seconds keep the end of the file out of the comparison: the fastest case reads about
    // 89200 of its 384000 frames.
    const int64_t length = (int64_t) (4.0 * c.fileRate);
    const auto file = SoundFiles::write (SoundFiles::Format::wav, scratch.path(), "tones", 2, c.fileRate, length,
                                         [&] (int ch, int64_t i) { return toneSignal (ch, i, c.fileRate); });

    // What the reader's format reader gives, for the reference.
    juce::AudioFormatManager formats;
    MyAudioReader::registerFormats (formats);
    std::unique_ptr<juce::AudioFormatReader> source (formats.createReaderFor (file));
    ASSERT_NE (source, nullptr);
    juce::AudioBuffer<float> frames (2, (int) length);
    source->read (&frames, 0, (int) length, 0, true, true);

    auto reader = MyAudioReader::create (file, false, 1);
    ASSERT_NE (reader, nullptr);
    reader->setOffline (true);
    reader->setAudioSideRunning (true);
    reader->prepareAudioSide (kComparedBlock);
    const double ratio = c.fileRate / c.deviceRate;
    reader->setSrMode (ratio);
    if (c.speed != 0.0)
    {
        reader->setPlayMode (MyAudioReader::variableSpeedPlay);
        reader->setVariableSpeed (c.speed);
    }
    reader->startPlay (true);
    juce::AudioBuffer<float> buffer (2, kComparedBlock);
    std::vector<float> played[2];
    for (int k = 0; k < kComparedBlocks; ++k)
    {
        reader->processBlock (buffer);
        for (int ch = 0; ch < 2; ++ch)
            played[ch].insert (played[ch].end(), buffer.getReadPointer (ch),
                               buffer.getReadPointer (ch) + kComparedBlock);
    }

    ReferenceInterpolator reference (frames);
    std::vector<float> expected[2];
    // File frames per output frame, as the reader combines them: 1.37 * 44100 / 48000 is about
    // 1.2587.
    const double rate = ratio * (c.speed != 0.0 ? c.speed : 1.0);
    for (int k = 0; k < kComparedBlocks; ++k)
        reference.block (rate, kComparedBlock, expected);

    // The first device block fades in as playback starts.
    float worst = 0.0f;
    for (int ch = 0; ch < 2; ++ch)
        for (size_t i = kComparedBlock; i < played[ch].size(); ++i)
        {
            // Near full level, 4e-6 is about 67 steps of a float, for sums of up to 566 products.
            ASSERT_NEAR (played[ch][i], expected[ch][i], 4e-6f) << "channel " << ch << " frame " << i;
            worst = juce::jmax (worst, std::abs (played[ch][i] - expected[ch][i]));
        }
    RecordProperty ("worstDifference", juce::String (worst, 9, true).toStdString());
}

// The fraction of the read position repeats after as many output frames as the reduced ratio's
// denominator: 44100 / 48000 = 147 / 160 repeats after 160, while 44100 / 48001 does not reduce
// and needs 48001.
INSTANTIATE_TEST_SUITE_P (Rates, ReaderInterpolation,
                          testing::Values (RateCase { "File44k1OnDevice48k", 44100.0, 48000.0, 0.0 },
                                           RateCase { "File48kOnDevice44k1", 48000.0, 44100.0, 0.0 },
                                           RateCase { "File22k05OnDevice48k", 22050.0, 48000.0, 0.0 },
                                           RateCase { "File96kOnDevice44k1", 96000.0, 44100.0, 0.0 },
                                           RateCase { "File96kOnDevice48k", 96000.0, 48000.0, 0.0 },
                                           RateCase { "File88k2OnDevice48k", 88200.0, 48000.0, 0.0 },
                                           RateCase { "File44k1OnDevice88k2", 44100.0, 88200.0, 0.0 },
                                           RateCase { "NoShortPeriod44k1On48001", 44100.0, 48001.0, 0.0 },
                                           RateCase { "Speed1_37File44k1OnDevice48k", 44100.0, 48000.0, 1.37 },
                                           RateCase { "Speed0_5File48kOnDevice48k", 48000.0, 48000.0, 0.5 }),
                          rateCaseName);
} // namespace olv
