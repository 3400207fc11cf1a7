#include "framework/MidiBindingTable.h"
#include "framework/RelaxedOrder.h"

#include "framework/MidiLearn.h"

#include <cstring>

namespace olv
{
namespace
{
} // namespace

void MidiBindingTable::allocate (int n)
{
    if (n <= 0 || isAllocated())
        return;

    liveRecords = std::make_unique<MidiBinding[]> ((size_t) n);
    publishedCopy = std::make_unique<MidiBinding[]> ((size_t) n);
    uint32_t initialWords[wordsPerRecord];
    std::memcpy (initialWords, &initialRecord, sizeof (MidiBinding));
    for (auto& buffer : buffers)
    {
        buffer = std::make_unique<std::atomic<uint32_t>[]> ((size_t) n * wordsPerRecord);
        for (int i = 0; i < n * wordsPerRecord; ++i)
            buffer[(size_t) i].store (initialWords[i % wordsPerRecord], relaxed);
    }
    for (int i = 0; i < n; ++i)
        liveRecords[(size_t) i] = publishedCopy[(size_t) i] = initialRecord;

    // Release: a thread that sees the count sees the filled buffers.
    count.store (n, std::memory_order_release);
}

MidiBinding* MidiBindingTable::live()
{
    if (! isAllocated())
        return nullptr;

    if (liveIsStale.load (std::memory_order_acquire))
    {
        const std::lock_guard<std::mutex> guard (writerLock);
        adoptPublishedLocked();
    }
    return liveRecords.get();
}

void MidiBindingTable::publish()
{
    if (! isAllocated())
        return;

    const std::lock_guard<std::mutex> guard (writerLock);
    // A state read on another thread came after the live edits: it wins.
    if (liveIsStale.load (std::memory_order_acquire))
    {
        adoptPublishedLocked();
        return;
    }
    const size_t bytes = (size_t) size() * sizeof (MidiBinding);
    if (std::memcmp (liveRecords.get(), publishedCopy.get(), bytes) != 0)
        publishLocked (liveRecords.get());
}

void MidiBindingTable::copyPublished (MidiBinding* out) const
{
    const int n = size();
    if (n <= 0 || out == nullptr)
        return;

    for (;;)
    {
        const int b = current.load (std::memory_order_acquire);
        const uint32_t before = versions[b].load (std::memory_order_acquire);
        if ((before & 1) != 0)
            continue; // published twice since: the index now names the other buffer

        // Acquire on every word: a word of a later write makes the version read
        // below show that write.
        const auto& words = buffers[b];
        for (int i = 0; i < n; ++i)
        {
            uint32_t record[wordsPerRecord];
            for (int w = 0; w < wordsPerRecord; ++w)
                record[w] = words[(size_t) (i * wordsPerRecord + w)].load (std::memory_order_acquire);
            std::memcpy (&out[i], record, sizeof (MidiBinding));
        }

        if (versions[b].load (relaxed) == before)
            return;
    }
}

void MidiBindingTable::restore (const uint8_t* data, size_t length, bool onMessageThread)
{
    if (! isAllocated())
        return;

    const std::lock_guard<std::mutex> guard (writerLock);
    if (onMessageThread)
    {
        // The live records are the newest here: edits not yet published stay.
        if (liveIsStale.load (std::memory_order_acquire))
            adoptPublishedLocked();
        MidiLearn::readBindings (liveRecords.get(), size(), data, length);
        publishLocked (liveRecords.get());
        return;
    }

    // On the published records, without touching the live ones the message thread owns.
    MidiLearn::readBindings (publishedCopy.get(), size(), data, length);
    publishLocked (publishedCopy.get());
    liveIsStale.store (true, std::memory_order_release);
}

void MidiBindingTable::adoptPublishedLocked()
{
    std::memcpy (liveRecords.get(), publishedCopy.get(), (size_t) size() * sizeof (MidiBinding));
    liveIsStale.store (false, relaxed);
}

void MidiBindingTable::publishLocked (const MidiBinding* records)
{
    const int n = size();
    if (records != publishedCopy.get())
        std::memcpy (publishedCopy.get(), records, (size_t) n * sizeof (MidiBinding));

    const int next = 1 - current.load (relaxed);
    const uint32_t version = versions[next].load (relaxed);
    versions[next].store (version + 1, relaxed); // odd: being written

    auto& words = buffers[next];
    for (int i = 0; i < n; ++i)
    {
        uint32_t record[wordsPerRecord];
        std::memcpy (record, &publishedCopy[(size_t) i], sizeof (MidiBinding));
        for (int w = 0; w < wordsPerRecord; ++w)
            words[(size_t) (i * wordsPerRecord + w)].store (record[w], std::memory_order_release);
    }

    versions[next].store (version + 2, std::memory_order_release);
    current.store (next, std::memory_order_release);
}
} // namespace olv
