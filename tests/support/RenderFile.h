#pragma once

#include <juce_core/juce_core.h>

#include <vector>

namespace olv
{
// A stored multichannel render, kept small enough for the source tree, in one
// of two encodings (zlib over byte planes either way):
// - write: each channel's samples as whole steps of its peak / 2^23 (first
//   differences). A sample read back is within kResolution of the channel's
//   peak of what was written; the peak itself is kept exactly.
// - writeExact: each sample's float bits. A sample reads back bit for bit, for
//   renders an engine must match exactly.
namespace RenderFile
{
constexpr double kResolution = 1.0 / 16777216.0; // 2^-24: half a step

struct Render
{
    std::vector<std::vector<double>> channels; // in double, so that only the step rounds
    std::vector<float> peaks; // the largest magnitude of each channel, as written
    bool exact = false; // written by writeExact
};

// False where the file cannot be written, or the channels differ in length.
bool write (const juce::File& file, const std::vector<std::vector<float>>& channels);
bool writeExact (const juce::File& file, const std::vector<std::vector<float>>& channels);
// False, with render left empty, for a file that is missing, short, longer than
// its header says, or not a render.
bool read (const juce::File& file, Render& render);
} // namespace RenderFile
} // namespace olv
