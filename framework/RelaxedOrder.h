#pragma once

#include <atomic>

namespace olv
{
// Flags and counters shared between threads carry single values, never
// records, so their loads and stores need no ordering of their own.
inline constexpr auto relaxed = std::memory_order_relaxed;
} // namespace olv
