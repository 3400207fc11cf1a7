#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

namespace olv
{
// One speaker of a layout. Copied whole into layouts, state chunks and the editor.
struct speakerPoint
{
    float x; // left (0) to right (1)
    float y; // back (0) to front (1)
    float z; // height, 0.5 the middle
    float angle; // radians seen from the centre; written by the space view for drawing
    float mute; // non-zero: the speaker receives no signal
    float weight; // linear, multiplies the speaker's distance exponent
    char name[32]; // UTF-8, NUL-terminated
};

static_assert (sizeof (speakerPoint) == 56, "speakerPoint is stored in states: 56 bytes");
static_assert (offsetof (speakerPoint, x) == 0 && offsetof (speakerPoint, y) == 4 && offsetof (speakerPoint, z) == 8 &&
                   offsetof (speakerPoint, angle) == 12 && offsetof (speakerPoint, mute) == 16 &&
                   offsetof (speakerPoint, weight) == 20 && offsetof (speakerPoint, name) == 24,
               "speakerPoint field offsets");
static_assert (std::is_trivially_copyable<speakerPoint>::value, "speakerPoint is a plain record");

// One layout: the number of speakers used and room for 64.
struct SpeakerSets
{
    static constexpr int kMaxSpeakers = 64;
    // The older stored form held 32 speakers.
    static constexpr int kOldMaxSpeakers = 32;
    static constexpr size_t kOldFormSize = 4 + kOldMaxSpeakers * sizeof (speakerPoint);

    int32_t count;
    speakerPoint speakers[kMaxSpeakers];

    // The speakers a layout really has, whatever a stored count says.
    int usedCount() const { return count < 0 ? 0 : (count > kMaxSpeakers ? kMaxSpeakers : count); }
};

static_assert (sizeof (SpeakerSets) == 3588, "SpeakerSets is stored in states: 3588 bytes");
static_assert (offsetof (SpeakerSets, count) == 0 && offsetof (SpeakerSets, speakers) == 4,
               "SpeakerSets field offsets");
static_assert (SpeakerSets::kOldFormSize == 1796, "older SpeakerSets form: 1796 bytes");
static_assert (std::is_trivially_copyable<SpeakerSets>::value, "SpeakerSets is a plain record");

// A record that one thread replaces while others (the audio thread among them)
// read it. Writers fill a spare copy and publish it with one atomic store of its
// index; readers pin the copy they read, so no reader ever sees a half-written
// record and no writer overwrites a copy that is being read. Reading is wait-free
// in practice (it retries only when a publish lands between its two loads),
// allocation-free and lock-free; writers never block readers.
template <typename Record, int Slots = 8>
class PublishedRecord
{
    static_assert (std::is_trivially_copyable<Record>::value, "published records are plain");
    static_assert (Slots >= 3 && Slots <= 16, "a spare copy is always needed");

    struct SlotData
    {
        Record record {};
        mutable std::atomic<int> readers { 0 };
        std::atomic<bool> owned { false };
    };

public:
    // Holds one published copy until destroyed.
    class Reader
    {
    public:
        Reader (Reader&& other) noexcept
            : slot (other.slot)
        {
            other.slot = nullptr;
        }
        Reader (const Reader&) = delete;
        Reader& operator= (const Reader&) = delete;
        Reader& operator= (Reader&&) = delete;
        ~Reader()
        {
            if (slot != nullptr)
                slot->readers.fetch_sub (1, std::memory_order_release);
        }
        const Record& operator*() const { return slot->record; }
        const Record* operator->() const { return &slot->record; }
        const Record& get() const { return slot->record; }

    private:
        friend class PublishedRecord;
        explicit Reader (const SlotData* s)
            : slot (s)
        {
        }
        const SlotData* slot;
    };

    explicit PublishedRecord (const Record& initial)
    {
        for (auto& s : slots)
            s.record = initial;
    }

    PublishedRecord (const PublishedRecord&) = delete;
    PublishedRecord& operator= (const PublishedRecord&) = delete;

    Reader read() const
    {
        for (;;)
        {
            const int index = indexOf (published.load (std::memory_order_seq_cst));
            slots[index].readers.fetch_add (1, std::memory_order_seq_cst);
            if (indexOf (published.load (std::memory_order_seq_cst)) == index)
                return Reader (&slots[index]);
            slots[index].readers.fetch_sub (1, std::memory_order_release);
        }
    }

    Record snapshot() const { return *read(); }

    void publish (const Record& record)
    {
        update ([&record] (Record& r) { r = record; });
    }

    // Applies edit to a copy of the latest record and publishes the result. When
    // another writer publishes first, the edit is applied again to that newer
    // record, so concurrent updates are never lost. edit may run more than once.
    template <typename Edit>
    void update (Edit&& edit)
    {
        SlotData& target = claimSpareSlot();
        for (;;)
        {
            uint64_t seen = 0;
            {
                // Copy the latest record under a reader pin.
                for (;;)
                {
                    seen = published.load (std::memory_order_seq_cst);
                    const int index = indexOf (seen);
                    slots[index].readers.fetch_add (1, std::memory_order_seq_cst);
                    if (published.load (std::memory_order_seq_cst) == seen)
                    {
                        target.record = slots[index].record;
                        slots[index].readers.fetch_sub (1, std::memory_order_release);
                        break;
                    }
                    slots[index].readers.fetch_sub (1, std::memory_order_release);
                }
            }
            edit (target.record);
            const uint64_t next =
                (((seen >> kIndexBits) + 1) << kIndexBits) | static_cast<uint64_t> (&target - slots.data());
            if (published.compare_exchange_strong (seen, next, std::memory_order_seq_cst))
                break;
        }
        target.owned.store (false, std::memory_order_seq_cst);
    }

private:
    static constexpr int kIndexBits = 4;

    static int indexOf (uint64_t word) { return static_cast<int> (word & ((1u << kIndexBits) - 1)); }

    SlotData& claimSpareSlot()
    {
        for (;;)
        {
            for (auto& s : slots)
            {
                bool expected = false;
                if (! s.owned.compare_exchange_strong (expected, true, std::memory_order_seq_cst))
                    continue;
                const int index = static_cast<int> (&s - slots.data());
                if (indexOf (published.load (std::memory_order_seq_cst)) != index &&
                    s.readers.load (std::memory_order_acquire) == 0)
                    return s;
                s.owned.store (false, std::memory_order_seq_cst);
            }
            // Every spare copy is pinned: only with more readers and writers at once
            // than copies.
            std::this_thread::yield();
        }
    }

    std::array<SlotData, Slots> slots;
    // Low bits: index of the published copy; high bits: publish count (no ABA).
    std::atomic<uint64_t> published { 0 };
};

// How the layout-file operations put questions to the user. The editor installs
// questions that go through the kit's dialogs; with none installed, every
// question is declined and nothing is shown. Tests put their own in.
class LayoutQuestions
{
public:
    struct Question
    {
        juce::String title, message, confirmText, declineText;
    };

    virtual ~LayoutQuestions() = default;
    // Asks without waiting; answer(true) goes on, answer(false) declines. answer
    // is called once, on the message thread, possibly after ask has returned.
    virtual void ask (const Question& question, std::function<void (bool)> answer) = 0;
    // A box with a single OK button; nothing waits for it.
    virtual void tell (const juce::String& title, const juce::String& message) = 0;
};

// The bank of 32 named speaker layouts and the layout in use.
//
// Threads: the bank and its names are edited on the message thread and read by
// the threads that set parameters; a small bank lock serialises them (never taken
// on the audio thread). The layout in use is published whole: the audio thread
// reads it through readCurrent() without locking or allocating.
class SpeakersManager
{
public:
    static constexpr int kNumSlots = 32;
    static constexpr int kMaxSpeakers = SpeakerSets::kMaxSpeakers;

    using CurrentReader = PublishedRecord<SpeakerSets>::Reader;

    explicit SpeakersManager (int numChannels);
    ~SpeakersManager();
    SpeakersManager (const SpeakersManager&) = delete;
    SpeakersManager& operator= (const SpeakersManager&) = delete;

    // Fills the bank from the first usable default bank file (the user's, then the
    // common folder's user and factory banks), else with the built-in layouts.
    void initSpeakersSets();
    void initSetToDefault (int slot, int n);
    // Puts back the built-in layout and name of one slot; false for a bad slot.
    bool restoreBuiltInSpeakersSet (int slot);

    int getBestSetForChannels (int n) const;
    float setNumChannels (int n);
    bool setSpeakersSet (int slot);
    void setCurrentSpeakersSet (int slot);
    bool speakerSetNotAllowed (int slot) const;
    int getNumSpeakersInSet (int slot) const;
    std::array<bool, kNumSlots> getActiveList() const;

    // Restores a stored layout (the older 1796-byte form when oldForm; speakers 32
    // to 63 then keep what they held). Counts are cut to the speakers the form
    // holds, non-finite coordinates become 0.5, non-finite or negative weights 1,
    // names are terminated, mutes cleared. false for a bad slot or no record.
    bool setSpeakersSet (int slot, const SpeakerSets* layout, bool oldForm);
    bool saveCurrentSpeakersSet (const juce::String& name, int slot);
    void exchangeSet (int a, int b);
    void moveSet (int from, int to);
    void copySet (int from, int to);
    void copy (const SpeakersManager* other);
    void setSpeakersSetName (int slot, const juce::String& name);
    void changeNumChannels (int slot, int n);

    void setCenterOfGravity (int slot);
    void resizeSpeakersSet (int slot, float factor, int axes);
    void translateSpeakersSet (int slot, float dx, float dy, float dz);
    void rotateSpeakersSet (int slot, float angle, float tilt);
    void centerSpeakersSet (int slot);

    // A copy of a bank slot; false (out untouched) for a bad slot.
    bool getSpeakersSet (int slot, SpeakerSets* out) const;
    // Replaces a bank slot's speakers (the editor's working manager); the count is
    // cut to 0..64. false for a bad slot or no record.
    bool putSpeakersSet (int slot, const SpeakerSets& layout);
    juce::String getSpeakersSetName (int slot) const;
    juce::StringArray getNames() const;

    // The layout in use, for the audio thread (no lock, no allocation).
    CurrentReader readCurrent() const { return current.read(); }
    SpeakerSets getCurrentSpeakersSet() const { return current.snapshot(); }
    int getCurrentIndex() const { return currentIndex.load (std::memory_order_relaxed); }
    int getNumChannels() const { return numChannels.load (std::memory_order_relaxed); }

    // Layout files and texts; message thread only. A bank (".ala") holds all 32
    // slots, a single layout (".lay", and the clipboard text) one. Reading refuses
    // oversized texts and any DTD or entity declaration. All of them refuse a slot
    // outside 0..31 with false or an empty text.

    // Reads a bank into the 32 slots; false, changing nothing, for a file that is
    // unreadable, does not parse, has another root or not exactly 32 layouts.
    // activeSlot is the slot in use (-1: none): when its speaker count would
    // change, the user is asked first, and that one slot is loaded or kept when
    // the answer arrives. onDone receives the result once: at once when nothing
    // is asked, else with the answer (never once the manager is gone).
    bool loadAllSpeakersSet (const juce::File& file, int activeSlot, std::function<void (bool)> onDone = {});
    bool saveAllSpeakersSet (const juce::File& file) const;
    // Reads a single layout into slot. Refused with a message, changing nothing,
    // when slot is activeSlot, that is the slot in use, and the counts differ.
    bool loadXMLSpeakersSet (const juce::File& file, int slot, int activeSlot);
    bool saveXMLSpeakersSet (const juce::File& file, int slot) const;
    juce::String getXMLString (int slot) const;
    bool setXMLString (const juce::String& text, int slot);
    static bool isLayoutStringValid (const juce::String& text);
    static juce::String getLayoutStringTitle (const juce::String& text);

    // The user's data folder, ending with "/"; "Save as Default" writes there.
    static juce::String getDefaultLayoutFolder();
    // Writes the bank as "defaultUserLayout.ala" there, making the folder.
    bool SaveDefaultSpeakersSet() const;

    // Where the default banks are looked for (process-wide): the user's and the
    // common data folder. Tests point them elsewhere before making a manager.
    static void setDataFolders (const juce::File& user, const juce::File& common);
    static void usePlatformDataFolders();

    // nullptr: none; every question is declined and nothing is shown.
    void setLayoutQuestions (std::shared_ptr<LayoutQuestions> questions);

    float getCogX() const { return cogX; }
    float getCogY() const { return cogY; }
    float getCogZ() const { return cogZ; }

private:
    static bool validSlot (int slot) { return slot >= 0 && slot < kNumSlots; }
    void initSetToDefaultLocked (int slot, int n);
    void buildBuiltInLayouts();
    void computeCenterOfGravityLocked (int slot);
    bool translateLocked (int slot, float dx, float dy, float dz);
    void publishSlotLocked (int slot, int maxCount = kMaxSpeakers);
    void publishIfCurrentLocked (int slot);
    bool loadDefaultBank (const juce::File& file);
    bool applyBank (const juce::XmlElement& bank, int activeSlot, std::function<void (bool)> onDone);
    LayoutQuestions& questionsToAsk();

    std::atomic<int> numChannels { 2 };
    std::array<SpeakerSets, kNumSlots> sets;
    PublishedRecord<SpeakerSets> current;
    juce::StringArray names;
    std::atomic<int> currentIndex { -1 };
    float cogX = 0.5f, cogY = 0.5f, cogZ = 0.5f;
    mutable std::mutex bankLock;
    std::shared_ptr<LayoutQuestions> questions;
    // Answers that arrive after the manager is gone find this expired.
    std::shared_ptr<bool> alive = std::make_shared<bool> (true);
};
} // namespace olv
