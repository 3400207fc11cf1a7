#include "tests/quillane/RenderFile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace olv
{
namespace
{
juce::File scratchFile()
{
    return juce::File::getSpecialLocation (juce::File::tempDirectory)
        .getChildFile ("olv-render-file-" + juce::String (juce::Time::getHighResolutionTicks()) + ".render");
}

// The stored renders stand in for the path that made them: the spectral test's
// bound counts on every sample coming back within kResolution of its peak.
TEST (RenderFile, EverySampleComesBackWithinTheResolutionOfItsChannelsPeak)
{
    std::mt19937 rng (5u);
    std::uniform_real_distribution<float> noise (-0.7f, 0.7f);
    std::vector<std::vector<float>> channels (2, std::vector<float> (4096));
    for (auto& c : channels)
        for (auto& x : c)
            x = noise (rng);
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

    // Cut short, the file is no render.
    juce::MemoryBlock whole;
    ASSERT_TRUE (file.loadFileAsData (whole));
    ASSERT_TRUE (file.replaceWithData (whole.getData(), whole.getSize() / 2));
    EXPECT_FALSE (RenderFile::read (file, back));
    EXPECT_TRUE (back.channels.empty());
    file.deleteFile();
    EXPECT_FALSE (RenderFile::read (file, back));
}
} // namespace
} // namespace olv
