/*
 * Keeps a bank of 32 named speaker layouts and publishes a copy of one of them as the layout in
 * use. Public methods check the slot number and then edit the bank under bankLock; the helpers
 * ending in Locked expect that lock to be held already, because std::mutex cannot be taken twice
 * by one thread. Editing a slot does not by itself reach the readers of the layout in use: they
 * see it once the slot is published, by a selection, a new channel count or a restore of the slot
 * in use. The geometry edits share the centre fields cogX, cogY and cogZ, so each one recomputes
 * them for its own slot before moving speakers.
 */
#include "nuvolet/engine/SpeakersManager.h"

#include "framework/NumericHelpers.h"
#include "framework/TextHelpers.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace olv
{
namespace
{
struct NamedPosition
{
    const char* name; // nullptr: named by its position
    float x, y;
};

// Only the first count entries of speakers are filled in; the rest are zero with a null name, so
// loops must stop at count.
struct DefaultLayout
{
    const char* name;
    int count;
    NamedPosition speakers[8];
};

// The factory layouts for 1, 2, 4, 5 and 8 speakers; the front-stereo left
// speaker stands at 0.145 on purpose.
const DefaultLayout kDefaultLayouts[] = {
    { "Mono", 1, { { "Center", 0.5f, 0.5f } } },
    { "Front Stereo", 2, { { "Left", 0.145f, 0.85f }, { "Right", 0.85f, 0.85f } } },
    { "Quadraphonic",
      4,
      { { "Left", 0.1875f, 0.8125f },
        { "Right", 0.8125f, 0.8125f },
        { "Left Surround", 0.1875f, 0.1875f },
        { "Right Surround", 0.8125f, 0.1875f } } },
    { "5 Channels",
      5,
      { { "Left", 0.28125f, 0.8875f },
        { "Right", 0.71875f, 0.8875f },
        { "Left Surround", 0.0875f, 0.2875f },
        { "Right Surround", 0.9125f, 0.2875f },
        { "Center", 0.5f, 0.941875f } } },
    { "Octophonic",
      8,
      { { nullptr, 0.33125f, 0.90625f },
        { nullptr, 0.66875f, 0.90625f },
        { nullptr, 0.09375f, 0.66875f },
        { nullptr, 0.90625f, 0.66875f },
        { nullptr, 0.09375f, 0.33125f },
        { nullptr, 0.90625f, 0.33125f },
        { nullptr, 0.33125f, 0.09375f },
        { nullptr, 0.66875f, 0.09375f } } },
};

// Matches the exact count only. Counts such as 0, 3 or 6 give nullptr, which sends
// initSetToDefaultLocked to the circle instead.
const DefaultLayout* defaultLayoutFor (int n)
{
    for (const auto& layout : kDefaultLayouts)
        if (layout.count == n)
            return &layout;
    return nullptr;
}

// snprintf cuts the text to 31 bytes and always writes the NUL, which keeps the fixed name field
// terminated.
void setName (speakerPoint& sp, const char* text)
{
    std::snprintf (sp.name, sizeof (sp.name), "%s", text);
}

void setNumberName (speakerPoint& sp, int number)
{
    std::snprintf (sp.name, sizeof (sp.name), "%d", number);
}

// Speakers on the circle of radius 0.4 around the centre, the first at the front
// centre and the others clockwise seen from above.
void placeOnCircle (SpeakerSets& set, int n)
{
    const double pi = 3.14159265358979323846;
    for (int i = 0; i < n; ++i)
    {
        // The quarter turn taken off puts speaker 0 at the front. With n = 4, i = 0 gives -pi/2
        // and the point (0.5, 0.9), then i = 1 gives 0 and (0.9, 0.5), on the right. With n = 0
        // the loop does not run, so nothing is divided by zero.
        const double theta = i * 2.0 * pi / n - pi / 2.0;
        set.speakers[i].x = float (0.5 + 0.4 * std::cos (theta));
        set.speakers[i].y = float (0.5 - 0.4 * std::sin (theta));
    }
}

int clampCount (int n)
{
    return std::clamp (n, 0, SpeakerSets::kMaxSpeakers);
}

float finiteOr (float v, float fallback)
{
    return std::isfinite (v) ? v : fallback;
}

bool allFinite (std::initializer_list<float> values)
{
    for (float v : values)
        if (! std::isfinite (v))
            return false;
    return true;
}
} // namespace

// The 32 filler names come first because StringArray::set appends when the index is past the end,
// and exchangeSet takes references to existing entries. The bank must be filled before
// setNumChannels, which searches it for a layout that fits.
SpeakersManager::SpeakersManager (int /*numChannels*/)
    : sets {}
    , current (SpeakerSets {})
{
    // Whatever the argument, the manager starts on 2 channels; the processor
    // sets its real count right after.
    for (int k = 0; k < kNumSlots; ++k)
        names.add ("empty");
    initSpeakersSets();
    setNumChannels (2);
}

SpeakersManager::~SpeakersManager() = default;

// Rewrites the whole bank and its names, so a caller that wants one slot has to save the others.
// It takes no lock itself.
void SpeakersManager::buildBuiltInLayouts()
{
    const int defaultCounts[] = { 1, 2, 4, 5, 8 };
    for (int slot = 0; slot < 5; ++slot)
        initSetToDefaultLocked (slot, defaultCounts[slot]);

    // Called for the weights, heights, mutes and number names of eight speakers; the positions and
    // the slot name it sets are replaced just below, so it must run first.
    initSetToDefaultLocked (5, 8);
    placeOnCircle (sets[5], 8);
    names.set (5, "Centred Octo");

    initSetToDefaultLocked (6, 2);
    sets[6].speakers[0].x = 0.1f;
    sets[6].speakers[0].y = 0.5f;
    sets[6].speakers[1].x = 0.9f;
    sets[6].speakers[1].y = 0.5f;
    names.set (6, "Stereo");

    for (int slot = 7; slot < kNumSlots; ++slot)
    {
        // Unused slots hold a copy of the front-stereo pair rather than zero speakers, so slot 1
        // has to be built before this loop.
        sets[slot] = sets[1];
        names.set (slot, "empty");
    }
    // initSetToDefaultLocked leaves angle as it was, so it is cleared here for all 64 speakers of
    // each slot, used or not.
    for (auto& set : sets)
        for (auto& sp : set.speakers)
            sp.angle = 0.0f;
}

bool SpeakersManager::restoreBuiltInSpeakersSet (int slot)
{
    if (! validSlot (slot))
        return false;
    std::lock_guard<std::mutex> lock (bankLock);
    // The built-in bank is only ever made whole: make it, keep the one slot.
    const auto savedSets = sets;
    const auto savedNames = names;
    buildBuiltInLayouts();
    const SpeakerSets builtIn = sets[slot];
    const juce::String builtInName = names[slot];
    sets = savedSets;
    names = savedNames;
    sets[slot] = builtIn;
    names.set (slot, builtInName);
    // Readers hold a published copy, not the bank slot, so restoring the slot in use needs a new
    // publish to be noticed.
    if (slot == currentIndex.load (std::memory_order_relaxed))
        publishSlotLocked (slot);
    return true;
}

void SpeakersManager::initSetToDefault (int slot, int n)
{
    if (! validSlot (slot))
        return;
    std::lock_guard<std::mutex> lock (bankLock);
    initSetToDefaultLocked (slot, n);
}

// Resets the first n speakers and names the slot; angles and speakers from n on keep their
// contents. For n = 4 the table gives "Quadraphonic"; for n = 3 there is no entry, so the speakers
// "1", "2" and "3" go on the circle and the slot becomes "3 Channels".
void SpeakersManager::initSetToDefaultLocked (int slot, int n)
{
    n = clampCount (n);
    SpeakerSets& set = sets[slot];
    for (int i = 0; i < n; ++i)
    {
        speakerPoint& sp = set.speakers[i];
        sp.mute = 0.0f;
        sp.weight = 1.0f;
        sp.z = 0.5f;
        // Numbers go in first because a table entry with a null name keeps them.
        setNumberName (sp, i + 1);
    }
    set.count = n;
    if (const DefaultLayout* layout = defaultLayoutFor (n))
    {
        for (int i = 0; i < n; ++i)
        {
            speakerPoint& sp = set.speakers[i];
            sp.x = layout->speakers[i].x;
            sp.y = layout->speakers[i].y;
            if (layout->speakers[i].name != nullptr)
                setName (sp, layout->speakers[i].name);
        }
        names.set (slot, layout->name);
        return;
    }
    placeOnCircle (set, n);
    names.set (slot, juce::String (n) + " Channels");
}

// An exact match wins at once, the lowest slot first. Otherwise the largest count below n is
// taken, ties going to the lower slot. With the built-in bank, n = 6 finds no match and returns
// slot 3 with its 5 speakers. If each slot has more than n speakers, the result is slot 0.
int SpeakersManager::getBestSetForChannels (int n) const
{
    std::lock_guard<std::mutex> lock (bankLock);
    int best = -1;
    // Starting below zero lets a layout without speakers still count as a candidate.
    int bestCount = -1;
    for (int slot = 0; slot < kNumSlots; ++slot)
    {
        const int count = sets[slot].usedCount();
        if (count == n)
            return slot;
        if (count < n && count > bestCount)
        {
            best = slot;
            bestCount = count;
        }
    }
    return best < 0 ? 0 : best;
}

float SpeakersManager::setNumChannels (int n)
{
    n = std::max (n, 0);
    numChannels.store (n, std::memory_order_relaxed);
    // Must stay outside the locked block below, as getBestSetForChannels takes bankLock itself.
    const int slot = getBestSetForChannels (n);
    {
        std::lock_guard<std::mutex> lock (bankLock);
        // No slot may fit (a bank without small layouts, or no outputs): the
        // best one is then used on its first n speakers, never on more.
        currentIndex.store (slot, std::memory_order_relaxed);
        // The cap matters when slot 0 is only the fallback: for n = 1 and a smallest layout of 2
        // speakers, the published count is 1 while the bank slot keeps 2. The index and the layout
        // are separate stores, so a reader can briefly see one new and the other old.
        publishSlotLocked (slot, n);
    }
    return IndexPopupToFloat (slot, kNumSlots);
}

// Refuses a layout with more speakers than there are channels and leaves the current choice as it
// was.
bool SpeakersManager::setSpeakersSet (int slot)
{
    if (! validSlot (slot))
        return false;
    std::lock_guard<std::mutex> lock (bankLock);
    if (sets[slot].usedCount() > getNumChannels())
        return false;
    currentIndex.store (slot, std::memory_order_relaxed);
    publishSlotLocked (slot);
    return true;
}

// Unlike setSpeakersSet, this makes no comparison with the channel count: the slot is published
// with all its speakers.
void SpeakersManager::setCurrentSpeakersSet (int slot)
{
    if (! validSlot (slot))
        return;
    std::lock_guard<std::mutex> lock (bankLock);
    currentIndex.store (slot, std::memory_order_relaxed);
    publishSlotLocked (slot);
}

// Cuts the count in a local copy, so the bank slot keeps its full size. The caller holds bankLock.
void SpeakersManager::publishSlotLocked (int slot, int maxCount)
{
    SpeakerSets copy = sets[slot];
    copy.count = std::min (copy.usedCount(), std::max (maxCount, 0));
    current.publish (copy);
}

// A bad slot also gives false, so false alone does not mean that the slot can be selected.
bool SpeakersManager::speakerSetNotAllowed (int slot) const
{
    return validSlot (slot) && getNumSpeakersInSet (slot) > getNumChannels();
}

int SpeakersManager::getNumSpeakersInSet (int slot) const
{
    if (! validSlot (slot))
        return 0;
    std::lock_guard<std::mutex> lock (bankLock);
    return sets[slot].usedCount();
}

// Uses the same test as setSpeakersSet, so true marks the slots it would accept for the present
// channel count.
std::array<bool, SpeakersManager::kNumSlots> SpeakersManager::getActiveList() const
{
    std::array<bool, kNumSlots> active {};
    const int channels = getNumChannels();
    std::lock_guard<std::mutex> lock (bankLock);
    for (int slot = 0; slot < kNumSlots; ++slot)
        active[size_t (slot)] = sets[slot].usedCount() <= channels;
    return active;
}

bool SpeakersManager::setSpeakersSet (int slot, const SpeakerSets* layout, bool oldForm)
{
    if (! validSlot (slot) || layout == nullptr)
        return false;
    std::lock_guard<std::mutex> lock (bankLock);
    SpeakerSets& set = sets[slot];
    // Bytes, not a record copy: an older record is only 1796 bytes long.
    std::memcpy (&set, layout, oldForm ? SpeakerSets::kOldFormSize : sizeof (SpeakerSets));
    const int stored = oldForm ? SpeakerSets::kOldMaxSpeakers : SpeakerSets::kMaxSpeakers;
    // Clamped before the loop, which uses it as its bound. An older record claiming 40 speakers is
    // cut to 32, since it carries no data for the others.
    set.count = std::clamp (int (set.count), 0, stored);
    for (int i = 0; i < set.count; ++i)
    {
        speakerPoint& sp = set.speakers[i];
        sp.x = finiteOr (sp.x, 0.5f);
        sp.y = finiteOr (sp.y, 0.5f);
        sp.z = finiteOr (sp.z, 0.5f);
        sp.angle = finiteOr (sp.angle, 0.0f);
        // The negated comparison catches NaN as well as negative weights, because any comparison
        // with NaN is false; isfinite then catches positive infinity.
        if (! (sp.weight >= 0.0f) || ! std::isfinite (sp.weight))
            sp.weight = 1.0f;
        sp.mute = 0.0f;
    }
    // Names from outside: terminated and valid UTF-8, as every name in the bank is.
    for (auto& sp : set.speakers)
        RepairUtf8Field (sp.name, sizeof (sp.name));
    return true;
}

bool SpeakersManager::saveCurrentSpeakersSet (const juce::String& name, int slot)
{
    if (! validSlot (slot))
        return false;
    // Saves the published layout, not the bank slot it came from, so a count cut by setNumChannels
    // is saved cut. The snapshot pins its own copy and needs no bankLock.
    const SpeakerSets layout = current.snapshot();
    std::lock_guard<std::mutex> lock (bankLock);
    sets[slot] = layout;
    names.set (slot, name);
    return true;
}

// Layouts and names swap together. currentIndex keeps its number and does not follow a layout to
// its new slot.
void SpeakersManager::exchangeSet (int a, int b)
{
    if (! validSlot (a) || ! validSlot (b))
        return;
    std::lock_guard<std::mutex> lock (bankLock);
    std::swap (sets[a], sets[b]);
    names.getReference (a).swapWith (names.getReference (b));
}

void SpeakersManager::moveSet (int from, int to)
{
    if (! validSlot (from) || ! validSlot (to) || from == to)
        return;
    std::lock_guard<std::mutex> lock (bankLock);
    // Both branches shift the slots in between by one place. Moving 1 to 3 turns A B C D into A C
    // D B; moving 3 to 1 gives A D B C. names.move makes the same shift, which keeps each name
    // with its layout.
    if (from < to)
        std::rotate (sets.begin() + from, sets.begin() + from + 1, sets.begin() + to + 1);
    else
        std::rotate (sets.begin() + to, sets.begin() + from, sets.begin() + from + 1);
    names.move (from, to);
}

void SpeakersManager::copySet (int from, int to)
{
    if (! validSlot (from) || ! validSlot (to))
        return;
    std::lock_guard<std::mutex> lock (bankLock);
    sets[to] = sets[from];
    names.set (to, names[from]);
}

void SpeakersManager::copy (const SpeakersManager* other)
{
    if (other == nullptr || other == this)
        return;
    // Takes both locks without risk of deadlock when two managers copy from each other. Copying
    // from itself is turned away above, as it would lock one mutex twice. The channel count,
    // current index and published layout are not copied.
    std::scoped_lock lock (bankLock, other->bankLock);
    sets = other->sets;
    names = other->names;
}

void SpeakersManager::setSpeakersSetName (int slot, const juce::String& name)
{
    if (! validSlot (slot))
        return;
    std::lock_guard<std::mutex> lock (bankLock);
    names.set (slot, name);
}

// A step of one keeps the other speakers and the slot name; a larger step rebuilds the slot. From
// 5 speakers, 6 adds one in the middle, 4 drops the last, and 8 replaces everything with
// "Octophonic".
void SpeakersManager::changeNumChannels (int slot, int n)
{
    if (! validSlot (slot))
        return;
    n = clampCount (n);
    std::lock_guard<std::mutex> lock (bankLock);
    SpeakerSets& set = sets[slot];
    const int count = set.usedCount();
    if (n == count)
        return;
    if (n == count + 1)
    {
        // Here n is at most 64, so count is at most 63 and the index stays inside the array.
        // Height, mute, angle and name keep what the entry held, so a speaker dropped and added
        // again gets its old name back.
        speakerPoint& added = set.speakers[count];
        added.x = 0.5f;
        added.y = 0.5f;
        added.weight = 1.0f;
        set.count = n;
    }
    else if (n == count - 1)
        set.count = n;
    else
        initSetToDefaultLocked (slot, n);
}

// Plain average of the used speakers, ignoring weight and mute. The factory front-stereo pair
// gives x = (0.145 + 0.85) / 2 = 0.4975.
void SpeakersManager::computeCenterOfGravityLocked (int slot)
{
    const SpeakerSets& set = sets[slot];
    const int count = set.usedCount();
    if (count == 0)
        return; // no speakers: the previous centre stays
    double sx = 0.0, sy = 0.0, sz = 0.0;
    for (int i = 0; i < count; ++i)
    {
        sx += set.speakers[i].x;
        sy += set.speakers[i].y;
        sz += set.speakers[i].z;
    }
    cogX = float (sx / count);
    cogY = float (sy / count);
    cogZ = float (sz / count);
}

void SpeakersManager::setCenterOfGravity (int slot)
{
    if (! validSlot (slot))
        return;
    std::lock_guard<std::mutex> lock (bankLock);
    computeCenterOfGravityLocked (slot);
}

void SpeakersManager::resizeSpeakersSet (int slot, float factor, int axes)
{
    if (! validSlot (slot) || ! std::isfinite (factor))
        return;
    std::lock_guard<std::mutex> lock (bankLock);
    computeCenterOfGravityLocked (slot);
    SpeakerSets& set = sets[slot];
    const int count = set.usedCount();
    // Enlarging is refused as a whole, before anything is changed, once a speaker lies outside -1
    // to 1, even on an axis that is not being scaled. Doubling the front-stereo pair moves x to
    // -0.2075 and 1.2025; a second doubling is then refused. Shrinking is not checked, so a layout
    // that has grown too far can be brought back.
    if (factor > 1.0f)
        for (int i = 0; i < count; ++i)
            for (float c : { set.speakers[i].x, set.speakers[i].y, set.speakers[i].z })
                if (c > 1.0f || c < -1.0f)
                    return;
    // The axis codes do not follow x, y, z: 1 is x, 2 is z, 3 is y and 0 is all three. Other
    // values change nothing.
    const bool scaleX = axes == 0 || axes == 1;
    const bool scaleY = axes == 0 || axes == 3;
    const bool scaleZ = axes == 0 || axes == 2;
    for (int i = 0; i < count; ++i)
    {
        speakerPoint& sp = set.speakers[i];
        if (scaleX)
            sp.x = (sp.x - cogX) * factor + cogX;
        if (scaleY)
            sp.y = (sp.y - cogY) * factor + cogY;
        if (scaleZ)
            sp.z = (sp.z - cogZ) * factor + cogZ;
    }
}

bool SpeakersManager::translateLocked (int slot, float dx, float dy, float dz)
{
    // Refused when a move points outwards past an edge the centre already crossed.
    const auto refused = [] (float d, float cog) { return (d > 0.0f && cog > 1.0f) || (d < 0.0f && cog < 0.0f); };
    if (refused (dx, cogX) || refused (dy, cogY) || refused (dz, cogZ))
        return false;
    SpeakerSets& set = sets[slot];
    const int count = set.usedCount();
    for (int i = 0; i < count; ++i)
    {
        set.speakers[i].x += dx;
        set.speakers[i].y += dy;
        set.speakers[i].z += dz;
    }
    return true;
}

void SpeakersManager::translateSpeakersSet (int slot, float dx, float dy, float dz)
{
    // A NaN or infinity added here would stay in the coordinates, and no later move could bring
    // them back.
    if (! validSlot (slot) || ! allFinite ({ dx, dy, dz }))
        return;
    std::lock_guard<std::mutex> lock (bankLock);
    computeCenterOfGravityLocked (slot);
    translateLocked (slot, dx, dy, dz);
}

// Angles are in radians. The tilt in the y-z plane comes first, then the turn in the x-y plane;
// swapping the two passes would give another result. Rotating about the centre leaves the centre
// in place, so the second pass can use the same values.
void SpeakersManager::rotateSpeakersSet (int slot, float angle, float tilt)
{
    if (! validSlot (slot) || ! allFinite ({ angle, tilt }))
        return;
    std::lock_guard<std::mutex> lock (bankLock);
    computeCenterOfGravityLocked (slot);
    SpeakerSets& set = sets[slot];
    const int count = set.usedCount();
    const double ct = std::cos (double (tilt)), st = std::sin (double (tilt));
    const double ca = std::cos (double (angle)), sa = std::sin (double (angle));
    for (int i = 0; i < count; ++i)
    {
        speakerPoint& sp = set.speakers[i];
        // Both offsets are read before either coordinate is written, since each new value depends
        // on both old ones.
        const double dy = sp.y - cogY, dz = sp.z - cogZ;
        sp.y = float (ct * dy - st * dz + cogY);
        sp.z = float (st * dy + ct * dz + cogZ);
    }
    for (int i = 0; i < count; ++i)
    {
        speakerPoint& sp = set.speakers[i];
        // With angle = pi/2, a speaker 0.4 to the right of the centre ends 0.4 in front of it, so
        // positive angles turn counterclockwise seen from above.
        const double dx = sp.x - cogX, dy = sp.y - cogY;
        sp.x = float (ca * dx - sa * dy + cogX);
        sp.y = float (sa * dx + ca * dy + cogY);
    }
}

void SpeakersManager::centerSpeakersSet (int slot)
{
    if (! validSlot (slot))
        return;
    std::lock_guard<std::mutex> lock (bankLock);
    computeCenterOfGravityLocked (slot);
    // The edge test cannot refuse this move: a centre above 1 gives a negative step and one below
    // 0 a positive step.
    translateLocked (slot, 0.5f - cogX, 0.5f - cogY, 0.5f - cogZ);
}

bool SpeakersManager::getSpeakersSet (int slot, SpeakerSets* out) const
{
    if (! validSlot (slot) || out == nullptr)
        return false;
    std::lock_guard<std::mutex> lock (bankLock);
    *out = sets[slot];
    return true;
}

// Only the count is corrected; coordinates, weights and names are stored as given, unlike the
// setSpeakersSet overload that restores a record.
bool SpeakersManager::putSpeakersSet (int slot, const SpeakerSets& layout)
{
    if (! validSlot (slot))
        return false;
    std::lock_guard<std::mutex> lock (bankLock);
    sets[slot] = layout;
    sets[slot].count = layout.usedCount();
    return true;
}

juce::String SpeakersManager::getSpeakersSetName (int slot) const
{
    if (! validSlot (slot))
        return {};
    std::lock_guard<std::mutex> lock (bankLock);
    return names[slot];
}

// Returns a copy made under the lock, so the caller can go through it while the bank changes.
juce::StringArray SpeakersManager::getNames() const
{
    std::lock_guard<std::mutex> lock (bankLock);
    return names;
}
} // namespace olv
