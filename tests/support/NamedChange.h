#pragma once

#include <functional>

namespace olv
{
// One kind of change a test makes, with the name its failures carry.
struct NamedChange
{
    const char* name;
    std::function<void()> change;
};
} // namespace olv
