#pragma once

#include <pluginterfaces/base/funknown.h>

#include <atomic>

namespace olv
{
// The reference count of one of our objects that a host holds: one reference at
// birth, deleted with the last. Self derives from it and befriends it when its
// destructor is private.
template <typename Self>
class CountedByHost
{
protected:
    Steinberg::uint32 addReference() { return ++references; }
    Steinberg::uint32 releaseReference()
    {
        const auto left = --references;
        if (left == 0)
            delete static_cast<Self*> (this);
        return left;
    }

private:
    std::atomic<Steinberg::uint32> references { 1 };
};
} // namespace olv
