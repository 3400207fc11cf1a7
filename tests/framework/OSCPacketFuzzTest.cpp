// The datagram check that stands before every OSC packet: a table of sound and
// damaged packets, and mutated packets through the check into the handler.
#include "framework/OSCPacketReader.h"
#include "framework/OSCPatternMatch.h"
#include "framework/TextHelpers.h"
#include "tests/framework/OSCTestSupport.h"
#include "tests/support/Fuzz.h"
#include "tests/support/HostileDatagrams.h"
#include "tests/support/TestEffect.h"

#include <gtest/gtest.h>

namespace olv
{
namespace
{
// The length comes from sizeof because the packets contain zero bytes, at which strlen would stop.
// The minus one drops the terminator the compiler adds, so padding has to be spelled out in the
// literal.
#define OSC_BYTES(literal) fuzz::bytesOf (literal, sizeof (literal) - 1)

// An address with a stray UTF-8 continuation byte: JUCE's address parser
// copies a negative length from it and aborts.
const fuzz::Bytes strayAddressByte { '/', 0xaf, 0, 0, ',', 0, 0, 0 };

bool wellFormed (const fuzz::Bytes& b)
{
    return OSCPacketReader::isWellFormed (reinterpret_cast<const char*> (b.data()), b.size());
}

// These serve as starting packets for the fuzz run, and the reading test picks entries 3 and 4 by
// index, so new packets belong at the end.
std::vector<fuzz::Bytes> soundPackets()
{
    // The second packet's literal is split before 127 because an octal escape takes up to three
    // digits: joined, the zero byte and the digits 12 would merge into one character.
    return {
        OSC_BYTES ("/OlvTools/updateParameterValue\0\0,ff\0\0\0\0\0\x3f\0\0\0"),
        OSC_BYTES ("/OlvTools/isAlive\0\0\0,sf\0"
                   "127.0.0.1\0\0\0\x46\x1c\x3c\0"),
        OSC_BYTES ("/OlvTools/updateParameter2\0\0,f\0\0\x3f\x80\0\0"),
        OSC_BYTES ("/OlvTools/getParameterText\0\0,fsib\0\0\0\0\0\0\0a\0\0\0\0\0\0\0\0\0\0\3xyz\0"),
        OSC_BYTES ("#bundle\0\0\0\0\0\0\0\0\1\0\0\0\x10/OlvTools/a\0,\0\0\0\0\0\0\x10#bundle\0\0\0\0\0\0\0\0\1"),
        OSC_BYTES ("/OlvTools/{get,set}*[!x]?\0\0\0,\0\0\0"),
    };
}
} // namespace

TEST (OSCPacketReaderTest, SoundPacketsAreReadAndDamagedOnesDropped)
{
    struct Case
    {
        fuzz::Bytes packet;
        bool sound;
        const char* what;
    };
    // Most rows vary one sound message of eight bytes: an address padded to four and a type tag
    // string padded to four. Each damaged row breaks a single rule, so a failure names the check
    // that changed. In the blob row the size says 5 while only 4 bytes follow; in the bundle rows
    // the element really has 8 bytes, so 12 runs past the end and 4 cuts off the type tags.
    const Case cases[] = {
        { OSC_BYTES ("/a\0\0,\0\0\0"), true, "no arguments" },
        { OSC_BYTES ("/\0\0\0,\0\0\0"), true, "the root address" },
        { strayAddressByte, false, "a byte above ASCII in the address" },
        { OSC_BYTES ("/a b\0\0\0\0,\0\0\0"), false, "a space in the address" },
        { OSC_BYTES ("/a#\0,\0\0\0"), false, "a hash in the address" },
        { OSC_BYTES ("a\0\0\0,\0\0\0"), false, "no leading slash" },
        { OSC_BYTES ("/a\0\0"), false, "no type tags" },
        { OSC_BYTES ("/a\0\0,f\0\0"), false, "a float tag without its float" },
        { OSC_BYTES ("/a\0\0,f\0\0\0\0\0\0\0\0\0\0"), false, "bytes after the arguments" },
        { OSC_BYTES ("/a\0\1,\0\0\0"), false, "padding that is not zero" },
        { OSC_BYTES ("/a\0\0,x\0\0"), false, "an unknown type tag" },
        { OSC_BYTES ("/a\0\0,s\0\0\xc3\0\0\0"), false, "a string argument that is not UTF-8" },
        { OSC_BYTES ("/a\0\0,s\0\0\xed\xa0\x80\0"), false, "a string argument holding an encoded surrogate" },
        { OSC_BYTES ("/a\0\0,s\0\0\xc0\xaf\0\0"), false, "a string argument holding an overlong slash" },
        { OSC_BYTES ("/a\0\0,s\0\0\xf4\x90\x80\x80\0\0\0\0"), false, "a string argument above U+10FFFF" },
        { OSC_BYTES ("/a\0\0,s\0\0\xf4\x8f\xbf\xbf\0\0\0\0"), true, "a string argument of U+10FFFF" },
        { OSC_BYTES ("/a\0\0,s\0\0abcd"), false, "a string argument without terminator" },
        { OSC_BYTES ("/a\0\0,b\0\0\0\0\0\5ab\0\0"), false, "a blob longer than the packet" },
        { OSC_BYTES ("/a\0\0,b\0\0\xff\xff\xff\xff"), false, "a blob of size -1" },
        { OSC_BYTES ("/a\0\0,\0\0"), false, "a size that is no multiple of four" },
        { OSC_BYTES ("#bundle\0\0\0\0\0\0\0\0\1"), true, "an empty bundle" },
        { OSC_BYTES ("#bundle\0\0\0\0\0\0\0\0\1\0\0\0\x0c/a\0\0,\0\0\0"), false, "an element size past the end" },
        { OSC_BYTES ("#bundle\0\0\0\0\0\0\0\0\1\0\0\0\x04/a\0\0,\0\0\0"), false, "an element size too small" },
        { OSC_BYTES ("#bundle\0\0\0\0\0\0\0\0\1\0\0\0\x08/a\0\0,\0\0\0"), true, "one message in a bundle" },
        { OSC_BYTES ("#bundle\0\0\0\0\0\0\0\0\1\xff\xff\xff\xf8/a\0\0,\0\0\0"), false, "an element size of -8" },
        { OSC_BYTES ("#bundlX\0\0\0\0\0\0\0\0\1"), false, "a damaged bundle header" },
        { {}, false, "nothing" },
    };
    for (const auto& c : cases)
        EXPECT_EQ (wellFormed (c.packet), c.sound) << c.what;

    // Bundles nest to the depth limit and no deeper.
    const auto nested = [] (int depth)
    {
        // Depth 0 is a bare message, and each round wraps the packet so far in one more bundle.
        fuzz::Bytes b = OSC_BYTES ("/a\0\0,\0\0\0");
        for (int d = 0; d < depth; ++d)
        {
            fuzz::Bytes outer = OSC_BYTES ("#bundle\0\0\0\0\0\0\0\0\1");
            const auto n = (uint32_t) b.size();
            // OSC sizes are big-endian, so the 8-byte message gets 0, 0, 0, 8. A layer adds 16
            // bytes of header and 4 of size: depth 2 makes 8 + 2 * 20 = 48 bytes.
            outer.insert (outer.end(), { (uint8_t) (n >> 24), (uint8_t) (n >> 16), (uint8_t) (n >> 8), (uint8_t) n });
            outer.insert (outer.end(), b.begin(), b.end());
            b = outer;
        }
        return b;
    };
    // Testing both sides of the limit catches an off-by-one in either direction.
    EXPECT_TRUE (wellFormed (nested (OSCPacketReader::maxBundleDepth)));
    EXPECT_FALSE (wellFormed (nested (OSCPacketReader::maxBundleDepth + 1)));
}

TEST (OSCPacketReaderTest, ReadsWhatJUCEWouldRead)
{
    const auto packets = soundPackets();
    const auto args = OSCPacketReader::read (reinterpret_cast<const char*> (packets[3].data()), packets[3].size());
    // Stops here on failure, since the following lines dereference the optional and take the
    // message out of it.
    ASSERT_TRUE (args.has_value() && args->isMessage());
    // The blob is printed as a question mark, so its size is checked on its own. It is 3, as the
    // padding byte does not count.
    EXPECT_EQ (osctest::describe (args->getMessage()), "/OlvTools/getParameterText f:0 s:a i:0 ?");
    EXPECT_EQ (args->getMessage()[3].getBlob().getSize(), 3u);

    const auto bundle = OSCPacketReader::read (reinterpret_cast<const char*> (packets[4].data()), packets[4].size());
    ASSERT_TRUE (bundle.has_value() && bundle->isBundle());
    // The bundle holds a message and an empty bundle, both of 16 bytes. The count is asserted
    // before the elements are indexed.
    ASSERT_EQ (bundle->getBundle().size(), 2);
    EXPECT_EQ (bundle->getBundle().getTimeTag().getRawTimeTag(), 1u);
    EXPECT_EQ (osctest::describe (bundle->getBundle()[0].getMessage()), "/OlvTools/a");
    EXPECT_TRUE (bundle->getBundle()[1].isBundle());
}

// Valid datagrams of 64 KiB whose addresses cost the message thread up to
// 27 ms each, or whose arguments up to 0.8 ms, are refused before JUCE builds
// anything from them; addresses and arguments at the caps are still read, and
// a pattern past them matches nothing.
TEST (OSCPacketReaderTest, AddressesPastTheCapsAreRefusedBeforeAnyMatching)
{
    auto all = hostile::addressDatagrams();
    for (auto& c : hostile::countDatagrams())
        all.push_back (c);
    for (auto& c : hostile::argumentDatagrams())
        all.push_back (c);
    for (const auto& c : all)
    {
        // Confirms that the generated packets really are near the 64 KiB mark; small ones would
        // make the refusal below say little.
        EXPECT_GT (c.datagram.size(), 64000u) << c.what;
        EXPECT_LE (c.datagram.size(), 65536u) << c.what;
        EXPECT_FALSE (wellFormed (c.datagram)) << c.what;
    }

    const int partLength = OSCPatternMatch::maxAddressLength / OSCPatternMatch::maxAddressParts;
    // Each part is a slash and partLength - 1 letters, so the address meets the length cap and the
    // part cap at once.
    const std::string longest =
        hostile::repeated ("/" + std::string ((size_t) partLength - 1, 'a'), OSCPatternMatch::maxAddressParts);
    // Holds only if the length cap divides evenly by the part cap. If the constants change, this
    // fails before the table below can mislead.
    ASSERT_EQ (longest.size(), (size_t) OSCPatternMatch::maxAddressLength);
    // The rows cross one cap at a time: an extra letter adds length but no part, while the star
    // rows add parts to a short address. Empty parts count too: the isAlive address already has
    // two slashes, so maxAddressParts - 2 more reach the cap exactly.
    const struct
    {
        std::string address;
        bool read;
    } atTheCaps[] = {
        { longest, true },
        { longest + "b", false },
        { hostile::repeated ("/*", OSCPatternMatch::maxAddressParts), true },
        { hostile::repeated ("/*", OSCPatternMatch::maxAddressParts + 1), false },
        { "/OlvTools/isAlive" + std::string ((size_t) OSCPatternMatch::maxAddressParts - 2, '/'), true },
        { "/OlvTools/isAlive" + std::string ((size_t) OSCPatternMatch::maxAddressParts - 1, '/'), false },
    };
    for (const auto& c : atTheCaps)
        EXPECT_EQ (wellFormed (hostile::withReplyAddress (c.address)), c.read) << c.address.size();

    // Strings and blobs at their cap and past it, whatever the bytes; the
    // identifier our instances send is read.
    const auto atTheCap = (size_t) OSCPacketReader::maxArgumentBytes;
    // A digit, a blank and a letter give the same answer, so the cap depends on the number of
    // bytes and not on what they spell.
    for (const char c : { '1', ' ', 'a' })
    {
        EXPECT_TRUE (wellFormed (hostile::withReplyHost (std::string (atTheCap, c)))) << c;
        EXPECT_FALSE (wellFormed (hostile::withReplyHost (std::string (atTheCap + 1, c)))) << c;
        EXPECT_TRUE (wellFormed (hostile::withIdentifier (std::string (atTheCap, c)))) << c;
        EXPECT_FALSE (wellFormed (hostile::withIdentifier (std::string (atTheCap + 1, c)))) << c;
    }
    // A dashed UUID has 36 characters, so maxArgumentBytes cannot be lowered below that without
    // refusing these identifiers.
    EXPECT_TRUE (wellFormed (hostile::withIdentifier (juce::Uuid().toDashedString().toStdString())));
    EXPECT_TRUE (wellFormed (hostile::withBlob (OSCPacketReader::maxArgumentBytes)));
    EXPECT_FALSE (wellFormed (hostile::withBlob (OSCPacketReader::maxArgumentBytes + 1)));

    // Arguments and bundle elements at their caps and past them; the elements
    // of nested bundles count with the others.
    EXPECT_TRUE (wellFormed (hostile::withIntArguments (OSCPacketReader::maxArguments)));
    EXPECT_FALSE (wellFormed (hostile::withIntArguments (OSCPacketReader::maxArguments + 1)));
    EXPECT_TRUE (wellFormed (hostile::bundleOfEmptyMessages (OSCPacketReader::maxBundleElements)));
    EXPECT_FALSE (wellFormed (hostile::bundleOfEmptyMessages (OSCPacketReader::maxBundleElements + 1)));
    // Half the allowed elements go into the inner bundle, so neither bundle exceeds the cap alone
    // and only a count over both levels can refuse the packet.
    const auto inner = hostile::bundleOfEmptyMessages (OSCPacketReader::maxBundleElements / 2);
    const auto nested = [&inner] (int messages)
    {
        auto outer = hostile::bundleOfEmptyMessages (messages);
        const auto size = (uint32_t) inner.size();
        const uint8_t sizeWord[] = { (uint8_t) (size >> 24), (uint8_t) (size >> 16), (uint8_t) (size >> 8),
                                     (uint8_t) size };
        // The inner bundle is appended by hand as one more element, with its big-endian size in
        // front of its bytes.
        outer.insert (outer.end(), sizeWord, sizeWord + 4);
        outer.insert (outer.end(), inner.begin(), inner.end());
        return outer;
    };
    // The inner bundle counts as an element itself. With a cap of 100 this makes 50 + 49 + 1 =
    // 100, and the next line makes 101. The pair relies on the cap being even.
    EXPECT_TRUE (wellFormed (nested (OSCPacketReader::maxBundleElements / 2 - 1)));
    EXPECT_FALSE (wellFormed (nested (OSCPacketReader::maxBundleElements / 2)));

    EXPECT_TRUE (OSCPatternMatch::matches ("/*/*", "/OlvTools/isAlive"));
    // The same kind of pattern matches with two parts, so it is the cap that decides here: past it
    // the matcher answers no instead of trying.
    EXPECT_FALSE (
        OSCPatternMatch::matches (hostile::repeated ("/*", OSCPatternMatch::maxAddressParts + 1), "/OlvTools/isAlive"));
    EXPECT_FALSE (OSCPatternMatch::matches ("/OlvTools/isAlive" + juce::String::repeatedString ("/", 65000),
                                            "/OlvTools/isAlive"));
}

TEST (OSCPacketFuzzTest, MutatedDatagramsReachTheHandlerOnlyWhenSound)
{
    // One effect receives all the inputs, so its state carries over and a failure can depend on
    // messages handled earlier in the run.
    TestEffect effect;
    auto log = osctest::recordReplies (effect);

    // Stars that once cost JUCE's matcher half a minute.
    const auto stars = OSC_BYTES ("/OlvTools/**************x\0\0\0\0\0\0,\0\0\0");
    // A reply host holding an encoded surrogate, which JUCE's UTF-8 check lets through.
    const auto surrogateHost = OSC_BYTES ("/OlvTools/isAlive\0\0\0,sf\0\xed\xa0\x80\0\x46\x1c\x3c\0");
    // Random changes are unlikely to hit these exact byte patterns, so they are handed over
    // complete, beside the packets to be mutated.
    std::vector<fuzz::Bytes> fixedCases { strayAddressByte, stars, surrogateHost };
    for (const auto& c : hostile::addressDatagrams())
        fixedCases.push_back (c.datagram);
    for (const auto& c : hostile::countDatagrams())
        fixedCases.push_back (c.datagram);
    for (const auto& c : hostile::argumentDatagrams())
        fixedCases.push_back (c.datagram);
    fuzz::run (
        "OSC datagrams", soundPackets(), fixedCases, 0x05c0ffee, 3000,
        [&] (const fuzz::Bytes& input) -> std::string
        {
            const auto* data = reinterpret_cast<const char*> (input.data());
            // Both entry points get the same bytes and must agree, otherwise a packet could pass
            // the check and still not be read, or the reverse.
            const auto element = OSCPacketReader::read (data, input.size());
            if (element.has_value() != OSCPacketReader::isWellFormed (data, input.size()))
                return "the check and the reader disagree";
            // Only a message at the top level goes on to the handler; a bundle is compared above
            // and then takes part in the parameter check alone.
            if (element && element->isMessage())
            {
                const auto address = element->getMessage().getAddressPattern().toString();
                if (address.getNumBytesAsUTF8() > (size_t) OSCPatternMatch::maxAddressLength)
                    return "an address past the caps reached the handler";
                for (const auto& argument : element->getMessage())
                {
                    // The type is tested before getString, which is meant for string arguments
                    // only. The strict test is needed because JUCE's own accepts encoded
                    // surrogates.
                    if (argument.isString() &&
                        ! IsStrictUtf8 (argument.getString().toRawUTF8(), argument.getString().getNumBytesAsUTF8()))
                        return "a string argument that is not strict UTF-8";
                    // The cap is on bytes, not characters, so the text is measured in UTF-8.
                    if ((argument.isString() &&
                         argument.getString().getNumBytesAsUTF8() > (size_t) OSCPacketReader::maxArgumentBytes) ||
                        (argument.isBlob() &&
                         argument.getBlob().getSize() > (size_t) OSCPacketReader::maxArgumentBytes))
                        return "an argument past the cap reached the handler";
                }
                // Reached only after the address and all arguments have passed, so the handler
                // never sees a message that broke a rule above.
                effect.oscMessageReceived (element->getMessage());
            }
            // Runs for refused packets as well, since an input must not push a parameter out of
            // range whether or not it was handled.
            for (int i = 0; i < effect.getMyNumParameters(); ++i)
            {
                const float v = effect.getIndexedParameter (i);
                // Written as a negated range because NaN fails both comparisons; v < 0 || v > 1
                // would let it pass.
                if (! (v >= 0.0f && v <= 1.0f))
                    return "parameter " + std::to_string (i) + " out of range";
            }
            // An empty text stands for success; the other returns name what went wrong.
            return {};
        });
}
} // namespace olv
