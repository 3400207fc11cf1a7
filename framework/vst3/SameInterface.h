#pragma once

#include <pluginterfaces/base/funknown.h>

namespace olv
{
// True when a queried interface id names `which`.
inline bool sameInterface (const Steinberg::TUID iid, const Steinberg::FUID& which)
{
    return Steinberg::FUnknownPrivate::iidEqual (iid, which.toTUID());
}
} // namespace olv
