#pragma once

#include <cstdint>

namespace olv
{
// Counts heap allocations made by the calling thread while a scope is open. The
// test executables interpose malloc, calloc, realloc, free and the global
// operator new/delete; under a sanitizer the sanitizer owns those, and counting
// is unavailable.
namespace AllocationCounter
{
bool isAvailable();

class Scope
{
public:
    Scope();
    ~Scope();
    int64_t count() const;

private:
    int64_t start;
    bool wasCounting;
};
} // namespace AllocationCounter
} // namespace olv
