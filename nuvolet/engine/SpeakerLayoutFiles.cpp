// The layout files and texts of SpeakersManager, and the start-up read of the
// default banks.
#include "nuvolet/engine/SpeakersManager.h"

#include "framework/NumericHelpers.h"
#include "framework/TextHelpers.h"
#include "framework/SafeXml.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <vector>

namespace olv
{
namespace
{
// Nesting in a bank file: one SpeakerSet holds the Speakers elements, and each of those holds its
// S elements. A single-layout file has Speakers as its root. Loading compares only the root's tag;
// children are taken by position, whatever their tag.
const char* const kBankTag = "SpeakerSet";
const char* const kLayoutTag = "Speakers";
const char* const kSpeakerTag = "S";
const char* const kUserBankName = "defaultUserLayout.ala";
const char* const kFactoryBankName = "defaultLayout.ala";

// Bytes of a speaker name kept by a bank load and by a single-layout load; the
// 32-byte field keeps its terminator either way.
constexpr size_t kBankNameBytes = 30;
constexpr size_t kLayoutNameBytes = 31;

// Process-wide folder choice; lock guards the flag and both paths together.
struct DataFolders
{
    std::mutex lock;
    bool overridden = false;
    juce::File user, common;
};

// A function-local static is built on first use, and the language makes that thread-safe, so
// callers need no set-up order.
DataFolders& dataFolders()
{
    static DataFolders folders;
    return folders;
}

// Both paths are copied under one lock, so a caller never gets the user folder of one setting with
// the common folder of another.
void currentDataFolders (juce::File& user, juce::File& common)
{
    DataFolders& folders = dataFolders();
    std::lock_guard<std::mutex> lock (folders.lock);
    if (folders.overridden)
    {
        user = folders.user;
        common = folders.common;
        return;
    }
    user = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getChildFile ("Olv/BrisquelData");
    common = juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory)
                 .getChildFile ("Application Support/Olv/BrisquelData");
}

juce::File userDataFolder()
{
    juce::File user, common;
    currentDataFolders (user, common);
    return user;
}

// Files store a coordinate c of 0..1 as 2c - 1.
double toFileCoordinate (float c)
{
    // For example 0.25 is stored as -0.5, and fromFileCoordinate turns it back: (-0.5 + 1) * 0.5 =
    // 0.25.
    return 2.0 * double (c) - 1.0;
}

// A value that is not finite, or that no float holds, is the attribute's default.
float fromFileCoordinate (double v)
{
    // The range is tested in double before the cast, because converting a double that float can't
    // represent is undefined. An absent attribute is read as 0 and so lands on 0.5, the same value
    // as the fallback.
    const double c = (v + 1.0) * 0.5;
    return std::isfinite (c) && std::abs (c) <= double (FLT_MAX) ? float (c) : 0.5f;
}

// Files hold the weight in decibels. The clamp keeps the cast to float in range, and the second
// finite test catches a gain that overflows during the conversion.
float fromFileWeight (double dB)
{
    if (! std::isfinite (dB))
        return 1.0f;
    const float weight = dBtoLinear (float (std::clamp (dB, -1.0e6, 1.0e6)));
    return std::isfinite (weight) ? weight : 1.0f;
}

// The pointers stay owned by parent, so the list is usable only while that element lives and keeps
// its children.
std::vector<const juce::XmlElement*> childElements (const juce::XmlElement& parent)
{
    std::vector<const juce::XmlElement*> children;
    for (const auto* child : parent.getChildIterator())
        if (! child->isTextElement())
            children.push_back (child);
    return children;
}

// Stops at the limit readLayout also applies: a layout with 70 speaker elements counts as 64, so
// this number can be compared with the count of a stored set.
int countSpeakerElements (const juce::XmlElement& layout)
{
    int n = 0;
    for (const auto* child : layout.getChildIterator())
        if (! child->isTextElement() && ++n == SpeakerSets::kMaxSpeakers)
            break;
    return n;
}

// Character references such as "&#x7FFFFFFF;" pass the XML parser; names in
// the bank are kept valid UTF-8 as the state path keeps them. The bytes are
// counted as stored: JUCE counts them by decoding, which miscounts the bytes
// it wrote for a code point above U+10FFFF and would cut what follows.
juce::String validLayoutText (const juce::String& name)
{
    const char* raw = name.toRawUTF8();
    // One byte more than the text, filled with zeros, so the copy below is terminated.
    std::vector<char> bytes (std::strlen (raw) + 1, 0);
    std::memcpy (bytes.data(), raw, bytes.size() - 1);
    const size_t length = RepairUtf8Field (bytes.data(), bytes.size());
    return juce::String::fromUTF8 (bytes.data(), (int) length);
}

// Overwrites everything in sp but the angle. Missing coordinates give 0.5, and a missing name
// becomes the speaker's 1-based position, so the third speaker is called "3".
void readSpeaker (const juce::XmlElement& e, speakerPoint& sp, int position, size_t nameBytes)
{
    sp.x = fromFileCoordinate (SafeXml::getDoubleAttribute (e, "x", 0.0));
    sp.y = fromFileCoordinate (SafeXml::getDoubleAttribute (e, "y", 0.0));
    sp.z = fromFileCoordinate (SafeXml::getDoubleAttribute (e, "z", 0.0));
    sp.weight = fromFileWeight (SafeXml::getDoubleAttribute (e, "weight", 0.0));
    sp.mute = 0.0f;
    // angle is not in the files: it keeps what it held.
    std::memset (sp.name, 0, sizeof (sp.name));
    const juce::String name = e.getStringAttribute ("name", juce::String (position + 1));
    // The size passed includes the terminator: 30 name bytes use 31 of the field, 31 use all 32.
    // The repair that follows works within the same bound.
    CopyUtf8Field (sp.name, nameBytes + 1, name.toRawUTF8());
    RepairUtf8Field (sp.name, nameBytes + 1);
}

// Speakers past the 64th are dropped.
void readLayout (const juce::XmlElement& layout, SpeakerSets& set, size_t nameBytes)
{
    int j = 0;
    for (const auto* child : layout.getChildIterator())
    {
        if (child->isTextElement())
            continue;
        if (j == SpeakerSets::kMaxSpeakers)
            break;
        readSpeaker (*child, set.speakers[j], j, nameBytes);
        ++j;
    }
    // Entries from j on are not cleared; the count alone marks them as unused.
    set.count = j;
}

juce::String bankLayoutName (const juce::XmlElement& layout)
{
    // A layout without a name is called after its speaker count, for example "8".
    return validLayoutText (layout.getStringAttribute ("name", juce::String (countSpeakerElements (layout))));
}

// Reads the live set, so callers hold bankLock while it runs. The returned tree holds its own
// copies and can be written after the lock is released.
std::unique_ptr<juce::XmlElement> layoutElement (const SpeakerSets& set, const juce::String& name)
{
    auto layout = std::make_unique<juce::XmlElement> (kLayoutTag);
    layout->setAttribute ("name", name);
    const int count = set.usedCount();
    for (int j = 0; j < count; ++j)
    {
        const speakerPoint& sp = set.speakers[j];
        // The new child belongs to layout; s is only borrowed to fill in its attributes.
        auto* s = layout->createNewChildElement (kSpeakerTag);
        s->setAttribute ("x", toFileCoordinate (sp.x));
        s->setAttribute ("y", toFileCoordinate (sp.y));
        s->setAttribute ("z", toFileCoordinate (sp.z));
        s->setAttribute ("weight", double (linearToDB (sp.weight)));
        // Every name in the bank is valid UTF-8 (stored layouts are repaired on the way in).
        s->setAttribute ("name", juce::String::fromUTF8 (sp.name, int (strnlen (sp.name, sizeof (sp.name)))));
    }
    return layout;
}

// Returns null for text that does not parse and for any other root tag, so a whole bank is refused
// here.
std::unique_ptr<juce::XmlElement> parseSingleLayout (const juce::String& text)
{
    auto xml = SafeXml::parseText (text);
    if (xml == nullptr || xml->getTagName() != kLayoutTag)
        return nullptr;
    return xml;
}

// With no questions installed (no editor) nothing is shown: every question is
// declined and every notice dropped.
class NoQuestions final : public LayoutQuestions
{
public:
    // Answers inside the call itself, so whoever asks must be ready for the callback to run before
    // ask returns.
    void ask (const Question&, std::function<void (bool)> answer) override { answer (false); }
    void tell (const juce::String&, const juce::String&) override {}
};
} // namespace

// Affects every manager in the process from the next folder lookup on; banks already loaded stay
// as they are.
void SpeakersManager::setDataFolders (const juce::File& user, const juce::File& common)
{
    DataFolders& folders = dataFolders();
    std::lock_guard<std::mutex> lock (folders.lock);
    folders.overridden = true;
    folders.user = user;
    folders.common = common;
}

void SpeakersManager::usePlatformDataFolders()
{
    DataFolders& folders = dataFolders();
    std::lock_guard<std::mutex> lock (folders.lock);
    folders.overridden = false;
    folders.user = juce::File();
    folders.common = juce::File();
}

juce::String SpeakersManager::getDefaultLayoutFolder()
{
    return juce::File::addTrailingSeparator (userDataFolder().getFullPathName());
}

void SpeakersManager::setLayoutQuestions (std::shared_ptr<LayoutQuestions> newQuestions)
{
    questions = std::move (newQuestions);
}

// Callers get an object to talk to either way, so they need no null test. The reference to an
// installed object is good only while that object is still held.
LayoutQuestions& SpeakersManager::questionsToAsk()
{
    static NoQuestions none;
    if (questions != nullptr)
        return *questions;
    return none;
}

// The caller holds bankLock, as the sets are read for publishing. A slot that is not the current
// one is left alone.
void SpeakersManager::publishIfCurrentLocked (int slot)
{
    if (validSlot (slot) && slot == currentIndex.load (std::memory_order_relaxed))
        publishSlotLocked (slot);
}

void SpeakersManager::initSpeakersSets()
{
    juce::File user, common;
    currentDataFolders (user, common);
    // The first usable bank wins; a damaged one must not leave the bank empty
    // (that would silence every output), so the search goes on past it.
    for (const juce::File& bank : { user.getChildFile (kUserBankName), common.getChildFile (kUserBankName),
                                    common.getChildFile (kFactoryBankName) })
        if (loadDefaultBank (bank))
            return;
    // Locked only at this point: loadDefaultBank takes bankLock itself through applyBank, and a
    // std::mutex must not be locked twice by one thread.
    std::lock_guard<std::mutex> lock (bankLock);
    buildBuiltInLayouts();
    publishIfCurrentLocked (currentIndex.load (std::memory_order_relaxed));
}

bool SpeakersManager::loadDefaultBank (const juce::File& file)
{
    // No slot is in use for a default bank: nothing is asked.
    return file.existsAsFile() && loadAllSpeakersSet (file, -1);
}

// An activeSlot of -1 means that no slot is in use, which rules out any question. A true result
// says the bank was accepted, though a question may still be open; onDone reports the end of the
// whole load.
bool SpeakersManager::loadAllSpeakersSet (const juce::File& file, int activeSlot, std::function<void (bool)> onDone)
{
    // Reports a failure both ways, through the callback and the return value.
    const auto fail = [&onDone]
    {
        if (onDone)
            onDone (false);
        return false;
    };
    if (activeSlot != -1 && ! validSlot (activeSlot))
        return fail();
    // Read and parse before the bank is locked.
    const auto xml = SafeXml::parseFile (file);
    if (xml == nullptr || xml->getTagName() != kBankTag)
        return fail();
    // applyBank returns false only before it has called onDone, so fail cannot make it run twice.
    if (! applyBank (*xml, activeSlot, onDone))
        return fail();
    return true;
}

// Fills the slots from a parsed bank. When the active slot's speaker count would change, that slot
// is left out and decided by a question, while the others are loaded at once.
bool SpeakersManager::applyBank (const juce::XmlElement& bank, int activeSlot, std::function<void (bool)> onDone)
{
    // The number of layouts is checked before any slot is touched, so a bank of the wrong size
    // changes nothing.
    const auto layouts = childElements (bank);
    if (int (layouts.size()) != kNumSlots)
        return false;

    std::shared_ptr<juce::XmlElement> asked;
    LayoutQuestions::Question question;
    {
        std::lock_guard<std::mutex> lock (bankLock);
        // The 1 is a mere filler: with activeSlot at -1, no k equals it and the comparison below
        // is never reached.
        const int expected = activeSlot >= 0 ? sets[activeSlot].usedCount() : 1;
        for (int k = 0; k < kNumSlots; ++k)
        {
            const juce::XmlElement& layout = *layouts[size_t (k)];
            const int n = countSpeakerElements (layout);
            const juce::String name = bankLayoutName (layout);
            // For example, if the active slot holds 8 speakers and the file has 12 there, the slot
            // keeps its 8 until the user agrees.
            if (k == activeSlot && n != expected)
            {
                // A deep copy, because the parsed bank is destroyed when loadAllSpeakersSet
                // returns and the answer may come later.
                asked = std::make_shared<juce::XmlElement> (layout);
                question.title = "Load All Layout";
                question.message = "Layout \"" + name + "\" (" + juce::String (n) + " channels)" + " on slot " +
                    juce::String (activeSlot + 1) + "\nis not compatible with the current layout (" +
                    juce::String (expected) + " channels)" + "\n\nDo you want to load it ?";
                question.confirmText = "Load it !";
                question.declineText = "Don't Load";
                continue;
            }
            readLayout (layout, sets[k], kBankNameBytes);
            names.set (k, name);
        }
        // The layout in use stays as it was until it is selected again.
    }

    if (asked == nullptr)
    {
        if (onDone)
            onDone (true);
        return true;
    }

    // The question is answered later; the manager may be gone by then.
    std::weak_ptr<bool> token = alive;
    // Shared by all copies of the callback, so only the first answer counts and onDone is not
    // called again by a second one.
    auto answered = std::make_shared<bool> (false);
    // Asked outside the lock's scope: the answer may arrive within this call, and accepting locks
    // bankLock.
    questionsToAsk().ask (question,
                          [this, token, answered, asked, activeSlot, onDone] (bool load)
                          {
                              // The token is tested before any member is used, since this may
                              // dangle once the manager is gone. In that case onDone is not called
                              // either.
                              if (*answered || token.expired())
                                  return;
                              *answered = true;
                              if (load)
                              {
                                  std::lock_guard<std::mutex> lock (bankLock);
                                  readLayout (*asked, sets[activeSlot], kBankNameBytes);
                                  names.set (activeSlot, bankLayoutName (*asked));
                              }
                              // Reports true after a refusal too, because the rest of the bank has
                              // been loaded.
                              if (onDone)
                                  onDone (true);
                          });
    return true;
}

bool SpeakersManager::saveAllSpeakersSet (const juce::File& file) const
{
    juce::XmlElement bank (kBankTag);
    {
        // Held only while the tree is built, so a slow disk does not block other users of the
        // bank. Every slot is written, empty ones included, since applyBank demands the full
        // number. addChildElement takes over the released pointer.
        std::lock_guard<std::mutex> lock (bankLock);
        for (int k = 0; k < kNumSlots; ++k)
            bank.addChildElement (layoutElement (sets[k], names[k]).release());
    }
    // Written through a temporary file that then replaces the target.
    return bank.writeTo (file);
}

// Imports one layout into slot. A different speaker count is refused outright when slot is the
// active one, where a bank load would ask. An activeSlot of -1 turns that check off.
bool SpeakersManager::loadXMLSpeakersSet (const juce::File& file, int slot, int activeSlot)
{
    if (! validSlot (slot) || (activeSlot != -1 && ! validSlot (activeSlot)))
        return false;
    juce::String text;
    if (! SafeXml::readTextFile (file, text))
        return false;
    const auto xml = parseSingleLayout (text);
    if (xml == nullptr)
        return false;
    const int n = countSpeakerElements (*xml);

    // A unique_lock, so that it can be released before the notice is shown.
    std::unique_lock<std::mutex> lock (bankLock);
    // For example, a 6-speaker file is refused for an active slot with 8 speakers but accepted for
    // any other slot.
    if (activeSlot != -1 && slot == activeSlot && currentIndex.load (std::memory_order_relaxed) == activeSlot &&
        n != sets[activeSlot].usedCount())
    {
        // Copied while the lock is still held, as the set may change once it is released.
        const int inUse = sets[activeSlot].usedCount();
        lock.unlock();
        questionsToAsk().tell ("Import layout",
                               "Cannot import \"" + file.getFileNameWithoutExtension() + "\" (" + juce::String (n) +
                                   " channels)\n" + "in active layout (" + juce::String (inUse) + " channels) : \n" +
                                   "different number of channels");
        return false;
    }
    readLayout (*xml, sets[slot], kLayoutNameBytes);
    // Unlike in a bank load, a missing name gives an empty one here, not the speaker count.
    names.set (slot, validLayoutText (xml->getStringAttribute ("name")));
    // Under the same lock as the edit, so no other holder of bankLock can change the slot between
    // the two steps.
    publishIfCurrentLocked (slot);
    return true;
}

// The layout is copied into XML under the lock and written after it, so file access does not hold
// up the bank.
bool SpeakersManager::saveXMLSpeakersSet (const juce::File& file, int slot) const
{
    if (! validSlot (slot))
        return false;
    std::unique_ptr<juce::XmlElement> layout;
    {
        std::lock_guard<std::mutex> lock (bankLock);
        layout = layoutElement (sets[slot], names[slot]);
    }
    return layout->writeTo (file);
}

// Gives the text form that setXMLString reads back, or an empty string for an invalid slot.
juce::String SpeakersManager::getXMLString (int slot) const
{
    if (! validSlot (slot))
        return {};
    std::unique_ptr<juce::XmlElement> layout;
    {
        std::lock_guard<std::mutex> lock (bankLock);
        layout = layoutElement (sets[slot], names[slot]);
    }
    return layout->toString();
}

// Makes no comparison of speaker counts: text with another count replaces even the current slot
// and is published at once. Text that does not parse leaves the slot unchanged.
bool SpeakersManager::setXMLString (const juce::String& text, int slot)
{
    if (! validSlot (slot))
        return false;
    const auto xml = parseSingleLayout (text);
    if (xml == nullptr)
        return false;
    std::lock_guard<std::mutex> lock (bankLock);
    readLayout (*xml, sets[slot], kLayoutNameBytes);
    names.set (slot, validLayoutText (xml->getStringAttribute ("name")));
    publishIfCurrentLocked (slot);
    return true;
}

// Tests only that the text parses and has the right root; a layout without speakers passes.
bool SpeakersManager::isLayoutStringValid (const juce::String& text)
{
    return parseSingleLayout (text) != nullptr;
}

// Empty both for text that is not a layout and for a layout without a name.
juce::String SpeakersManager::getLayoutStringTitle (const juce::String& text)
{
    const auto xml = parseSingleLayout (text);
    return xml != nullptr ? xml->getStringAttribute ("name") : juce::String();
}

// Writes the file that initSpeakersSets tries first, so this bank is preferred at the next start.
// createDirectory also succeeds when the folder already exists.
bool SpeakersManager::SaveDefaultSpeakersSet() const
{
    const juce::File folder = userDataFolder();
    if (! folder.createDirectory().wasOk())
        return false;
    return saveAllSpeakersSet (folder.getChildFile (kUserBankName));
}
} // namespace olv
