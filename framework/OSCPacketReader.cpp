/*
 * Checks a received packet byte by byte, then turns it into a JUCE message or bundle. read() walks
 * the packet twice with the same code: first through isWellFormed(), which builds nothing, then
 * with building on, so a packet that goes bad halfway costs no JUCE object. Within a walk,
 * element() tells messages from bundles, and bundle() calls element() again for its contents. They
 * all advance one shared position, and each is given the end it must not pass.
 */
#include "framework/OSCPacketReader.h"

#include "framework/OSCPatternMatch.h"
#include "framework/TextHelpers.h"

#include <algorithm>
#include <cstring>

namespace olv
{
namespace
{
// Walks a packet; builds JUCE's objects only when asked to, after the walk
// without them has found the packet sound.
class PacketWalk
{
public:
    PacketWalk (const char* d, bool shouldBuild)
        : data (d)
        , build (shouldBuild)
    {
    }

    // end is the offset just past this element, counted from the start of the packet as pos is.
    // After a failure pos stays where the check stopped, so a walk that returned false cannot be
    // continued.
    bool element (size_t end, int depth, std::optional<juce::OSCBundle::Element>* out)
    {
        // OSC items take multiples of four bytes, so a remainder of, say, 10 bytes is refused
        // before its content is looked at.
        if (pos >= end || (end - pos) % 4 != 0)
            return false;
        if (data[pos] == '/')
            return message (end, out);
        if (data[pos] == '#')
            return bundle (end, depth, out);
        return false;
    }

private:
    static uint32_t bigEndian (const char* p)
    {
        const auto* u = reinterpret_cast<const unsigned char*> (p);
        return ((uint32_t) u[0] << 24) | ((uint32_t) u[1] << 16) | ((uint32_t) u[2] << 8) | u[3];
    }

    bool word (size_t end, uint32_t& value)
    {
        // Compared as a difference, which cannot wrap because pos never passes end; pos + 4 > end
        // would need its own overflow argument.
        if (end - pos < 4)
            return false;
        value = bigEndian (data + pos);
        pos += 4;
        return true;
    }

    // A NUL-terminated text of at most maxLength bytes, padded with NULs to a
    // multiple of four bytes. A longer one is not even searched to its end.
    bool paddedText (size_t end, size_t maxLength, size_t& start, size_t& length)
    {
        // The search covers maxLength + 1 bytes, so a text of exactly maxLength bytes still finds
        // its NUL.
        const auto* nul = static_cast<const char*> (std::memchr (data + pos, 0, std::min (end - pos, maxLength + 1)));
        if (nul == nullptr)
            return false;
        start = pos;
        length = (size_t) (nul - (data + pos));
        // Rounds up with room for at least one NUL: a length of 3 takes 4 bytes, a length of 4
        // takes 8.
        const size_t padded = (length + 4) & ~(size_t) 3;
        if (padded > end - pos)
            return false;
        for (size_t k = length; k < padded; ++k)
            if (data[pos + k] != 0)
                return false;
        pos += padded;
        return true;
    }

    // Bytes from 0x80 up fail whether char is signed or not: they are either negative, so below '
    // ', or above '~'.
    static bool isAddressChar (char c) { return c > ' ' && c <= '~' && c != '#'; }

    bool message (size_t end, std::optional<juce::OSCBundle::Element>* out)
    {
        size_t addressStart = 0, addressLength = 0, tagStart = 0, tagLength = 0;
        if (! paddedText (end, (size_t) OSCPatternMatch::maxAddressLength, addressStart, addressLength) ||
            addressLength == 0)
            return false;
        if (! OSCPatternMatch::isWithinCaps (data + addressStart, addressLength))
            return false;
        for (size_t k = 0; k < addressLength; ++k)
            if (! isAddressChar (data[addressStart + k]))
                return false;
        // The tag text is required even for a message without arguments, where it is a lone ','.
        // The + 1 leaves room for that comma beside maxArguments tags.
        if (! paddedText (end, (size_t) OSCPacketReader::maxArguments + 1, tagStart, tagLength) || tagLength == 0 ||
            data[tagStart] != ',')
            return false;

        std::optional<juce::OSCMessage> m;
        if (build)
            m.emplace (juce::OSCAddressPattern (juce::String (data + addressStart, addressLength)));

        for (size_t k = 1; k < tagLength; ++k)
        {
            // The tags JUCE knows: int32, float32, colour, string, blob.
            const char type = data[tagStart + k];
            uint32_t value = 0;
            switch (type)
            {
                case 'i':
                case 'f':
                case 'r':
                    if (! word (end, value))
                        return false;
                    if (m && type == 'i')
                        m->addInt32 ((juce::int32) value);
                    else if (m && type == 'f')
                    {
                        float f;
                        // Copies the bits, since converting the integer would give its numeric
                        // value instead of the float that was sent.
                        std::memcpy (&f, &value, sizeof (f));
                        m->addFloat32 (f);
                    }
                    else if (m)
                        m->addColour (juce::OSCColour::fromInt32 (value));
                    break;
                case 's':
                {
                    size_t start = 0, length = 0;
                    if (! paddedText (end, (size_t) OSCPacketReader::maxArgumentBytes, start, length) ||
                        ! IsStrictUtf8 (data + start, length))
                        return false;
                    if (m)
                        m->addString (juce::String::fromUTF8 (data + start, (int) length));
                    break;
                }
                case 'b':
                {
                    // The size is bounded before it is rounded up, so the + 3 below cannot
                    // overflow. A blob of 5 bytes takes 8, and the last 3 must be zero.
                    if (! word (end, value) || value > (uint32_t) OSCPacketReader::maxArgumentBytes ||
                        value > end - pos)
                        return false;
                    const size_t padded = ((size_t) value + 3) & ~(size_t) 3;
                    if (padded > end - pos)
                        return false;
                    for (size_t b = value; b < padded; ++b)
                        if (data[pos + b] != 0)
                            return false;
                    if (m)
                        m->addBlob (juce::MemoryBlock (data + pos, value));
                    pos += padded;
                    break;
                }
                default:
                    return false;
            }
        }

        // The arguments must use up the element exactly. Inside a bundle, end comes from the
        // element's size field, so a size that is too large is caught here.
        if (pos != end)
            return false;
        if (out != nullptr && m)
            out->emplace (*m);
        return true;
    }

    bool bundle (size_t end, int depth, std::optional<juce::OSCBundle::Element>* out)
    {
        static const char header[8] = { '#', 'b', 'u', 'n', 'd', 'l', 'e', 0 };
        // The outermost bundle has depth 0, so a maxBundleDepth of 8 admits depths 0 to 7. The 16
        // bytes are the header and the time tag; a bundle that ends there is accepted as empty.
        if (depth >= OSCPacketReader::maxBundleDepth || end - pos < 16 || std::memcmp (data + pos, header, 8) != 0)
            return false;
        const uint64_t timeTag = ((uint64_t) bigEndian (data + pos + 8) << 32) | bigEndian (data + pos + 12);
        pos += 16;

        std::optional<juce::OSCBundle> b;
        if (build)
            b.emplace (juce::OSCTimeTag (timeTag));

        while (pos < end)
        {
            // The count is a member of the walk, not a local, so nested bundles draw on the same
            // allowance as the outer one.
            uint32_t elementSize = 0;
            if (! word (end, elementSize) || elementSize < 4 || elementSize > end - pos ||
                ++elements > OSCPacketReader::maxBundleElements)
                return false;
            std::optional<juce::OSCBundle::Element> inner;
            // On success pos stands exactly at the end passed in, which is where the next size
            // field starts.
            if (! element (pos + elementSize, depth + 1, b ? &inner : nullptr))
                return false;
            if (b && inner)
                b->addElement (*inner);
        }

        if (out != nullptr && b)
            out->emplace (*b);
        return true;
    }

    const char* data;
    bool build;
    size_t pos = 0;
    int elements = 0; // of bundles, nested ones too
};
} // namespace

bool OSCPacketReader::isWellFormed (const char* data, size_t size)
{
    if (data == nullptr || size == 0)
        return false;
    PacketWalk walk (data, false);
    return walk.element (size, 0, nullptr);
}

std::optional<juce::OSCBundle::Element> OSCPacketReader::read (const char* data, size_t size)
{
    if (! isWellFormed (data, size))
        return std::nullopt;

    try
    {
        // A fresh walk is needed, because the position and the element count of the checking walk
        // are used up.
        PacketWalk walk (data, true);
        std::optional<juce::OSCBundle::Element> result;
        if (walk.element (size, 0, &result))
            return result;
    }
    catch (const juce::OSCException&)
    {
        // The check leaves JUCE nothing to refuse; kept so that a change there drops a packet, not the process.
    }
    return std::nullopt;
}
} // namespace olv
