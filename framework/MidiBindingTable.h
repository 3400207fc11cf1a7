#pragma once

#include "framework/MidiBinding.h"

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>

namespace olv
{
// The MIDI binding of every parameter, in two forms.
// - The live records: learning, the panels and getMidiBinding read and edit them
//   on the message thread, and only there.
// - The published table: the same records as of the last publication, read whole
//   from any thread (the state writers) without waiting for a writer. It is two
//   buffers, each under a version count that is odd while the buffer is written;
//   a writer fills the buffer that is not published and then publishes it by one
//   atomic index, so a reader copies a whole table even while a writer is stopped
//   half-way through the other buffer.
// The message thread publishes after each change it makes and on each timer tick
// (which covers records edited through getMidiBinding). A state read on another
// thread publishes its records at once; the message thread takes them into the
// live records before it next touches them. Writers of the published table take
// a lock among themselves: the message thread and state readers, never an audio
// thread reading.
class MidiBindingTable
{
public:
    // What InitMIDI writes everywhere; type none binds nothing.
    static constexpr MidiBinding initialRecord { MidiBinding::none, 1, 1, 60, 0 };

    // Sizes the table, every record initialRecord, published. Once, before any
    // other thread reads it.
    void allocate (int count);
    bool isAllocated() const { return count.load (std::memory_order_acquire) > 0; }
    int size() const { return count.load (std::memory_order_acquire); }

    // Message thread: the live records, size() of them, with any state read on
    // another thread taken in first; null before allocate.
    MidiBinding* live();

    // Message thread: publishes the live records when they differ from the
    // published ones.
    void publish();

    // Any thread: a copy of the whole published table into out (size() records).
    void copyPublished (MidiBinding* out) const;

    // Any thread: the whole records of a state block (host order) are repaired and
    // replace the first of the table's records (MidiLearn::readBindings); the rest
    // keep theirs.
    void restore (const uint8_t* data, size_t length, bool onMessageThread);

private:
    static constexpr int wordsPerRecord = (int) (sizeof (MidiBinding) / sizeof (uint32_t));

    void adoptPublishedLocked();
    void publishLocked (const MidiBinding* records);

    std::atomic<int> count { 0 };
    std::unique_ptr<MidiBinding[]> liveRecords;
    // The records last published; writers only, under writerLock.
    std::unique_ptr<MidiBinding[]> publishedCopy;

    std::unique_ptr<std::atomic<uint32_t>[]> buffers[2];
    std::atomic<uint32_t> versions[2] { { 0 }, { 0 } };
    std::atomic<int> current { 0 };

    std::mutex writerLock;
    // Set when a state read on another thread published records the live ones lack.
    std::atomic<bool> liveIsStale { false };
};
} // namespace olv
