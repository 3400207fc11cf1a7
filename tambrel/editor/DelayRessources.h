#pragma once

#include <OlvImages.h>

namespace olv
{
// The backgrounds of Tambrel's pad and tap view under the names the panel uses;
// drawn at build time (resources/) and embedded in olv_images.
namespace DelayRessources
{
using OlvImages::fond2d_jpg;
using OlvImages::fond2d_jpgSize;
using OlvImages::fondtambrel_jpg;
using OlvImages::fondtambrel_jpgSize;
} // namespace DelayRessources
} // namespace olv
