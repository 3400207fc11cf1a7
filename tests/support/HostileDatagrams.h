#pragma once

// Valid OSC datagrams of up to 64 KiB whose addresses (or bundles, or
// arguments) once cost the message thread up to milliseconds each, for the
// reader's tests and the benchmark of the cost per datagram.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace olv
{
namespace hostile
{
using Datagram = std::vector<uint8_t>;

inline void appendPadded (Datagram& d, const std::string& text)
{
    // Byte by byte: GCC 12 sees a false overflow in a range insert into an empty vector.
    for (const char c : text)
        d.push_back ((uint8_t) c);
    do
        d.push_back (0);
    while (d.size() % 4 != 0);
}

// The port 10000.0 of a reply request.
inline void appendReplyPort (Datagram& d)
{
    const uint8_t port[4] = { 0x46, 0x1c, 0x40, 0 };
    d.insert (d.end(), port, port + 4);
}

// address, then ",sf" "127.0.0.1" 10000.0: the form of every reply request.
inline Datagram withReplyAddress (const std::string& address)
{
    Datagram d;
    appendPadded (d, address);
    appendPadded (d, ",sf");
    appendPadded (d, "127.0.0.1");
    appendReplyPort (d);
    return d;
}

inline std::string repeated (const std::string& text, int times)
{
    std::string out;
    for (int k = 0; k < times; ++k)
        out += text;
    return out;
}

struct Case
{
    const char* what;
    Datagram datagram;
};

// A bundle of n messages "/a" without arguments (12 bytes each).
inline Datagram bundleOfEmptyMessages (int n)
{
    Datagram d;
    appendPadded (d, "#bundle");
    d.insert (d.end(), 8, 0);
    const uint8_t element[] = { 0, 0, 0, 8, '/', 'a', 0, 0, ',', 0, 0, 0 };
    for (int k = 0; k < n; ++k)
        d.insert (d.end(), element, element + sizeof (element));
    return d;
}

// isAlive with n int32 arguments of 0.
inline Datagram withIntArguments (int n)
{
    Datagram d;
    appendPadded (d, "/OlvTools/isAlive");
    appendPadded (d, "," + std::string ((size_t) n, 'i'));
    d.insert (d.end(), (size_t) n * 4, 0);
    return d;
}

// isAlive with this reply host.
inline Datagram withReplyHost (const std::string& host)
{
    Datagram d;
    appendPadded (d, "/OlvTools/isAlive");
    appendPadded (d, ",sf");
    appendPadded (d, host);
    appendReplyPort (d);
    return d;
}

// isSameUUID from 127.0.0.1 with this identifier.
inline Datagram withIdentifier (const std::string& identifier)
{
    Datagram d;
    appendPadded (d, "/OlvTools/isSameUUID");
    appendPadded (d, ",sfs");
    appendPadded (d, "127.0.0.1");
    appendReplyPort (d);
    appendPadded (d, identifier);
    return d;
}

// isAlive with one blob of n bytes of 'b'.
inline Datagram withBlob (int n)
{
    Datagram d;
    appendPadded (d, "/OlvTools/isAlive");
    appendPadded (d, ",b");
    const auto size = (uint32_t) n;
    const uint8_t sizeWord[] = { (uint8_t) (size >> 24), (uint8_t) (size >> 16), (uint8_t) (size >> 8),
                                 (uint8_t) size };
    d.insert (d.end(), sizeWord, sizeWord + 4);
    d.insert (d.end(), (size_t) n, 'b');
    while (d.size() % 4 != 0)
        d.push_back (0);
    return d;
}

inline std::vector<Case> addressDatagrams()
{
    return {
        { "16,250 wildcard parts", withReplyAddress (repeated ("/*?[", 16250)) },
        { "6,500 /OlvTools* parts", withReplyAddress (repeated ("/OlvTools*", 6500)) },
        { "isAlive and 65,000 slashes", withReplyAddress ("/OlvTools/isAlive" + std::string (65000, '/')) },
        { "16,250 plain parts", withReplyAddress (repeated ("/abc", 16250)) },
        // Within the cap on parts: only the cap on length stops this one.
        { "two parts of 65,000 wildcards", withReplyAddress ("/OlvTools/" + repeated ("*?", 32495)) },
    };
}

// Arguments of 64 KiB where no request of ours carries more than 36 characters.
inline std::vector<Case> argumentDatagrams()
{
    return {
        { "a reply host of 65,000 digits", withReplyHost (std::string (65000, '1')) },
        { "a reply host of 65,000 spaces", withReplyHost (std::string (65000, ' ')) },
        { "a reply host of 16,250 dotted parts", withReplyHost (repeated ("127.", 16249) + "127") },
        { "an identifier of 65,000 characters", withIdentifier (std::string (65000, 'a')) },
        { "a blob of 65,000 bytes", withBlob (65000) },
    };
}

// The others of 64 KiB: 5,400 empty messages in a bundle, 13,000 arguments.
inline std::vector<Case> countDatagrams()
{
    return {
        { "a bundle of 5,400 messages", bundleOfEmptyMessages (5400) },
        { "13,000 arguments", withIntArguments (13000) },
    };
}
} // namespace hostile
} // namespace olv
