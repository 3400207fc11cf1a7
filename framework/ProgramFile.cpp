/*
 * Saves a state block behind a two-word header and loads it again. Loading settles the byte order
 * first, then holds the size against the stream and the limit before allocating, and hands over
 * the ID and block only once every byte has arrived.
 */
#include "framework/ProgramFile.h"

#include "framework/StateByteOrder.h"

#include <limits>

namespace olv
{
bool ProgramFile::write (juce::OutputStream& out, uint32_t programId, const juce::MemoryBlock& block)
{
    if (block.getSize() > std::numeric_limits<uint32_t>::max())
        return false;

    // The block is complete before anything is written, so no seek back is needed.
    const uint32_t words[2] = { programId, (uint32_t) block.getSize() };
    if (! out.write (words, sizeof (words)))
        return false;

    if (block.getSize() > 0 && ! out.write (block.getData(), block.getSize()))
        return false;

    out.flush();
    return true;
}

bool ProgramFile::read (juce::InputStream& in, uint32_t& programId, juce::MemoryBlock& block)
{
    uint32_t words[2] = {};
    if (in.read (words, (int) sizeof (words)) != (int) sizeof (words))
        return false;

    uint32_t id = words[0];
    uint64_t size = words[1];

    // In this form the size word counts units of four bytes: a swapped value of 256 means 1024
    // bytes.
    if (words[1] >= bigEndianSizeThreshold)
    {
        id = StateByteOrder::swapLong (words[0]);
        // 64-bit, so the factor cannot wrap.
        size = (uint64_t) StateByteOrder::swapLong (words[1]) * 4u;
    }

    const int64_t total = in.getTotalLength();
    // A stream of unknown length counts as having nothing left, so only an empty block passes.
    const int64_t left = total < 0 ? 0 : total - in.getPosition();
    if (left < 0 || size > (uint64_t) left || size > maxBlockSize)
        return false;

    juce::MemoryBlock data ((size_t) size, false);
    if (size > 0 && in.read (data.getData(), (int) size) != (int) size)
        return false;

    programId = id;
    block.swapWith (data);
    return true;
}
} // namespace olv
