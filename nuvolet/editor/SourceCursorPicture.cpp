/*
 * Points the picture's data and byte count at the embedded cursor image.
 */
#include "nuvolet/editor/SourceCursorPicture.h"

#include "OlvImages.h"

namespace olv
{
const char* const SourceCursorPicture::png = OlvImages::cursorquillane_png;
const int SourceCursorPicture::pngSize = OlvImages::cursorquillane_pngSize;
} // namespace olv
