#pragma once

#include <cstdio>
#include <cstdlib>

namespace olv
{
// A value as a host writes it into its project, with 6 significant digits, and
// reads it back.
inline float AsAHostStores (float v)
{
    char text[32];
    std::snprintf (text, sizeof (text), "%.6g", (double) v);
    return std::strtof (text, nullptr);
}
} // namespace olv
