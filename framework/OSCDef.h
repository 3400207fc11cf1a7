#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

namespace olv
{
// An OSC endpoint's settings as one plain record, exported and applied whole.
// Ports are signed 16 bits: a port above 32767 reads back negative, and the
// endpoint then rejects it. Texts are UTF-8 and NUL-terminated within their width.
struct OSCDef
{
    int16_t on; // 1 = on; any other value is off
    int16_t localPort;
    int16_t remotePort;
    char localIP[20];
    char remoteIP[20];
    char uuid[40];
};

static_assert (std::is_trivially_copyable_v<OSCDef>);
static_assert (sizeof (OSCDef) == 86);
static_assert (offsetof (OSCDef, on) == 0);
static_assert (offsetof (OSCDef, localPort) == 2);
static_assert (offsetof (OSCDef, remotePort) == 4);
static_assert (offsetof (OSCDef, localIP) == 6);
static_assert (offsetof (OSCDef, remoteIP) == 26);
static_assert (offsetof (OSCDef, uuid) == 46);
} // namespace olv
