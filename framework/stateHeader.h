#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace olv
{
// A four-character code with the first character in the most significant byte.
constexpr uint32_t fourCharCode (const char (&c)[5])
{
    return ((uint32_t) (uint8_t) c[0] << 24) | ((uint32_t) (uint8_t) c[1] << 16) | ((uint32_t) (uint8_t) c[2] << 8) |
        (uint32_t) (uint8_t) c[3];
}

// The first chunk of every state block: format, product and version. Nuvolet
// writes it in host order, Quillane and Tambrel big-endian; a reader tells the
// two apart by the magic.
struct stateHeader
{
    uint32_t magic;
    uint32_t pluginCode;
    uint32_t version;

    static constexpr uint32_t olvMagic = fourCharCode ("Olv ");
    static constexpr uint32_t currentVersion = 103;
    static constexpr uint32_t nuvoletCode = fourCharCode ("OlNv");
    static constexpr uint32_t quillaneCode = fourCharCode ("OlQu");
    static constexpr uint32_t tambrelCode = fourCharCode ("OlTb");
};

static_assert (sizeof (stateHeader) == 12, "stateHeader is stored in state chunks");
static_assert (offsetof (stateHeader, pluginCode) == 4 && offsetof (stateHeader, version) == 8, "layout");
static_assert (std::is_trivially_copyable<stateHeader>::value, "copied as bytes");
} // namespace olv
