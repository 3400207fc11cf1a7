#include "tests/support/RenderFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

namespace olv
{
namespace
{
std::vector<std::vector<float>> NoiseChannels (size_t count, size_t length, unsigned seed, float amplitude)
{
    std::mt19937 rng (seed);
    std::uniform_real_distribution<float> noise (-amplitude, amplitude);
    std::vector<std::vector<float>> channels (count, std::vector<float> (length));
    for (auto& c : channels)
        for (auto& x : c)
            x = noise (rng);
    return channels;
}

juce::File scratchFile()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory)
        .getChildFile ("olv-render-file-" + juce::String (juce::Time::getHighResolutionTicks()) + ".render");
}

// Cut short, the file is no render; then it is deleted.
void ExpectNoRenderOnceCutShort (const juce::File& file)
{
    juce::MemoryBlock whole;
    ASSERT_TRUE (file.loadFileAsData (whole));
    ASSERT_TRUE (file.replaceWithData (whole.getData(), whole.getSize() / 2));
    RenderFile::Render back;
    EXPECT_FALSE (RenderFile::read (file, back));
    EXPECT_TRUE (back.channels.empty());
    file.deleteFile();
}

// The stored renders stand in for the path that made them: the spectral test's
// bound counts on every sample coming back within kResolution of its peak.
TEST (RenderFile, EverySampleComesBackWithinTheResolutionOfItsChannelsPeak)
{
    auto channels = NoiseChannels (2, 4096, 5u, 0.7f);
    channels[0][10] = -0.9f; // the peak, negative
    channels[1][0] = 1.0e-9f; // far below one step
    channels[1][1] = 0.0f;

    const auto file = scratchFile();
    ASSERT_TRUE (RenderFile::write (file, channels));
    RenderFile::Render back;
    ASSERT_TRUE (RenderFile::read (file, back));
    ASSERT_EQ (back.channels.size(), 2u);
    EXPECT_EQ (back.peaks[0], 0.9f);
    for (size_t c = 0; c < 2; ++c)
    {
        ASSERT_EQ (back.channels[c].size(), channels[c].size());
        double worst = 0.0;
        for (size_t i = 0; i < channels[c].size(); ++i)
            worst = std::max (worst, std::fabs (back.channels[c][i] - (double) channels[c][i]));
        EXPECT_LE (worst, RenderFile::kResolution * back.peaks[c]) << "channel " << c;
    }
    EXPECT_EQ (back.channels[0][10], -0.9f);

    ExpectNoRenderOnceCutShort (file);
    EXPECT_FALSE (RenderFile::read (file, back));
}

// Tambrel's block engine must match its stored renders exactly: every float
// comes back bit for bit, signed zeros, subnormals and extremes too.
TEST (RenderFile, AnExactRenderComesBackBitForBit)
{
    auto channels = NoiseChannels (3, 3000, 9u, 1.0f);
    channels[0][0] = -0.0f;
    channels[0][1] = std::numeric_limits<float>::denorm_min();
    channels[1][2] = -std::numeric_limits<float>::max();
    channels[2][3] = 1.0e-30f;
    channels[2][4] = 0.1f;

    const auto file = scratchFile();
    ASSERT_TRUE (RenderFile::writeExact (file, channels));
    RenderFile::Render back;
    ASSERT_TRUE (RenderFile::read (file, back));
    EXPECT_TRUE (back.exact);
    ASSERT_EQ (back.channels.size(), 3u);
    for (size_t c = 0; c < 3; ++c)
    {
        ASSERT_EQ (back.channels[c].size(), channels[c].size());
        for (size_t i = 0; i < channels[c].size(); ++i)
        {
            const float x = (float) back.channels[c][i];
            ASSERT_EQ (std::memcmp (&x, &channels[c][i], sizeof (float)), 0) << "channel " << c << ", sample " << i;
        }
    }
    EXPECT_EQ (back.peaks[1], std::numeric_limits<float>::max());

    ExpectNoRenderOnceCutShort (file);
}
} // namespace
} // namespace olv
