#pragma once

#include <OlvImages.h>

namespace olv
{
// The pad's ball pictures under the names owners use; the data is drawn at build time
// (resources/) and embedded in olv_images.
namespace Slider2DRessources
{
using OlvImages::bouleblue_png;
using OlvImages::bouleblue_pngSize;
using OlvImages::boulegreen_png;
using OlvImages::boulegreen_pngSize;
using OlvImages::boulenormal_png;
using OlvImages::boulenormal_pngSize;
using OlvImages::boulenormalnew2_png;
using OlvImages::boulenormalnew2_pngSize;
using OlvImages::boulenormalnew_png;
using OlvImages::boulenormalnew_pngSize;
using OlvImages::boulered_png;
using OlvImages::boulered_pngSize;
using OlvImages::bouleyellow_png;
using OlvImages::bouleyellow_pngSize;
} // namespace Slider2DRessources
} // namespace olv
