// Speaker-layout banks and single layouts as XML files and text, and the
// default banks read when a manager is made.
#include "EmptyLayoutFolders.h"
#include "nuvolet/engine/Nuvolet.h"
#include "nuvolet/engine/SpeakersManager.h"
#include "tests/support/FifoWatch.h"
#include "tests/support/ScratchFolder.h"

#include <juce_core/juce_core.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "framework/SafeXml.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace olv
{
namespace
{
// Answers questions without a GUI and keeps what was asked.
struct RecordingQuestions : LayoutQuestions
{
    // Each question shares its index with its callback in answers, because ask pushes onto both
    // vectors. The tests use answers[0] to reply to asked[0].
    std::vector<Question> asked;
    std::vector<std::function<void (bool)>> answers;
    std::vector<std::pair<juce::String, juce::String>> told;

    // The callback is stored and not run, so a question stays open until the test calls it. That
    // lets a test look at the manager while it waits, answer twice, or answer after the manager
    // has been destroyed.
    void ask (const Question& question, std::function<void (bool)> answer) override
    {
        asked.push_back (question);
        answers.push_back (std::move (answer));
    }
    void tell (const juce::String& title, const juce::String& message) override { told.emplace_back (title, message); }
};

// Runs a reader on a thread of its own. A reader that does not return within
// the bound fails the test and ends the process: its thread cannot be stopped,
// and a hung test would otherwise hold the whole run until the time-out.
void ReturnsWithin (const std::string& what, std::function<void()> reader)
{
    constexpr auto kBound = std::chrono::seconds (60);
    // Shared by this function and the thread. The wait can end while set_value is still finishing
    // on the other thread, so the promise must not be destroyed when this function returns.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    // Detaching is sound for readers that capture the test's locals by reference: this function
    // returns only once the reader is done, and otherwise the process ends. An exception that
    // escapes the reader would terminate the process, as on any std::thread.
    std::thread (
        [reader = std::move (reader), done]
        {
            reader();
            done->set_value();
        })
        .detach();
    if (finished.wait_for (kBound) != std::future_status::ready)
    {
        ADD_FAILURE() << what << " did not return within " << kBound.count() << " s";
        // _Exit does not flush stdio buffers, so without this the failure message just added could
        // be lost.
        std::fflush (stdout);
        // _Exit skips static destructors and atexit handlers, which would otherwise run while the
        // stuck thread is still using the same objects.
        std::_Exit (EXIT_FAILURE);
    }
}

juce::String Repeat (const juce::String& piece, int times)
{
    return juce::String::repeatedString (piece, times);
}

// n attributes of distinct names.
juce::String ManyAttributes (int n)
{
    // Each attribute starts with its own blank, so the result can go straight after a tag name: n
    // = 2 gives a0="" and a1="" with a blank before each.
    juce::MemoryOutputStream text;
    for (int k = 0; k < n; ++k)
        text << " a" << k << "=\"\"";
    return text.toString();
}

// n attributes of distinct names of the given length ("a<k>xxx...").
juce::String LongNamedAttributes (int n, int length)
{
    juce::MemoryOutputStream text;
    for (int k = 0; k < n; ++k)
    {
        const juce::String name = "a" + juce::String (k);
        // Padding brings every name to the same length, provided length is at least that of the
        // longest "a<k>". The names stay distinct because the first x ends the number: with length
        // 5, k = 1 gives a1xxx and k = 10 gives a10xx.
        text << " " << name << juce::String::repeatedString ("x", length - name.length()) << "=\"\"";
    }
    return text.toString();
}

// The name goes into the markup unescaped, so callers pass text that is already valid inside an
// attribute. The speakers carry no attributes, which leaves their position, weight and name to the
// reader's defaults.
juce::String LayoutText (const juce::String& name, int speakers)
{
    return "<Speakers name=\"" + name + "\">" + Repeat ("<S/>", speakers) + "</Speakers>";
}

// A bank whose layout k is layoutOf(k).
juce::String BankText (const std::function<juce::String (int)>& layoutOf, int layouts = 32)
{
    // The default of 32 layouts is the exact count that the bank reader takes;
    // UnusableBanksChangeNothing shows 31 and 33 being refused.
    juce::String text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SpeakerSet>";
    for (int k = 0; k < layouts; ++k)
        text += layoutOf (k);
    return text + "</SpeakerSet>";
}

// Every layout named marker + its slot.
juce::String MarkedBank (const juce::String& marker, int speakers = 3)
{
    // MarkedBank ("L") names its layouts L0 to L31, so a slot's name tells both which bank it came
    // from and whether it landed at the right index.
    return BankText ([&] (int k) { return LayoutText (marker + juce::String (k), speakers); });
}

// Gives a copy of the slot, so a test can change it or keep it without touching the manager.
SpeakerSets Slot (const SpeakersManager& m, int slot)
{
    SpeakerSets set {};
    m.getSpeakersSet (slot, &set);
    return set;
}

// A layout with distinct values everywhere, names with multi-byte characters.
SpeakerSets DistinctLayout (int count)
{
    // Zeroing the record leaves mute and angle at 0 and the entries past count empty. count must
    // not exceed the 64 entries of speakers.
    SpeakerSets set {};
    set.count = count;
    for (int j = 0; j < count; ++j)
    {
        speakerPoint& sp = set.speakers[j];
        // At j = 63 the formulas give x = 0.63, y = 0.181 and z = 0.741, so each coordinate stays
        // between 0 and 1 for every speaker of a full layout.
        sp.x = j == 0 ? 0.145f : 0.01f * float (j);
        sp.y = 1.0f - 0.013f * float (j);
        sp.z = 0.3f + 0.007f * float (j);
        // Speaker 1 gets weight 0 to exercise the -120 dB floor of the written form. Later weights
        // climb past 1, to 3.4 at j = 63, so gains above 0 dB are written as well.
        sp.weight = j == 1 ? 0.0f : 0.25f + 0.05f * float (j);
        // The longest name takes 17 bytes: 13 for "Haut-parleur" and its blank, 2 for the accented
        // letter and 2 for the digits. That is below the 30 bytes a bank keeps, so no name is cut
        // on the way.
        std::snprintf (sp.name, sizeof (sp.name), "Haut-parleur \xC3\xA9%d", j);
    }
    return set;
}

void ExpectSameLayout (const SpeakerSets& want, const SpeakerSets& got)
{
    // An ASSERT leaves only this helper, not the test that called it. It keeps the loop from
    // comparing speakers when the counts already differ.
    ASSERT_EQ (got.count, want.count);
    for (int j = 0; j < want.count; ++j)
    {
        SCOPED_TRACE (testing::Message() << "speaker " << j);
        const speakerPoint& a = want.speakers[j];
        const speakerPoint& b = got.speakers[j];
        // 2c - 1 and back is exact in doubles, and JUCE writes doubles that read back exactly.
        EXPECT_EQ (b.x, a.x);
        EXPECT_EQ (b.y, a.y);
        EXPECT_EQ (b.z, a.z);
        // A weight of 0 is written as -120 dB, which reads back as 1e-6.
        EXPECT_NEAR (b.weight, a.weight, 1e-5f * a.weight + 1.1e-6f);
        EXPECT_STREQ (b.name, a.name);
        // Compared with 0 and not with want's mute, because reading a layout clears the mute. The
        // angle is left out, since the file does not carry it.
        EXPECT_EQ (b.mute, 0.0f);
    }
}

// Gives each test a temporary folder of its own and points the manager's data folders into it, so
// the default banks a manager finds are just those the test wrote there.
class LayoutFilesTest : public testing::Test
{
protected:
    LayoutFilesTest()
        : dir (uniqueTemporaryFile ("olv-layout-files"))
    {
        dir.createDirectory();
        // Before any manager is made: its constructor reads the default banks.
        SpeakersManager::setDataFolders (userFolder(), commonFolder());
    }
    ~LayoutFilesTest() override
    {
        // The data folders are set on the class and not on one manager, so they outlive the
        // fixture. They are changed before the folder is deleted so that later managers do not
        // look into this test's path.
        UseEmptyLayoutFolders();
        dir.deleteRecursively();
    }

    // The constructor does not create this folder or the common one. Write makes them when a test
    // needs them, and SaveAsDefaultWritesTheUserBank relies on this one being absent at first.
    juce::File userFolder() const { return dir.getChildFile ("user/Olv/BrisquelData"); }
    juce::File commonFolder() const { return dir.getChildFile ("common/Olv/BrisquelData"); }
    juce::File file (const juce::String& name) const { return dir.getChildFile (name); }

    static juce::File Write (const juce::File& f, const juce::String& text)
    {
        f.getParentDirectory().createDirectory();
        // replaceWithText converts line ends to CR LF by default, so a file can be longer than its
        // text. EXPECT is used because ASSERT does not compile in a function that returns a value.
        EXPECT_TRUE (f.replaceWithText (text));
        return f;
    }
    // The text's own bytes, its line ends as they are.
    static juce::File WriteBytes (const juce::File& f, const juce::String& text)
    {
        f.getParentDirectory().createDirectory();
        // The byte count leaves out the terminating zero, so the file is exactly as long as
        // getNumBytesAsUTF8 says. The tests at the size cap depend on that.
        EXPECT_TRUE (f.replaceWithData (text.toRawUTF8(), text.getNumBytesAsUTF8()));
        return f;
    }

    juce::File dir;
};
} // namespace

// The largest bank there is, 32 layouts of 64 speakers, is well inside the
// reader's caps; a layout at the caps still reads.
TEST_F (LayoutFilesTest, AFullBankAndALayoutAtTheCapsAreRead)
{
    SpeakersManager a (2);
    for (int k = 0; k < 32; ++k)
        a.putSpeakersSet (k, DistinctLayout (64));
    const juce::File bank = file ("full.ala");
    ASSERT_TRUE (a.saveAllSpeakersSet (bank));
    SpeakersManager b (2);
    // -1 says that no slot is active, so the load has no layout to protect and raises no question.
    ASSERT_TRUE (b.loadAllSpeakersSet (bank, -1));
    for (int k = 0; k < 32; ++k)
        ExpectSameLayout (Slot (a, k), Slot (b, k));

    // All the distinct names there may be ("name" is one), then as many
    // attributes and elements as there may be; and the names at their length.
    const int names = SafeXml::kMaxDistinctNames - 1;
    // The root's name, the names on the first speaker and one a1 on each further speaker add up to
    // kMaxAttributes - 1. Reusing a1 matters: a new name there would go past the cap on distinct
    // names.
    const int elements = SafeXml::kMaxAttributes - 1 - SafeXml::kMaxDistinctNames;
    // The 2 stands for the root and the first speaker. This guards the fixture: if the caps were
    // changed so that the elements no longer fit, the text below would test the wrong limit.
    ASSERT_LE (elements + 2, SafeXml::kMaxElements);
    const juce::String atTheCaps =
        "<Speakers name=\"x\"><S " + ManyAttributes (names) + "/>" + Repeat ("<S a1=\"\"/>", elements) + "</Speakers>";
    ASSERT_TRUE (b.setXMLString (atTheCaps, 4));
    // The text holds far more elements than a layout has room for, so the count that comes back is
    // the maximum, not the number of elements.
    EXPECT_EQ (b.getNumSpeakersInSet (4), SpeakerSets::kMaxSpeakers);
    // The 4 is the length of "name", the root's own attribute. Rounding down keeps names * length
    // + 4 at or below the byte cap.
    const int length = (SafeXml::kMaxDistinctNameBytes - 4) / names;
    // The root, the long speaker and kMaxElements - 2 bare ones make exactly kMaxElements
    // elements, so this text sits on the element cap while the names are near their byte cap.
    const juce::String longNames = "<Speakers name=\"x\"><S " + LongNamedAttributes (names, length) + "/>" +
        Repeat ("<S/>", SafeXml::kMaxElements - 2) + "</Speakers>";
    ASSERT_TRUE (b.setXMLString (longNames, 3));
    EXPECT_EQ (b.getNumSpeakersInSet (3), SpeakerSets::kMaxSpeakers);
}

TEST_F (LayoutFilesTest, BankAndSingleLayoutReadBack)
{
    SpeakersManager a (2);
    a.putSpeakersSet (3, DistinctLayout (5));
    // The name mixes two-byte characters with the markup characters that XML must escape, so the
    // read-back checks the encoding and the escaping together.
    a.setSpeakersSetName (3, "Salle \xC3\xA0 l'\xC3\xA9t\xC3\xA9 <&\">");
    a.putSpeakersSet (9, DistinctLayout (64));
    // Asks for no speakers at all, so that a layout without children is also written and read
    // back.
    a.changeNumChannels (12, 0);
    const juce::File bank = file ("bank.ala");
    ASSERT_TRUE (a.saveAllSpeakersSet (bank));

    // The reader keeps each speaker's angle and clears its mute.
    SpeakersManager b (2);
    // Every speaker of the receiving manager is marked first. After the load, a field that still
    // has its mark was left alone by the reader, and one that lost it was overwritten.
    for (int k = 0; k < 32; ++k)
    {
        SpeakerSets marked = Slot (b, k);
        for (auto& sp : marked.speakers)
        {
            // 1.25 has an exact float value, so the later comparison needs no tolerance.
            sp.angle = 1.25f;
            sp.mute = 1.0f;
        }
        b.putSpeakersSet (k, marked);
    }
    ASSERT_TRUE (b.loadAllSpeakersSet (bank, -1));
    for (int k = 0; k < 32; ++k)
    {
        SCOPED_TRACE (testing::Message() << "slot " << k);
        EXPECT_EQ (b.getSpeakersSetName (k), a.getSpeakersSetName (k));
        // This also proves the clearing of the mute: each speaker was set to 1 above, and the
        // helper expects 0.
        ExpectSameLayout (Slot (a, k), Slot (b, k));
        EXPECT_EQ (Slot (b, k).speakers[0].angle, 1.25f);
    }

    const juce::File single = file ("one.lay");
    ASSERT_TRUE (a.saveXMLSpeakersSet (single, 3));
    // Slot 20 differs from the source slot 3, which shows that the destination comes from the
    // argument and not from the file.
    ASSERT_TRUE (b.loadXMLSpeakersSet (single, 20, -1));
    EXPECT_EQ (b.getSpeakersSetName (20), a.getSpeakersSetName (3));
    ExpectSameLayout (Slot (a, 3), Slot (b, 20));

    const juce::String text = a.getXMLString (9);
    EXPECT_TRUE (text.startsWith ("<?xml"));
    EXPECT_TRUE (text.trimEnd().endsWith ("</Speakers>"));
    // getXMLString starts its text with an XML declaration. The reader refuses other processing
    // instructions, so this checks that the manager's own output still passes.
    EXPECT_TRUE (SpeakersManager::isLayoutStringValid (text));
    ASSERT_TRUE (b.setXMLString (text, 21));
    ExpectSameLayout (Slot (a, 9), Slot (b, 21));
    // The title comes back unescaped: the name with its ampersand and quotes must equal the one
    // that was set, not its form in the markup.
    EXPECT_EQ (SpeakersManager::getLayoutStringTitle (a.getXMLString (3)), a.getSpeakersSetName (3));
}

TEST_F (LayoutFilesTest, WrittenForm)
{
    // The test folders hold no default banks, so the manager starts with the built-in one, and the
    // names and values below are those of that bank.
    SpeakersManager m (2);
    const juce::File f = file ("bank.ala");
    ASSERT_TRUE (m.saveAllSpeakersSet (f));
    // JUCE's parser reads the file here instead of the manager's own loader, so a mistake made
    // alike in writing and reading would still be noticed.
    const auto written = juce::XmlDocument::parse (f.loadFileAsString());
    ASSERT_NE (written, nullptr);
    EXPECT_EQ (written->getTagName(), "SpeakerSet");
    EXPECT_EQ (written->getNumAttributes(), 0);
    ASSERT_EQ (written->getNumChildElements(), 32);
    EXPECT_EQ (written->getChildElement (4)->getStringAttribute ("name"), "Octophonic");

    // "Front Stereo": Left at x 0.145, weight 1, attributes in this order.
    const auto* left = written->getChildElement (1)->getChildElement (0);
    ASSERT_NE (left, nullptr);
    EXPECT_EQ (left->getTagName(), "S");
    ASSERT_EQ (left->getNumAttributes(), 5);
    const char* order[] = { "x", "y", "z", "weight", "name" };
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (left->getAttributeName (i), order[i]);
    // The file holds 2c - 1 for a stored coordinate c: 0.145 becomes -0.71. The y of 0.7 on the
    // next line therefore stands for a stored 0.85.
    EXPECT_NEAR (left->getDoubleAttribute ("x"), -0.71, 1e-7);
    EXPECT_NEAR (left->getDoubleAttribute ("y"), 0.7, 1e-7);
    // The fallback of 99 tells an attribute that is missing from one written as 0. A z of 0 is the
    // stored middle, 0.5, and a weight of 0 dB is a factor of 1.
    EXPECT_EQ (left->getDoubleAttribute ("z", 99.0), 0.0);
    EXPECT_EQ (left->getDoubleAttribute ("weight", 99.0), 0.0);
    EXPECT_EQ (left->getStringAttribute ("name"), "Left");
    EXPECT_EQ (written->getChildElement (0)->getNumChildElements(), 1);
}

TEST_F (LayoutFilesTest, ReadingAttributes)
{
    // Each row gives the second speaker's attributes and the values expected after reading. An
    // attribute that is absent or unusable falls back to 0 in file units, which is 0.5 for a
    // coordinate and a factor of 1 for the weight.
    const struct
    {
        const char* label;
        const char* attributes; // of the second speaker
        // Coordinates are expected as (v + 1) / 2 and are not clamped: 3 gives 2.0 and -2.5 gives
        // -0.75. Weights are expected as 10^(dB / 20), so -6 gives 0.501187. The tolerance is 0
        // where the weight must be exact and 1e-5 where it is converted.
        float x, y, z, weight, weightTolerance;
        const char* name;
    } table[] = {
        { "none", "", 0.5f, 0.5f, 0.5f, 1.0f, 0.0f, "2" },
        { "edges", "x=\"-0.71\" y=\"1\" z=\"-1\"", 0.145f, 1.0f, 0.0f, 1.0f, 0.0f, "2" },
        { "outside the square", "x=\"3\" y=\"-2.5\"", 2.0f, -0.75f, 0.5f, 1.0f, 0.0f, "2" },
        { "-6 dB", "weight=\"-6\"", 0.5f, 0.5f, 0.5f, 0.501187f, 1e-5f, "2" },
        { "+6 dB", "weight=\"6\"", 0.5f, 0.5f, 0.5f, 1.995262f, 1e-5f, "2" },
        { "below -120 dB", "weight=\"-121\"", 0.5f, 0.5f, 0.5f, 0.0f, 0.0f, "2" },
        { "not numbers", "x=\"left\" weight=\"loud\"", 0.5f, 0.5f, 0.5f, 1.0f, 0.0f, "2" },
        { "not finite", "x=\"nan\" y=\"inf\" z=\"-inf\" weight=\"nan\"", 0.5f, 0.5f, 0.5f, 1.0f, 0.0f, "2" },
        { "no float holds it", "x=\"1e300\" y=\"-1e300\" weight=\"1e30\"", 0.5f, 0.5f, 0.5f, 1.0f, 0.0f, "2" },
        // JUCE's own reader wraps a signed int on these exponents (and read 1e4).
        { "exponents past 32 bits",
          "x=\"1e4294967300\" y=\"-1e4294967300\" z=\"1e-4294967300\" weight=\"1e4294967300\"", 0.5f, 0.5f, 0.5f, 1.0f,
          0.0f, "2" },
        { "exponents of many digits", "x=\"1e00000000000000000000001\" y=\"2E+0\"", 5.5f, 1.5f, 0.5f, 1.0f, 0.0f, "2" },
        { "blanks, sign and trailing text", "x=\" +1\" y=\"0.5cm\" z=\"-.5e\"", 1.0f, 0.75f, 0.25f, 1.0f, 0.0f, "2" },
        { "a number text longer than any we write",
          "x=\"0.00000000000000000000000000000000000000000000000000000000000000000000001\"", 0.5f, 0.5f, 0.5f, 1.0f,
          0.0f, "2" },
        { "named", "name=\"Rear &amp; high\"", 0.5f, 0.5f, 0.5f, 1.0f, 0.0f, "Rear & high" },
        { "empty name", "name=\"\"", 0.5f, 0.5f, 0.5f, 1.0f, 0.0f, "" },
    };
    SpeakersManager m (2);
    for (const auto& c : table)
    {
        SCOPED_TRACE (c.label);
        // The first speaker stays bare, so the one under test has index 1. Its default name is
        // "2", since default names count from 1.
        const juce::String text = "<Speakers name=\"t\"><S/><S " + juce::String (c.attributes) + "/></Speakers>";
        // Every row reuses slot 7, so a default has to be written and not merely left in place.
        // The row below -120 dB leaves weight 0 behind, for example, and the next one expects 1
        // again.
        ASSERT_TRUE (m.setXMLString (text, 7));
        const SpeakerSets set = Slot (m, 7);
        ASSERT_EQ (set.count, 2);
        const speakerPoint& sp = set.speakers[1];
        EXPECT_FLOAT_EQ (sp.x, c.x);
        EXPECT_FLOAT_EQ (sp.y, c.y);
        EXPECT_FLOAT_EQ (sp.z, c.z);
        EXPECT_NEAR (sp.weight, c.weight, c.weightTolerance);
        EXPECT_STREQ (sp.name, c.name);
        // The bare first speaker must keep its own default name whatever its neighbour holds.
        EXPECT_STREQ (set.speakers[0].name, "1");
    }
}

TEST_F (LayoutFilesTest, NamesAndTheirLimits)
{
    SpeakersManager m (2);
    // 29 bytes, then a two-byte character: 31 bytes in all.
    const juce::String name = juce::String::repeatedString ("a", 29) + juce::String::fromUTF8 ("\xC3\xA9");
    // The root has no name on purpose: the bank reader and the single-layout reader replace a
    // missing name differently, and both are checked below.
    const juce::String layout = "<Speakers><S name=\"" + name + "\"/><S/></Speakers>";

    // A bank keeps 30 bytes (the character would be split: it goes), a single layout 31.
    ASSERT_TRUE (m.loadAllSpeakersSet (
        Write (file ("names.ala"), BankText ([&] (int k) { return k == 2 ? layout : LayoutText ("n", 1); })), -1));
    // 29 letters fit, but the two-byte character would end at byte 31, past the 30 that a bank
    // keeps. It is dropped whole, which leaves 29 bytes and no broken UTF-8.
    EXPECT_EQ (std::string (Slot (m, 2).speakers[0].name), std::string (29, 'a'));
    // A bank layout without a name is named after its speaker count.
    EXPECT_EQ (m.getSpeakersSetName (2), "2");
    EXPECT_EQ (m.getSpeakersSetName (3), "n");

    ASSERT_TRUE (m.setXMLString (layout, 5));
    EXPECT_EQ (juce::String::fromUTF8 (Slot (m, 5).speakers[0].name), name);
    // A single layout without a name has an empty one.
    EXPECT_EQ (m.getSpeakersSetName (5), "");
    EXPECT_EQ (SpeakersManager::getLayoutStringTitle (layout), "");

    // Longer still: cut at 31 bytes, never inside a character, always terminated.
    ASSERT_TRUE (m.setXMLString (
        "<Speakers><S name=\"" + juce::String::repeatedString ("\xE2\x82\xAC", 20) + "\"/></Speakers>", 6));
    // The name given has 20 characters of 3 bytes each, 60 in all. Ten of them take 30 bytes and
    // an eleventh would need 33, so the cut falls at 30 although 31 are allowed.
    const SpeakerSets six = Slot (m, 6);
    EXPECT_EQ (std::strlen (six.speakers[0].name), 30u);
    // Checks the byte just past the longest name that may be kept, where a name that used all 31
    // bytes would need its terminator.
    EXPECT_EQ (six.speakers[0].name[31], '\0');
    EXPECT_EQ (juce::String::fromUTF8 (six.speakers[0].name), juce::String::repeatedString ("\xE2\x82\xAC", 10));
}

TEST_F (LayoutFilesTest, MoreThan64SpeakersAreCutTo64)
{
    // Each of the 70 speakers has its own x, j / 100, so the result shows which of them were kept.
    juce::String speakers;
    for (int j = 0; j < 70; ++j)
        speakers += "<S x=\"" + juce::String (j / 100.0) + "\"/>";
    const juce::String layout = "<Speakers name=\"big\">" + speakers + "</Speakers>";
    SpeakersManager m (2);

    ASSERT_TRUE (m.setXMLString (layout, 4));
    SpeakerSets set = Slot (m, 4);
    ASSERT_EQ (set.count, 64);
    // Speaker 63 was written with x = 0.63, which is stored as 0.815. The cut therefore keeps the
    // first 64 in order and drops the last six.
    EXPECT_FLOAT_EQ (set.speakers[63].x, (0.63f + 1.0f) * 0.5f);
    EXPECT_STREQ (set.speakers[63].name, "64");

    ASSERT_TRUE (m.loadAllSpeakersSet (Write (file ("big.ala"), BankText ([&] (int) { return layout; })), -1));
    // The last slot is checked to show that the surplus speakers of the 31 layouts before it did
    // not disturb the reading of the bank.
    EXPECT_EQ (m.getNumSpeakersInSet (31), 64);
}

TEST_F (LayoutFilesTest, HostileOrInvalidTextsAreRefused)
{
    // Rows that add just one forbidden thing to this valid layout show that the addition alone
    // causes the refusal; the layout itself is accepted at the end.
    const juce::String layout = LayoutText ("Hostile", 3);
    const struct
    {
        const char* label;
        juce::String text;
    } table[] = {
        { "empty", "" },
        { "not XML", "hello, layouts" },
        { "cut short", "<Speakers name=\"x\"><S/>" },
        { "bank root", MarkedBank ("b") },
        { "document type", "<!DOCTYPE Speakers>" + layout },
        { "document type in lower case", "<?xml version=\"1.0\"?><!doctype Speakers>" + layout },
        { "entity declaration", "<Speakers name=\"x\"><!EnTiTy a \"b\"><S/></Speakers>" },
        { "nested entities",
          "<!DOCTYPE Speakers [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
          "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
          "<Speakers name=\"&d;&d;&d;&d;&d;&d;&d;&d;&d;&d;\"><S/></Speakers>" },
        { "nested far too deep", "<Speakers>" + Repeat ("<S>", 200000) },
        { "longer than the cap", "<Speakers>" + Repeat ("<S/>", 1100000) + "</Speakers>" },
        // JUCE's parser never returns from an instruction followed by text inside an element.
        { "instruction before text", "<Speakers name=\"x\"><?x?>y</Speakers>" },
        { "instruction between speakers", "<Speakers name=\"x\"><S/><?pi?>x<S/></Speakers>" },
        { "instruction after the declaration", "<?xml version=\"1.0\"?>\n<Speakers name=\"x\"><?x?>y</Speakers>" },
        { "instruction before the root", "<?xml version=\"1.0\"?><?pi?>" + layout },
        { "instruction after the root", layout + "<?pi?>" },
        { "declaration inside the root", "<Speakers name=\"x\"><?xml version=\"1.0\"?>y</Speakers>" },
        // JUCE's parser read past the end of these (found by the layout fuzz under ASan).
        { "a character reference cut by the end", "<Speakers name=\"a\"><S name=\"&#x41" },
        { "a character reference cut by the end of text", "<Speakers name=\"a\"><S/>&#x" },
        // JUCE pools every distinct attribute name: 400,000 took over a minute.
        { "more attributes than the cap",
          "<Speakers name=\"x\"><S " + ManyAttributes (SafeXml::kMaxAttributes) + "/></Speakers>" },
        // The pool's cost grows with the square of the distinct names and
        // with their length: 20,000 short ones took a second.
        { "more distinct names than the cap",
          "<Speakers name=\"x\"><S " + ManyAttributes (SafeXml::kMaxDistinctNames) + "/></Speakers>" },
        { "distinct names longer in all than the cap",
          "<Speakers name=\"x\"><S " + LongNamedAttributes (64, SafeXml::kMaxDistinctNameBytes / 64) +
              "/></Speakers>" },
        { "one distinct name in each of many elements",
          "<Speakers name=\"x\">" +
              []
              {
                  // Each element carries a single new name, so a limit counted per element would
                  // miss it. Staying ten short of kMaxElements keeps the element cap from being
                  // the reason for the refusal.
                  juce::MemoryOutputStream t;
                  for (int k = 0; k < SafeXml::kMaxElements - 10; ++k)
                      t << "<S b" << k << "=\"\"/>";
                  return t.toString();
              }() +
              "</Speakers>" },
        { "more elements than the cap",
          "<Speakers name=\"x\">" + Repeat ("<S/>", SafeXml::kMaxElements) + "</Speakers>" },
    };
    SpeakersManager m (2);
    for (const auto& c : table)
    {
        SCOPED_TRACE (c.label);
        // The body runs on another thread, but this one only waits, so m and the files are not
        // used by two threads at once. SCOPED_TRACE is kept per thread, so a failure inside the
        // body does not show the row's label.
        ReturnsWithin (c.label,
                       [&]
                       {
                           // The four ways in for a single layout are all tried: the validity
                           // check, the title, the text and the file. Each has to refuse, since a
                           // caller may use any one of them alone.
                           EXPECT_FALSE (SpeakersManager::isLayoutStringValid (c.text));
                           EXPECT_EQ (SpeakersManager::getLayoutStringTitle (c.text), "");
                           EXPECT_FALSE (m.setXMLString (c.text, 1));
                           EXPECT_FALSE (m.loadXMLSpeakersSet (Write (file ("hostile.lay"), c.text), 1, -1));
                       });
        // Slot 1 was the target of both loads. Looking at it after each row shows that a refused
        // text did not leave part of its name or speakers behind.
        EXPECT_EQ (m.getSpeakersSetName (1), "Front Stereo");
        EXPECT_EQ (m.getNumSpeakersInSet (1), 2);
    }
    // The same layout without the declaration is accepted.
    EXPECT_TRUE (SpeakersManager::isLayoutStringValid (layout));
    EXPECT_EQ (SpeakersManager::getLayoutStringTitle (layout), "Hostile");
}

TEST_F (LayoutFilesTest, ExternalEntitiesCannotPullInAnotherFile)
{
    const juce::String secret = "SECRET-3f9c1d";
    // The file lies in the same folder as the layouts, because the relative name in the entity is
    // looked up beside the document that contains it.
    Write (file ("secret.txt"), secret);
    // A parameter entity that reads the file, and an entity that takes its text.
    const juce::String internalSubset = "<!DOCTYPE Speakers [<!ENTITY % p SYSTEM \"secret.txt\"> <!ENTITY e %p; >]>";
    // The entity is used in the root's name and in a speaker's name, so its text would show up in
    // either place if it were expanded.
    const juce::String stolenLayout = "<Speakers name=\"&e;\"><S name=\"&e;\"/></Speakers>";
    const juce::File single = Write (file ("steal.lay"), "<?xml version=\"1.0\"?>" + internalSubset + stolenLayout);
    // Here the document type names an outside file directly and the layout after it is valid, so
    // the refusal cannot come from the layout.
    const juce::File external =
        Write (file ("external.lay"), "<!DOCTYPE Speakers SYSTEM \"secret.txt\">" + LayoutText ("ext", 1));
    // BankText starts with an XML declaration, which may only stand at the very start of a
    // document. It is cut off so that the document type can come first, and the type's name is
    // changed to match the bank's root.
    const juce::File bank =
        Write (file ("steal.ala"),
               internalSubset.replace ("Speakers", "SpeakerSet") +
                   BankText ([&] (int) { return stolenLayout; }).fromFirstOccurrenceOf ("<SpeakerSet>", true, false));

    // The fixture is real: a parser that reads from the file resolves the entity.
    {
        // An XmlDocument made from a File knows the folder to resolve relative names in. Without
        // this check, the refusals below could pass merely because the fixture was wrong.
        const auto leaked = juce::XmlDocument (single).getDocumentElement();
        ASSERT_NE (leaked, nullptr);
        EXPECT_TRUE (leaked->getStringAttribute ("name").contains (secret));
    }

    SpeakersManager m (2);
    EXPECT_FALSE (m.loadXMLSpeakersSet (single, 1, -1));
    EXPECT_FALSE (m.loadXMLSpeakersSet (external, 2, -1));
    EXPECT_FALSE (m.loadAllSpeakersSet (bank, -1));
    // The same document as text has to be refused too, not only when it comes from a file.
    EXPECT_FALSE (m.setXMLString (single.loadFileAsString(), 3));
    EXPECT_EQ (SpeakersManager::getLayoutStringTitle (single.loadFileAsString()), "");
    // The search covers the whole bank, not only the slots aimed at, because the refused bank
    // could have reached any of them.
    for (int k = 0; k < 32; ++k)
        EXPECT_FALSE (m.getXMLString (k).contains (secret)) << k;
    EXPECT_EQ (m.getSpeakersSetName (1), "Front Stereo");
}

TEST_F (LayoutFilesTest, OversizedFilesAreRefused)
{
    // Valid documents padded with a comment to one byte past the cap.
    const juce::String bankText = MarkedBank ("big");
    const juce::String layoutText = LayoutText ("big", 3);
    const auto paddedTo = [] (const juce::String& text, juce::int64 bytes)
    {
        // The 7 is the length of the comment's opening and closing marks, 4 and 3 bytes. A text of
        // 100 bytes padded to 200 gets 93 fill characters: 100 + 7 + 93 = 200. The target must be
        // at least 7 bytes more than the text.
        const auto fill = (int) (bytes - (juce::int64) text.getNumBytesAsUTF8() - 7);
        return text + "<!--" + juce::String::repeatedString ("x", fill) + "-->";
    };
    SpeakersManager m (2);

    const auto bigBank = paddedTo (bankText, SafeXml::kMaxBytes + 1);
    const auto bigLayout = paddedTo (layoutText, SafeXml::kMaxBytes + 1);
    // Checks the padding itself: being off by one byte here would make the test miss the limit it
    // is meant to probe.
    ASSERT_EQ ((juce::int64) bigLayout.getNumBytesAsUTF8(), SafeXml::kMaxBytes + 1);
    // WriteBytes is needed because the bank text has a line feed after its declaration. Write
    // would turn it into two bytes, and the copy at exactly the cap further down would then be one
    // byte too long.
    EXPECT_FALSE (m.loadAllSpeakersSet (WriteBytes (file ("big.ala"), bigBank), -1));
    EXPECT_FALSE (m.loadXMLSpeakersSet (WriteBytes (file ("big.lay"), bigLayout), 1, -1));
    EXPECT_FALSE (m.setXMLString (bigLayout, 1));
    EXPECT_EQ (m.getSpeakersSetName (0), "Mono");
    EXPECT_EQ (m.getSpeakersSetName (1), "Front Stereo");

    // The same documents at the cap load.
    EXPECT_TRUE (m.loadAllSpeakersSet (WriteBytes (file ("small.ala"), paddedTo (bankText, SafeXml::kMaxBytes)), -1));
    // The new name proves that the bank was really taken, and also that a comment after the root
    // is allowed.
    EXPECT_EQ (m.getSpeakersSetName (0), "big0");
    EXPECT_TRUE (m.setXMLString (paddedTo (layoutText, SafeXml::kMaxBytes), 2));
    EXPECT_EQ (m.getSpeakersSetName (2), "big");
    EXPECT_TRUE (m.loadXMLSpeakersSet (Write (file ("small.lay"), layoutText + "<!-- x -->"), 1, -1));
    EXPECT_EQ (m.getSpeakersSetName (1), "big");
}

// A named pipe named like a layout or a bank, or a link to one: the read
// would wait for a writer on the host's message thread. Refused unopened.
TEST_F (LayoutFilesTest, FifosAreRefusedUnopened)
{
    // Made under a layout's file name, so nothing in the name gives it away; only the kind of file
    // can be the reason to refuse it.
    FifoWatch fifo (file ("pipe.lay"));
    ASSERT_TRUE (fifo.isMade());
    // The link bears a bank's extension and leads to the pipe, so a check of the link itself
    // without following it would not be enough.
    const auto link = file ("link.ala");
    ASSERT_TRUE (fifo.getFile().createSymbolicLink (link, true));
    SpeakersManager m (2);
    EXPECT_FALSE (m.loadXMLSpeakersSet (fifo.getFile(), 1, -1));
    EXPECT_FALSE (m.loadXMLSpeakersSet (link, 1, -1));
    // For the two bank loads, the proof is that slots 0 and 1 below still have their built-in
    // names.
    m.loadAllSpeakersSet (link, -1);
    m.loadAllSpeakersSet (fifo.getFile(), -1);
    EXPECT_EQ (m.getSpeakersSetName (0), "Mono");
    EXPECT_EQ (m.getSpeakersSetName (1), "Front Stereo");
    // Asked once after the four loads, so it covers the direct and linked pipe for both readers.
    EXPECT_FALSE (fifo.wasOpened());
}

TEST_F (LayoutFilesTest, UnusableBanksChangeNothing)
{
    const struct
    {
        const char* label;
        juce::String text;
    } table[] = {
        { "does not parse", "<SpeakerSet><Speakers name=\"a\">" },
        { "binary", juce::String::repeatedString ("\x01\x02", 100) },
        { "wrong root",
          BankText ([] (int k) { return LayoutText ("w" + juce::String (k), 3); }).replace ("SpeakerSet", "Layouts") },
        { "single layout", LayoutText ("one", 3) },
        { "31 layouts", BankText ([] (int) { return LayoutText ("s", 3); }, 31) },
        { "33 layouts", BankText ([] (int) { return LayoutText ("s", 3); }, 33) },
        { "31 layouts and text",
          BankText ([] (int) { return LayoutText ("s", 3); }, 31).replace ("</SpeakerSet>", "junk</SpeakerSet>") },
        { "instruction before text", "<SpeakerSet><?pi?>x</SpeakerSet>" },
        { "instruction inside a layout", MarkedBank ("i").replace ("<S/></Speakers>", "<S/><?pi?>x</Speakers>") },
    };
    SpeakersManager m (2);
    for (const auto& c : table)
    {
        SCOPED_TRACE (c.label);
        int calls = 0;
        // Starts as true, the opposite of what is expected, so the check below fails if the
        // callback does not run or reports success.
        bool result = true;
        ReturnsWithin (c.label,
                       [&]
                       {
                           EXPECT_FALSE (m.loadAllSpeakersSet (Write (file ("bad.ala"), c.text), -1,
                                                               [&] (bool r)
                                                               {
                                                                   ++calls;
                                                                   result = r;
                                                               }));
                       });
        // The callback runs exactly once for a failed load, and before loadAllSpeakersSet returns,
        // since nothing here runs a message loop to deliver it later.
        EXPECT_EQ (calls, 1);
        EXPECT_FALSE (result);
        EXPECT_EQ (m.getSpeakersSetName (0), "Mono");
        EXPECT_EQ (m.getNumSpeakersInSet (0), 1);
        // Slot 31 is the last one. Together with slot 0 it shows that a bank refused late, such as
        // the one with 33 layouts, did not replace either end.
        EXPECT_EQ (m.getSpeakersSetName (31), "empty");
    }
    EXPECT_FALSE (m.loadAllSpeakersSet (file ("missing.ala"), -1));
    EXPECT_FALSE (m.loadAllSpeakersSet (dir, -1));
    // The bank is good, so it is the active slot that is refused: slots run from 0 to 31, and 32
    // is the first value past them.
    EXPECT_FALSE (m.loadAllSpeakersSet (Write (file ("good.ala"), MarkedBank ("g")), 32));
    EXPECT_FALSE (m.loadXMLSpeakersSet (Write (file ("good.lay"), LayoutText ("g", 2)), 32, -1));
    // As a destination, -1 is out of range; it means "none" only when given as the active slot.
    EXPECT_FALSE (m.setXMLString (LayoutText ("g", 2), -1));
    EXPECT_EQ (m.getXMLString (32), "");
    EXPECT_FALSE (m.saveXMLSpeakersSet (file ("slot.lay"), 32));
    // The slot is checked before the file is created, so a refused save leaves no empty file
    // behind.
    EXPECT_FALSE (file ("slot.lay").exists());
}

TEST_F (LayoutFilesTest, StartUpTakesTheFirstUsableBank)
{
    // What a bank file holds in a given row; textOf turns each kind into text, and Missing means
    // that no file is written.
    enum Kind
    {
        Missing,
        Good,
        Damaged,
        WrongCount,
        Hostile,
        Instruction
    };
    const struct
    {
        const char* label;
        // Listed in the order in which the manager tries them: the user's own bank, the user bank
        // in the common folder, then the factory bank.
        Kind user, commonUser, factory;
        const char* firstName; // of slot 0
    } table[] = {
        { "no bank files", Missing, Missing, Missing, "Mono" },
        { "the user's bank first", Good, Good, Good, "user0" },
        { "damaged user bank", Damaged, Good, Good, "commonUser0" },
        { "user bank of 31 layouts", WrongCount, Good, Missing, "commonUser0" },
        { "only the factory bank", Missing, Missing, Good, "factory0" },
        { "factory bank after a bad common one", Hostile, WrongCount, Good, "factory0" },
        { "everything damaged", Damaged, WrongCount, Hostile, "Mono" },
        { "a user bank with an instruction", Instruction, Good, Missing, "commonUser0" },
    };
    const auto textOf = [] (Kind kind, const juce::String& marker) -> juce::String
    {
        switch (kind)
        {
            // One speaker per layout, so that the layout chosen for 2 channels is slot 0.
            case Good:
                return MarkedBank (marker, 1);
            case Damaged:
            {
                // Half of the text ends well before the closing tag of the root, which is what a
                // write that was interrupted would leave.
                const juce::String half = MarkedBank (marker, 1).substring (0, MarkedBank (marker, 1).length() / 2);
                // Confirms that the half really does not parse, so that the rows using it test a
                // damaged file and not a short but valid one.
                EXPECT_EQ (juce::XmlDocument::parse (half), nullptr);
                return half;
            }
            case WrongCount:
                // These names carry no slot number. Were such a bank accepted, slot 0 would read
                // "user" and not "user0", and the row would fail.
                return BankText ([&] (int) { return LayoutText (marker, 1); }, 31);
            case Hostile:
                // The bank is complete apart from the document type, which must stand before the
                // root; the declaration is cut off to make room for it.
                return "<!DOCTYPE SpeakerSet>" +
                    MarkedBank (marker, 1).fromFirstOccurrenceOf ("<SpeakerSet>", true, false);
            case Instruction:
                return "<SpeakerSet><?pi?>x</SpeakerSet>";
            case Missing:
                break;
        }
        return {};
    };
    for (const auto& c : table)
    {
        SCOPED_TRACE (c.label);
        // Files of the previous row would otherwise still be found and could win over the ones
        // this row writes.
        dir.getChildFile ("user").deleteRecursively();
        dir.getChildFile ("common").deleteRecursively();
        const std::pair<Kind, juce::File> files[] = {
            { c.user, userFolder().getChildFile ("defaultUserLayout.ala") },
            { c.commonUser, commonFolder().getChildFile ("defaultUserLayout.ala") },
            { c.factory, commonFolder().getChildFile ("defaultLayout.ala") },
        };
        // Same order as files, so a slot's name tells which of the three places the bank was read
        // from.
        const char* markers[] = { "user", "commonUser", "factory" };
        for (int i = 0; i < 3; ++i)
            if (files[i].first != Missing)
                Write (files[i].second, textOf (files[i].first, markers[i]));

        std::unique_ptr<SpeakersManager> made;
        // The constructor reads the banks, so it is the call that needs the time bound. The
        // pointer lives outside the body to let this thread use the manager afterwards.
        ReturnsWithin (c.label, [&] { made = std::make_unique<SpeakersManager> (2); });
        const SpeakersManager& m = *made;
        EXPECT_EQ (m.getSpeakersSetName (0), c.firstName);
        EXPECT_EQ (m.getNumSpeakersInSet (0), 1);
        // Never a bank without speakers, which would silence every output.
        const bool builtIn = juce::String (c.firstName) == "Mono";
        // The whole bank comes from one place.
        EXPECT_EQ (m.getSpeakersSetName (1), builtIn ? "Front Stereo" : juce::String (c.firstName).replace ("0", "1"));
        // The built-in bank has a layout of two speakers for the 2 channels asked for. The written
        // banks have one speaker in each layout, so the layout in use then has one.
        EXPECT_EQ (m.readCurrent()->count, builtIn ? 2 : 1);
    }
}

// What a host meets at scan and project load, before anything else runs.
TEST_F (LayoutFilesTest, TheProcessorIsMadeWhateverTheUserBankHolds)
{
    Write (userFolder().getChildFile ("defaultUserLayout.ala"), "<SpeakerSet><?pi?>x</SpeakerSet>");
    std::unique_ptr<Nuvolet> fx;
    // Making the processor also makes its manager, which reads the user bank at once. A parser
    // that hangs on that file would hang the constructor, hence the time bound.
    ReturnsWithin ("the Nuvolet constructor", [&] { fx = std::make_unique<Nuvolet> (2, 2, false); });
    EXPECT_EQ (fx->getSpeakersManager().getSpeakersSetName (1), "Front Stereo");
}

TEST_F (LayoutFilesTest, SaveAsDefaultWritesTheUserBank)
{
    // The folder is given with a closing slash, which getFullPathName leaves off, so callers can
    // append a file name directly.
    EXPECT_EQ (SpeakersManager::getDefaultLayoutFolder(), userFolder().getFullPathName() + "/");
    {
        SpeakersManager m (2);
        // This name does not survive: changeNumChannels on the next line renames the slot after
        // its new count, and the second manager finds "6 Channels".
        m.setSpeakersSetName (4, "Saved default");
        m.changeNumChannels (4, 6);
        // The save below has to create the folder and its parents itself, as on a machine where no
        // default was ever saved.
        ASSERT_FALSE (userFolder().exists());
        ASSERT_TRUE (m.SaveDefaultSpeakersSet());
        EXPECT_TRUE (userFolder().getChildFile ("defaultUserLayout.ala").existsAsFile());
    }
    // Made after the first manager is gone, so the six speakers can only have come from the bank
    // file.
    SpeakersManager next (2);
    EXPECT_EQ (next.getSpeakersSetName (4), "6 Channels");
    EXPECT_EQ (next.getNumSpeakersInSet (4), 6);

    // The platform folder, read but never written here.
    SpeakersManager::usePlatformDataFolders();
    // Only the path is asked for. No manager is made while the platform folders are set, so the
    // user's real banks are neither read nor replaced.
    const juce::String platform = SpeakersManager::getDefaultLayoutFolder();
    EXPECT_TRUE (platform.endsWith ("/Olv/BrisquelData/")) << platform;
    EXPECT_TRUE (platform.startsWith (
        juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory).getFullPathName()));
}

TEST_F (LayoutFilesTest, WritingToAnUnwritablePlaceFails)
{
    // A regular file where a folder should be: nothing can be written below it.
    const juce::File blocker = Write (file ("blocker"), "not a folder");
    // The path runs through a regular file, so its parent folder cannot be created. This fails
    // whatever the rights of the account running the test, which a read-only folder would not
    // guarantee.
    const juce::File target = blocker.getChildFile ("layouts/bank.ala");
    SpeakersManager m (2);
    EXPECT_FALSE (m.saveAllSpeakersSet (target));
    EXPECT_FALSE (m.saveXMLSpeakersSet (target, 1));
    // The folders are changed after m was made, so the save has to use the ones set at the time of
    // the call.
    SpeakersManager::setDataFolders (blocker.getChildFile ("Olv"), commonFolder());
    EXPECT_FALSE (m.SaveDefaultSpeakersSet());
    // The failed writes must not have replaced the file that stood in their way.
    EXPECT_EQ (blocker.loadFileAsString(), "not a folder");
}

// Adds a manager with recorded questions. The base class is built first, so the data folders are
// already set when the manager reads its default banks.
class LayoutQuestionsTest : public LayoutFilesTest
{
protected:
    LayoutQuestionsTest()
    {
        m->setLayoutQuestions (questions);
        // Each layout in this bank has three speakers, against two in the slot in use, so loading
        // it over that slot raises the question.
        bank = Write (file ("three.ala"), MarkedBank ("L"));
    }

    // The test keeps its own share of this object, so the recorded callbacks can still be called
    // after the manager has been destroyed.
    std::shared_ptr<RecordingQuestions> questions = std::make_shared<RecordingQuestions>();
    // Built-in bank, 2 channels: slot 1 ("Front Stereo", two speakers) in use.
    std::unique_ptr<SpeakersManager> m = std::make_unique<SpeakersManager> (2);
    juce::File bank;
};

TEST_F (LayoutQuestionsTest, LoadingABankAsksBeforeChangingTheSlotInUse)
{
    for (const bool load : { false, true })
    {
        SCOPED_TRACE (load ? "Load it !" : "Don't Load");
        // Both answers start from an untouched built-in bank with no recorded questions; the first
        // pass has already replaced the other slots.
        m = std::make_unique<SpeakersManager> (2);
        questions = std::make_shared<RecordingQuestions>();
        m->setLayoutQuestions (questions);
        ASSERT_EQ (m->getCurrentIndex(), 1);

        std::vector<bool> results;
        // Returns true although one slot is still undecided: the file was good, and the callback
        // tells later when the load is finished.
        EXPECT_TRUE (m->loadAllSpeakersSet (bank, 1, [&] (bool r) { results.push_back (r); }));
        ASSERT_EQ (questions->asked.size(), 1u);
        const LayoutQuestions::Question& q = questions->asked[0];
        EXPECT_EQ (q.title, "Load All Layout");
        // Slots are numbered from 1 in the message, so index 1 appears as slot 2. The first count
        // is the file's and the second is that of the layout in use.
        EXPECT_EQ (q.message,
                   "Layout \"L1\" (3 channels) on slot 2\nis not compatible with the current layout (2 channels)"
                   "\n\nDo you want to load it ?");
        EXPECT_EQ (q.confirmText, "Load it !");
        EXPECT_EQ (q.declineText, "Don't Load");

        // The other slots are in; the one in question waits for the answer.
        EXPECT_TRUE (results.empty());
        EXPECT_EQ (m->getSpeakersSetName (0), "L0");
        EXPECT_EQ (m->getSpeakersSetName (31), "L31");
        EXPECT_EQ (m->getSpeakersSetName (1), "Front Stereo");
        EXPECT_EQ (m->readCurrent()->count, 2);

        questions->answers[0](load);
        questions->answers[0](! load); // a second answer changes nothing
        // Exactly one result, and it is true for either answer: declining keeps that one slot but
        // the load as a whole has still succeeded.
        EXPECT_EQ (results, std::vector<bool> { true });
        EXPECT_EQ (m->getSpeakersSetName (1), load ? "L1" : "Front Stereo");
        EXPECT_EQ (m->getNumSpeakersInSet (1), load ? 3 : 2);
        // A bank load leaves the layout in use as it was until it is selected again.
        EXPECT_EQ (m->readCurrent()->count, 2);
    }
}

TEST_F (LayoutQuestionsTest, NoQuestionWhenTheCountsAgreeOrNoSlotIsInUse)
{
    const juce::File twos =
        Write (file ("twos.ala"), BankText ([] (int k) { return LayoutText ("T" + juce::String (k), 2); }));
    // The first row has matching counts, the second no active slot. The third names slot 0 as
    // active while the manager is using slot 1, so the difference in size does not matter there.
    const struct
    {
        juce::File file;
        int activeSlot;
        const char* slot1;
    } table[] = { { twos, 1, "T1" }, { bank, -1, "L1" }, { bank, 0, "L1" } };
    for (const auto& c : table)
    {
        std::vector<bool> results;
        EXPECT_TRUE (m->loadAllSpeakersSet (c.file, c.activeSlot, [&] (bool r) { results.push_back (r); }));
        EXPECT_EQ (results, std::vector<bool> { true }) << c.slot1;
        // In the last two rows slot 1 now stores three speakers, while the record in use, checked
        // below, still has two. The stored bank and the layout in use are separate.
        EXPECT_EQ (m->getSpeakersSetName (1), c.slot1);
        // Slot 1 is in use: the record in use is left as it was.
        EXPECT_EQ (m->readCurrent()->count, 2);
    }
    EXPECT_TRUE (questions->asked.empty());
}

TEST_F (LayoutQuestionsTest, AnAnswerAfterTheManagerIsGoneIsIgnored)
{
    int calls = 0;
    ASSERT_TRUE (m->loadAllSpeakersSet (bank, 1, [&] (bool) { ++calls; }));
    ASSERT_EQ (questions->answers.size(), 1u);
    // Destroys the manager while its question is still open, as happens when a plug-in is removed
    // with the question on screen.
    m.reset();
    questions->answers[0](true);
    // The caller's own callback is not run either, since whatever it refers to may be gone along
    // with the manager.
    EXPECT_EQ (calls, 0);
}

TEST_F (LayoutFilesTest, WithNoQuestionsInstalledEveryQuestionIsDeclinedAndNothingIsShown)
{
    // Built-in bank, 2 channels: slot 1 in use; no editor installed questions.
    SpeakersManager m (2);
    const juce::File bank = Write (file ("three.ala"), MarkedBank ("L"));
    const juce::File three = Write (file ("Three.lay"), LayoutText ("Three", 3));
    // Counted before the loads, so windows that were already open do not matter; only a new one
    // would change the number.
    const int windows = juce::Desktop::getInstance().getNumComponents();

    std::vector<bool> results;
    EXPECT_TRUE (m.loadAllSpeakersSet (bank, 1, [&] (bool r) { results.push_back (r); }));
    EXPECT_EQ (results, std::vector<bool> { true });
    EXPECT_EQ (m.getSpeakersSetName (0), "L0");
    EXPECT_EQ (m.getSpeakersSetName (1), "Front Stereo"); // declined
    EXPECT_EQ (m.getNumSpeakersInSet (1), 2);

    // Without questions installed, the import is still refused. The explanation is simply not
    // shown, and the return value is the only sign.
    EXPECT_FALSE (m.loadXMLSpeakersSet (three, 1, 1));
    EXPECT_EQ (m.getSpeakersSetName (1), "Front Stereo");

    // A window may be opened by a posted message and not at once. Running the loop for 20 ms lets
    // such a message arrive before the windows are counted again.
    juce::MessageManager::getInstance()->runDispatchLoopUntil (20);
    EXPECT_EQ (juce::Desktop::getInstance().getNumComponents(), windows);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

TEST_F (LayoutQuestionsTest, ImportingALayoutOfAnotherSizeIntoTheSlotInUseIsRefused)
{
    // The file name and the layout's own name differ, so the message below shows which of them is
    // used: the file name without its extension.
    const juce::File three = Write (file ("My Layout.lay"), LayoutText ("Three", 3));
    EXPECT_FALSE (m->loadXMLSpeakersSet (three, 1, 1));
    ASSERT_EQ (questions->told.size(), 1u);
    EXPECT_EQ (questions->told[0].first, "Import layout");
    EXPECT_EQ (
        questions->told[0].second,
        "Cannot import \"My Layout\" (3 channels)\nin active layout (2 channels) : \ndifferent number of channels");
    EXPECT_EQ (m->getSpeakersSetName (1), "Front Stereo");
    EXPECT_EQ (m->getNumSpeakersInSet (1), 2);

    // Each row lifts one condition of the refusal: another destination, an equal count, an active
    // slot that the manager is not using, or no active slot at all.
    const struct
    {
        const char* label;
        juce::String text;
        int slot, activeSlot;
    } accepted[] = {
        { "another slot", LayoutText ("Three", 3), 5, 1 },
        { "same count", LayoutText ("Two", 2), 1, 1 },
        { "active slot not in use", LayoutText ("Three", 3), 2, 2 },
        { "no active slot", LayoutText ("Three", 3), 1, -1 },
    };
    for (const auto& c : accepted)
    {
        SCOPED_TRACE (c.label);
        EXPECT_TRUE (m->loadXMLSpeakersSet (Write (file ("ok.lay"), c.text), c.slot, c.activeSlot));
        EXPECT_EQ (m->getSpeakersSetName (c.slot), SpeakersManager::getLayoutStringTitle (c.text));
    }
    // Still the one message from the refused import, so the four accepted ones told the user
    // nothing.
    EXPECT_EQ (questions->told.size(), 1u);
    EXPECT_TRUE (questions->asked.empty());
}
} // namespace olv
