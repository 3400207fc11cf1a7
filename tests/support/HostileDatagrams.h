#pragma once

// Valid OSC datagrams of up to 64 KiB whose addresses once cost the message
// thread tens of milliseconds each, for the reader's tests and the benchmark
// of the cost per datagram.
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
    d.insert (d.end(), text.begin(), text.end());
    do
        d.push_back (0);
    while (d.size() % 4 != 0);
}

// address, then ",sf" "127.0.0.1" 10000.0: the form of every reply request.
inline Datagram withReplyAddress (const std::string& address)
{
    Datagram d;
    appendPadded (d, address);
    appendPadded (d, ",sf");
    appendPadded (d, "127.0.0.1");
    const uint8_t port[4] = { 0x46, 0x1c, 0x40, 0 };
    d.insert (d.end(), port, port + 4);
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

inline std::vector<Case> addressDatagrams()
{
    return {
        { "16,250 wildcard parts", withReplyAddress (repeated ("/*?[", 16250)) },
        { "6,500 /OlvTools* parts", withReplyAddress (repeated ("/OlvTools*", 6500)) },
        { "isAlive and 65,000 slashes", withReplyAddress ("/OlvTools/isAlive" + std::string (65000, '/')) },
        { "16,250 plain parts", withReplyAddress (repeated ("/abc", 16250)) },
    };
}
} // namespace hostile
} // namespace olv
