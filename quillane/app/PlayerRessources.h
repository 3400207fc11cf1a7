#pragma once

#include <OlvImages.h>

namespace olv
{
// The player strip's pictures under the names the strip uses; the data is drawn at
// build time (resources/) and embedded in olv_images.
namespace PlayerRessources
{
using OlvImages::begin_jpg;
using OlvImages::begin_jpgSize;
using OlvImages::begindown_jpg;
using OlvImages::begindown_jpgSize;
using OlvImages::loopdown_jpg;
using OlvImages::loopdown_jpgSize;
using OlvImages::loopnormal_jpg;
using OlvImages::loopnormal_jpgSize;
using OlvImages::recorddown_jpg;
using OlvImages::recorddown_jpgSize;
using OlvImages::recordnormal_jpg;
using OlvImages::recordnormal_jpgSize;
using OlvImages::startdown_jpg;
using OlvImages::startdown_jpgSize;
using OlvImages::startnormal_jpg;
using OlvImages::startnormal_jpgSize;
using OlvImages::vumetrev_jpg;
using OlvImages::vumetrev_jpgSize;
} // namespace PlayerRessources
} // namespace olv
