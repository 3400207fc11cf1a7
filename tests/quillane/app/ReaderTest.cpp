// The sound-file reader, run offline (the audio side does the reader's work), on
// files generated at test time in every format the player reads.
#include "quillane/app/AudioFilterStreamer.h"
#include "quillane/app/MyAudioReader.h"
#include "tests/quillane/app/SoundFiles.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestEffect.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace olv
{
using SoundFiles::Format;

namespace
{
// Plays generated files block by block through OfflinePlayer, which keeps each output sample and
// the time returned for each block. Most files hold a constant level, so a sample shows the gain
// applied to it, and differences between block times show how many file frames were read. Tests
// set loop, rate, speed or position on the reader, call startPlay, then call next repeatedly. A
// change made while playing is heard only after the frames already in the ring, so those tests
// play on long enough to pass them. The later tests cover which files are accepted, very short
// files and the info text.
constexpr double kRate = 44100.0;
const std::vector<Format> allFormats { Format::wav, Format::aiff, Format::flac, Format::ogg, Format::mp3 };
const std::vector<Format> losslessFormats { Format::wav, Format::aiff, Format::flac };

std::string formatName (const testing::TestParamInfo<Format>& info)
{
    return SoundFiles::name (info.param);
}

// A reader played offline in device blocks of a fixed size, its outputs kept.
struct OfflinePlayer
{
    // With prepare false, prepareAudioSide is left out, so the first blocks arrive without the
    // reader having been told their size. The reader stays null if the file is refused; tests
    // check that before calling next, which does not.
    OfflinePlayer (const juce::File& file, int block, bool prepare = true)
        : reader (MyAudioReader::create (file, false, 1))
        , buffer (2, block)
    {
        if (reader == nullptr)
            return;
        reader->setOffline (true);
        reader->setAudioSideRunning (true);
        if (prepare)
            reader->prepareAudioSide (block);
    }

    // Plays one device block and returns its time, the file position in seconds at the block's
    // start. Once the reader has stopped at the end, it is the end's time.
    float next()
    {
        const float t = reader->processBlock (buffer);
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            left.push_back (buffer.getSample (0, i));
            right.push_back (buffer.getSample (1, i));
        }
        times.push_back (t);
        return t;
    }

    std::unique_ptr<MyAudioReader> reader;
    juce::AudioBuffer<float> buffer;
    std::vector<float> left, right, times;
};

// Allowed deviation from a 0.5 level: lossy coding may move a sample by up to 0.06, lossless
// formats by 2e-4.
float tolerance (Format f)
{
    return SoundFiles::isLossy (f) ? 0.06f : 2e-4f;
}
} // namespace

class ReaderFormats : public testing::TestWithParam<Format>
{
protected:
    // Writes a constant 0.5 in the format under test, so an expected output is simply 0.5 times
    // the expected gain.
    juce::File dcFile (const char* stem, int channels, int64_t frames, double rate = kRate)
    {
        return SoundFiles::write (GetParam(), scratch.path(), stem, channels, rate, frames, SoundFiles::dc (0.5f));
    }
    ScratchFolder scratch { "ql-reader" };
};

INSTANTIATE_TEST_SUITE_P (EveryFormat, ReaderFormats, testing::ValuesIn (allFormats), formatName);

TEST_P (ReaderFormats, ReadsAheadAndRefillsAtANewPosition)
{
    OfflinePlayer p (dcFile ("tone", 2, 2 * (int64_t) kRate), 512);
    ASSERT_NE (p.reader, nullptr);
    // Fills the ring before playback starts, so the first check sees what reading ahead alone
    // achieves.
    p.reader->runNonRealTime();
    EXPECT_GT (p.reader->getRingFill(), 8000u);
    EXPECT_LE (p.reader->getRingFill(), (unsigned) MyAudioReader::kRingFrames);

    p.reader->startPlay (true);
    for (int k = 0; k < 40; ++k)
    {
        p.next();
        EXPECT_GT (p.reader->getRingFill(), 7000u) << "block " << k;
        if (k > 0)
        {
            // Times are floats in seconds. Up to the 0.46 s reached here their spacing is about
            // 0.0013 frames, well inside the 0.01 allowed.
            EXPECT_NEAR ((p.times[(size_t) k] - p.times[(size_t) k - 1]) * kRate, 512.0, 0.01) << "block " << k;
        }
    }
    EXPECT_EQ (p.times[0], 0.0f);
    // Past the first blocks (an MP3 starts with the encoder's delay), the file's level.
    for (size_t i = 8192; i < p.left.size(); ++i)
        ASSERT_NEAR (p.left[i], 0.5f, tolerance (GetParam())) << i;

    // The ring still holds frames read ahead from the old position. The very next block must
    // already be at 1 s, so those frames may not be played first.
    p.reader->setTimePosition (1.0);
    EXPECT_NEAR (p.next(), 1.0f, 1.0 / kRate);
    EXPECT_NEAR (p.next(), 1.0f + 512.0 / kRate, 1.0 / kRate);
}

TEST_P (ReaderFormats, LoopFadesOutItsLastFramesAndInItsFirst)
{
    OfflinePlayer p (dcFile ("tone", 2, (int64_t) kRate), 256);
    ASSERT_NE (p.reader, nullptr);
    // The range and the switch are separate overloads: two times set the loop's bounds, a bool
    // turns looping on. Here the loop is frames 11025 to 33075.
    p.reader->setLoop (0.25, 0.75);
    p.reader->setLoop (true);
    const auto loop = p.reader->getLoopFrames();
    const auto length = (int) loop.length();
    ASSERT_EQ (length, 22050);

    p.reader->startPlay (true);
    while (p.left.size() < (size_t) (3 * length))
        p.next();

    for (size_t k = 0; k < (size_t) (3 * length); ++k)
    {
        // q is the frame's place within its pass. Frame 22562 is in the second pass at q = 512,
        // halfway through the fade-in, so 0.25 is expected. The first pass has no loop fade-in.
        const int q = (int) (k % (size_t) length);
        float envelope = 1.0f;
        if (q >= length - 1024)
            envelope = 1.0f - (float) (q - (length - 1024)) / 1024.0f;
        else if (k >= (size_t) length && q < 1024)
            envelope = (float) q / 1024.0f;
        if (k < 256)
            envelope *= (float) k / 256.0f; // the start's own fade-in
        ASSERT_NEAR (p.left[k], 0.5f * envelope, tolerance (GetParam())) << "frame " << k;
    }
    // Each pass starts again at the loop begin.
    const auto blocksPerLoop = (size_t) length / 256;
    // A pass takes 86.1 blocks. Block 85 starts near 0.743 s, the turn falls inside block 86, and
    // block 87 starts near 0.255 s, so its time must be lower.
    EXPECT_NEAR (p.times[0], loop.begin / kRate, 1e-6);
    EXPECT_LT (p.times[blocksPerLoop + 1], p.times[blocksPerLoop - 1]);
}

TEST_P (ReaderFormats, EndOfFileWithLoopOffStopsAtTheEndAndIsReadyAtTheBegin)
{
    OfflinePlayer p (dcFile ("tone", 2, 20000), 512);
    ASSERT_NE (p.reader, nullptr);
    // The end is asked of the reader rather than assumed to be 20000, as a lossy format may decode
    // to another length.
    const auto end = p.reader->getLoopFrames().end;
    ASSERT_EQ (end, p.reader->getLengthInFrames());

    p.reader->startPlay (true);
    p.next();
    ASSERT_EQ (p.reader->getState(), MyAudioReader::playing);
    // The count bounds the wait: 200 blocks are 102400 frames, so a reader that never stops fails
    // the next check instead of hanging the test.
    for (int k = 0; k < 200 && p.reader->getState() != MyAudioReader::stopped; ++k)
        p.next();
    ASSERT_EQ (p.reader->getState(), MyAudioReader::stopped);
    EXPECT_FLOAT_EQ (p.times.back(), (float) (end / kRate));
    EXPECT_FLOAT_EQ (p.reader->getLastReportedTime(), (float) (end / kRate));

    // Lossy formats are left out because the comparison needs exact levels up to the last frame.
    // Halfway through the fade, at end - 512, the level is 0.25.
    if (! SoundFiles::isLossy (GetParam()))
    {
        // The last 1024 frames fade out; the frames after the end are silent.
        for (int64_t i = end - 1024; i < end; ++i)
            ASSERT_NEAR (p.left[(size_t) i], 0.5f * (1.0f - (float) (i - (end - 1024)) / 1024.0f), 2e-4f) << i;
        for (size_t i = (size_t) end; i < p.left.size(); ++i)
            ASSERT_EQ (p.left[i], 0.0f) << i;
    }

    // No position is set in between: stopping at the end must by itself have put the reader back
    // at the begin.
    p.reader->startPlay (true);
    EXPECT_EQ (p.next(), 0.0f);
    EXPECT_EQ (p.reader->getState(), MyAudioReader::playing);
}

TEST_P (ReaderFormats, SpeedMinusOneAfterPlusOneRampsThroughAStandstill)
{
    OfflinePlayer p (dcFile ("tone", 2, (int64_t) kRate), 1024);
    ASSERT_NE (p.reader, nullptr);
    p.reader->setPlayMode (MyAudioReader::variableSpeedPlay);
    p.reader->setVariableSpeed (1.0);
    // The range is the whole second, and playback starts at frame 17640. Even with 16384 frames
    // played from the ring after the change, the turn comes near frame 38000, before the end.
    p.reader->setLoop (0.0, 1.0);
    p.reader->setTimePosition (0.4);
    p.reader->startPlay (true);
    for (int k = 0; k < 4; ++k)
        p.next();
    p.reader->setVariableSpeed (-1.0);
    for (int k = 0; k < 24; ++k)
        p.next();

    // Frames advanced from one block to the next, as the times tell.
    std::vector<double> steps;
    // Entry k - 1 is the distance covered during block k - 1, negative when playing backwards.
    for (size_t k = 1; k < p.times.size(); ++k)
        steps.push_back ((p.times[k] - p.times[k - 1]) * kRate);
    // Counts the steps still at full speed, because how many blocks the ring delays the change is
    // not fixed.
    size_t ramp = 0;
    while (ramp < steps.size() && std::abs (steps[ramp] - 1024.0) < 0.05)
        ++ramp;
    ASSERT_GT (ramp, 3u);
    // Leaves room for both ramp blocks and at least two steady backward ones after them.
    ASSERT_LT (ramp + 3, steps.size());
    // The rate falls a little with each frame, so the block covers 1024 - 1025 / 2 = 511.5 frames.
    // The next block, from 0 to -1, covers -512.5.
    EXPECT_NEAR (steps[ramp], 511.5, 0.05); // down to a standstill
    EXPECT_NEAR (steps[ramp + 1], -512.5, 0.05); // and up to full speed backwards
    for (size_t k = ramp + 2; k < steps.size(); ++k)
        EXPECT_NEAR (steps[k], -1024.0, 0.05) << k;
}

// Speed 0 rests: silence, not the one sample the read position holds, reached
// and left with fades (no step larger than a fade's).
TEST (ReaderStandstill, SpeedZeroPlaysSilenceAndFadesInAndOut)
{
    ScratchFolder scratch ("ql-reader");
    const auto file =
        SoundFiles::write (Format::wav, scratch.path(), "level", 2, kRate, 4 * (int64_t) kRate, SoundFiles::dc (0.5f));
    for (const bool zeroBeforeStart : { true, false })
    {
        SCOPED_TRACE (zeroBeforeStart ? "speed 0 before starting" : "speed 0 while playing");
        OfflinePlayer p (file, 512);
        ASSERT_NE (p.reader, nullptr);
        p.reader->setPlayMode (MyAudioReader::variableSpeedPlay);
        p.reader->setVariableSpeed (zeroBeforeStart ? 0.0 : 1.0);
        p.reader->startPlay (true);
        // Each change is heard once the ring's frames read ahead (up to 16384) have played.
        for (int k = 0; k < 8; ++k)
            p.next();
        p.reader->setVariableSpeed (0.0);
        for (int k = 0; k < 64; ++k)
            p.next();
        // The last 8 of the 64 blocks at speed 0. The ring can delay the change by 32 blocks of
        // 512, so these lie well past it.
        const size_t restFrom = p.left.size() - 8 * 512;
        p.reader->setVariableSpeed (1.0);
        for (int k = 0; k < 64; ++k)
            p.next();

        for (size_t i = restFrom; i < restFrom + 8 * 512; ++i)
            ASSERT_EQ (p.left[i], 0.0f) << i;
        EXPECT_NEAR (p.left.back(), 0.5f, 1e-4f);
        // A linear fade of 0.5 over a 512-frame block moves about 0.001 per sample and passes; a
        // hard cut would step by 0.5.
        for (size_t i = 1; i < p.left.size(); ++i)
            ASSERT_LT (std::abs (p.left[i] - p.left[i - 1]), 0.002f) << i;
    }
}

TEST_P (ReaderFormats, MonoFileFillsBothOutputs)
{
    OfflinePlayer p (dcFile ("mono", 1, (int64_t) kRate), 512);
    ASSERT_NE (p.reader, nullptr);
    // The reader offers two outputs whatever the file holds; the file's own count is asked for
    // separately.
    EXPECT_EQ (p.reader->getNumChannels(), 2);
    EXPECT_EQ (p.reader->getFileNumChannels(), 1);
    p.reader->startPlay (true);
    for (int k = 0; k < 40; ++k)
        p.next();
    for (size_t i = 8192; i < p.left.size(); ++i)
    {
        ASSERT_NEAR (p.left[i], 0.5f, tolerance (GetParam())) << i;
        // Exact equality, even for lossy formats: both outputs must carry the same decoded
        // channel.
        ASSERT_EQ (p.right[i], p.left[i]) << i;
    }
}

TEST_P (ReaderFormats, TimePositionZeroIsTheLoopBegin)
{
    OfflinePlayer p (dcFile ("tone", 2, (int64_t) kRate), 512);
    ASSERT_NE (p.reader, nullptr);
    // Only the range is set, looping is not turned on, yet time 0 must still lead to the begin at
    // 0.5 s rather than to the file's first frame.
    p.reader->setLoop (0.5, 0.9);
    p.reader->setTimePosition (0.0);
    p.reader->startPlay (true);
    EXPECT_NEAR (p.next(), 0.5, 1e-6);
    EXPECT_NEAR (p.next(), 0.5 + 512 / kRate, 1e-6);
}

// Device blocks of any size (ALSA and JACK give 2048 frames and more).
TEST_P (ReaderFormats, DeviceBlocksOfEverySize)
{
    const auto file = dcFile ("tone", 2, 3 * (int64_t) kRate);
    for (int block : { 64, 1024, 2048, 4096 })
        for (bool prepared : { true, false })
        {
            OfflinePlayer p (file, block, prepared);
            ASSERT_NE (p.reader, nullptr);
            p.reader->startPlay (true);
            // The same 49152 frames for every size, 768 blocks of 64 or 12 of 4096, which stays
            // inside the three-second file.
            const int blocks = 12 * 4096 / block;
            for (int k = 0; k < blocks; ++k)
                p.next();
            for (int k = 1; k < blocks; ++k)
                ASSERT_NEAR ((p.times[(size_t) k] - p.times[(size_t) k - 1]) * kRate, block, 0.05)
                    << block << " " << prepared << " " << k;
            for (size_t i = 8192; i < p.left.size(); ++i)
                ASSERT_NEAR (p.left[i], 0.5f, tolerance (GetParam())) << block << " " << i;
        }
}

// Speed 2 on a 192 kHz file for a 44.1 kHz device: 8.7 file frames per output frame.
class ReaderHighRate : public ReaderFormats
{
};
// MP3 is left out because its sample rates end at 48 kHz.
INSTANTIATE_TEST_SUITE_P (FormatsAt192k, ReaderHighRate,
                          testing::Values (Format::wav, Format::aiff, Format::flac, Format::ogg), formatName);

TEST_P (ReaderHighRate, SpeedTwoOnA192kFileFor44kDevice)
{
    const double fileRate = 192000.0;
    OfflinePlayer p (dcFile ("fast", 2, 4 * (int64_t) fileRate, fileRate), 1024);
    ASSERT_NE (p.reader, nullptr);
    const double ratio = fileRate / kRate;
    p.reader->setSrMode (ratio);
    p.reader->setPlayMode (MyAudioReader::variableSpeedPlay);
    p.reader->setVariableSpeed (2.0);
    p.reader->startPlay (true);
    for (int k = 0; k < 30; ++k)
        p.next();

    // 1024 * 2 * 4.354 is about 8917 file frames per block, so 30 blocks use about 267500 of the
    // 768000 frames.
    const double perBlock = 1024.0 * 2.0 * ratio;
    // From the third block on, past the ramp up from the start's rate.
    for (size_t k = 3; k < p.times.size(); ++k)
        ASSERT_NEAR ((p.times[k] - p.times[k - 1]) * fileRate, perBlock, 0.5) << k;
    for (size_t i = 4096; i < p.left.size(); ++i)
    {
        ASSERT_TRUE (std::isfinite (p.left[i])) << i;
        ASSERT_NEAR (p.left[i], 0.5f, SoundFiles::isLossy (GetParam()) ? 0.06f : 0.01f) << i;
    }
}

// The streamer sets the rate and the play mode just after it made the reader,
// whose thread may have filled the ring by then: a start plays at them at once.
// (MP3 has no 88.2 kHz.)
TEST_P (ReaderHighRate, ARateOrSpeedSetWhileStoppedIsHeardFromTheStart)
{
    const double fileRate = 2.0 * kRate;
    const auto file = dcFile ("filled", 2, 2 * (int64_t) fileRate, fileRate);
    struct Case
    {
        const char* what;
        double ratio;
        int mode;
        double speed;
    };
    for (const Case c : { Case { "rate converted", 2.0, MyAudioReader::normalPlay, 1.0 },
                          Case { "variable speed", 1.0, MyAudioReader::variableSpeedPlay, 1.5 } })
    {
        SCOPED_TRACE (c.what);
        OfflinePlayer p (file, 1024);
        ASSERT_NE (p.reader, nullptr);
        // The thread's first fill, at the rate a new reader starts with.
        p.reader->setOffline (false);
        // Waits for the reader's thread, at most 20 seconds, so that the ring really holds frames
        // made at the old rate before the settings change.
        const auto deadline = juce::Time::getMillisecondCounter() + 20000;
        while (p.reader->getRingFill() < 8192 && juce::Time::getMillisecondCounter() < deadline)
            juce::Thread::sleep (1);
        ASSERT_GE (p.reader->getRingFill(), 8192u);

        p.reader->setSrMode (c.ratio);
        p.reader->setPlayMode (c.mode);
        p.reader->setVariableSpeed (c.speed);
        // Set back before startPlay, so that the audio side does the reading again and the blocks
        // below do not depend on the thread's timing.
        p.reader->setOffline (true);
        p.reader->startPlay (true);
        for (int k = 0; k < 12; ++k)
            p.next();

        // The first block ramps up from the new reader's rate; the rest is at the set one.
        const double perBlock = 1024.0 * c.ratio * (c.mode == MyAudioReader::variableSpeedPlay ? c.speed : 1.0);
        // Each block must advance 2048 or 1536 frames. If the 8192 frames filled earlier were
        // played first, about eight blocks would advance 1024 each and fail here.
        for (size_t k = 2; k < p.times.size(); ++k)
            ASSERT_NEAR ((p.times[k] - p.times[k - 1]) * fileRate, perBlock, 0.5) << k;
    }
}

//==============================================================================
class ReaderLengths : public testing::TestWithParam<Format>
{
protected:
    ScratchFolder scratch { "ql-reader" };
};
INSTANTIATE_TEST_SUITE_P (Lossless, ReaderLengths, testing::ValuesIn (losslessFormats), formatName);

TEST_P (ReaderLengths, OnlyFilesWithoutAFrameAreRefusedAndShortLoopsWidened)
{
    TestEffect effect;
    AudioFilterStreamer streamer (&effect, nullptr);
    struct Case
    {
        int64_t frames;
        int expected;
    };
    // validateAudioFile gives 0 for a file it accepts and -1 for one it refuses; a single frame is
    // enough.
    for (const auto c :
         { Case { 0, -1 }, Case { 1, 0 }, Case { 100, 0 }, Case { 2047, 0 }, Case { 2048, 0 }, Case { 44100, 0 } })
    {
        const auto file = SoundFiles::write (GetParam(), scratch.path(), juce::String ("len") + juce::String (c.frames),
                                             2, kRate, c.frames, SoundFiles::dc (0.25f));
        EXPECT_EQ (streamer.validateAudioFile (file), c.expected) << c.frames;
    }

    const auto file = SoundFiles::write (GetParam(), scratch.path(), "loop", 2, kRate, 44100, SoundFiles::dc (0.25f));
    auto reader = MyAudioReader::create (file, false, 1);
    ASSERT_NE (reader, nullptr);
    // 100 frames cannot hold a fade-in and a fade-out of 1024 frames each, so the end moves out to
    // 22050 + 2048 = 24098.
    reader->setLoop (0.5, 0.5 + 100 / kRate);
    EXPECT_EQ (reader->getLoopFrames().begin, 22050);
    EXPECT_EQ (reader->getLoopFrames().end, 22050 + 2048);
    // At the file's end the begin moves instead.
    reader->setLoop (1.0 - 100 / kRate, 1.0);
    EXPECT_EQ (reader->getLoopFrames().end, 44100);
    EXPECT_EQ (reader->getLoopFrames().begin, 44100 - 2048);
}

// A sound shorter than a loop's two fades loops with the silence after it, up
// to 2048 frames: every turn plays it whole at its own level, at normal and at
// variable speed.
TEST (ReaderShortFiles, AShortSoundLoopsWholeEvery2048Frames)
{
    ScratchFolder scratch ("ql-reader");
    for (const int64_t frames : { (int64_t) 1, (int64_t) 100, (int64_t) 2047 })
        for (const int mode : { (int) MyAudioReader::normalPlay, (int) MyAudioReader::variableSpeedPlay })
        {
            SCOPED_TRACE (juce::String (frames) + " frames, play mode " + juce::String (mode));
            const auto file = SoundFiles::write (Format::wav, scratch.path(), "short" + juce::String (frames), 2, kRate,
                                                 frames, SoundFiles::dc (0.5f));
            OfflinePlayer p (file, 512);
            ASSERT_NE (p.reader, nullptr);
            p.reader->setPlayMode (mode);
            p.reader->setLoop (true);
            EXPECT_EQ (p.reader->getLoopFrames().begin, 0);
            // The loop's end lies past the file's last frame, and the gap is played as silence.
            EXPECT_EQ (p.reader->getLoopFrames().end, MyAudioReader::kMinimumFrames);
            p.reader->startPlay (true);
            for (int k = 0; k < 40; ++k)
                p.next();
            // After the first turn (the start's own fade-in), turn after turn.
            for (size_t i = (size_t) MyAudioReader::kMinimumFrames; i < p.left.size(); ++i)
            {
                // With 100 frames, places 0 to 99 of each 2048-frame turn are at 0.5 and the rest
                // at 0, with no loop fades. Four device blocks make one turn, so 40 blocks play
                // ten.
                const bool inSound = (int64_t) (i % (size_t) MyAudioReader::kMinimumFrames) < frames;
                ASSERT_NEAR (p.left[i], inSound ? 0.5f : 0.0f, 1e-4f) << i;
            }
        }
}

// Files that are too short for the fill counts: the reader's work ends, and it
// never hands the ring a negative count.
TEST (ReaderShortFiles, WorkEndsOnFilesShorterThanOneBlock)
{
    ScratchFolder scratch ("ql-reader");
    for (int64_t frames : { (int64_t) 0, (int64_t) 1, (int64_t) 1000, (int64_t) 2047 })
        for (bool loopOn : { false, true })
        {
            const auto file = SoundFiles::write (Format::wav, scratch.path(), "short" + juce::String (frames), 2, kRate,
                                                 frames, SoundFiles::dc (0.5f));
            OfflinePlayer p (file, 512);
            // create gives a reader even for a file without frames; the streamer's
            // validateAudioFile is what refuses such a file.
            ASSERT_NE (p.reader, nullptr) << frames;
            p.reader->setLoop (loopOn);
            p.reader->startPlay (true);
            for (int k = 0; k < 50; ++k)
                p.next();
            // Written as a comparison inside ASSERT_TRUE so that a NaN fails as well as a sample
            // above the file's level.
            for (float v : p.left)
                ASSERT_TRUE (std::abs (v) <= 0.5f) << frames;
        }
}

TEST (ReaderJunk, AFileReplacedByJunkIsRefusedAndKeepsThePlayingReader)
{
    ScratchFolder scratch ("ql-reader");
    TestEffect effect;
    AudioFilterStreamer streamer (&effect, nullptr);
    const auto good = SoundFiles::write (Format::wav, scratch.path(), "good", 2, kRate, 44100, SoundFiles::dc (0.5f));
    const auto bad = SoundFiles::write (Format::wav, scratch.path(), "bad", 2, kRate, 44100, SoundFiles::dc (0.5f));
    streamer.initAudioReader (good);
    ASSERT_NE (streamer.getReader(), nullptr);

    juce::MemoryBlock junk (8192);
    // A fixed pattern, so every run tests the same bytes.
    for (size_t i = 0; i < junk.getSize(); ++i)
        junk[i] = (char) (i * 7919 % 251);
    ASSERT_TRUE (bad.replaceWithData (junk.getData(), junk.getSize()));
    // The same junk under a name of every format.
    for (const char* name : { "bad.wav", "bad.aiff", "bad.flac", "bad.ogg", "bad.mp3" })
    {
        const auto f = scratch.file (name);
        ASSERT_TRUE (f.replaceWithData (junk.getData(), junk.getSize()));
        EXPECT_EQ (streamer.validateAudioFile (f), -1) << name;
        EXPECT_EQ (MyAudioReader::create (f, false, 1), nullptr) << name;
        // A refused file must leave the streamer as it was: it still has a reader, and that
        // reader's file is the good one opened first.
        streamer.initAudioReader (f);
        ASSERT_NE (streamer.getReader(), nullptr);
        EXPECT_EQ (streamer.getReader()->getFile(), good) << name;
    }
}

TEST (ReaderInfos, FileInfosText)
{
    ScratchFolder scratch ("ql-reader");
    const auto file = SoundFiles::write (Format::wav, scratch.path(), "infos", 1, kRate, 44100, SoundFiles::dc (0.5f));
    auto reader = MyAudioReader::create (file, false, 1);
    ASSERT_NE (reader, nullptr);
    // The text is compared exactly, including the space before the line break after (float). It
    // gives the file's own single channel, not the two outputs the reader offers.
    EXPECT_EQ (reader->getFileInfos(),
               "type : WAV file\nsample rate : 44100 Hz\n1 channel\n32 bits (float) \n"
               "44100 samples\n1 seconds\n");
}
} // namespace olv
