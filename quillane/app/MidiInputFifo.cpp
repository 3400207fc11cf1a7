/*
 * Hands messages over through a ring of fixed slots: push copies one message into one slot, and
 * drainInto empties the ready slots in order of arrival.
 */
#include "quillane/app/MidiInputFifo.h"

namespace olv
{
void MidiInputFifo::push (const juce::MidiMessage& message)
{
    const int size = message.getRawDataSize();
    if (size < 1 || size > 3)
        return;

    const std::lock_guard<std::mutex> lock (producers);
    const auto scope = fifo.write (1);
    // Full at 1023 waiting messages, as AbstractFifo keeps one slot free.
    if (scope.blockSize1 < 1)
        return;
    auto& e = events[(size_t) scope.startIndex1];
    const auto* raw = message.getRawData();
    for (int i = 0; i < size; ++i)
        e.data[i] = raw[i];
    e.size = (uint8_t) size;
}

void MidiInputFifo::reserve (juce::MidiBuffer& dest)
{
    // Each event takes its time stamp, its size and its bytes.
    dest.ensureSize ((size_t) capacity * (sizeof (int32_t) + sizeof (uint16_t) + 4));
}

void MidiInputFifo::drainInto (juce::MidiBuffer& dest)
{
    dest.clear();
    const auto scope = fifo.read (fifo.getNumReady());
    const auto add = [&] (int start, int count)
    {
        for (int k = 0; k < count; ++k)
        {
            const auto& e = events[(size_t) (start + k)];
            dest.addEvent (e.data, e.size, 0);
        }
    };
    add (scope.startIndex1, scope.blockSize1);
    // The part that wrapped round: ten messages from slot 1020 lie in 1020 to 1023, then 0 to 5.
    // The slots are freed when scope ends, after the copy.
    add (scope.startIndex2, scope.blockSize2);
}

void MidiInputFifo::reset()
{
    const std::lock_guard<std::mutex> lock (producers);
    fifo.reset();
}
} // namespace olv
