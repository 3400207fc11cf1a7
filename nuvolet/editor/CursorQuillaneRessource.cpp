/*
 * Takes the cursor picture's data pointer and size from OlvImages; no bytes are copied.
 */
#include "nuvolet/editor/CursorQuillaneRessource.h"

#include "OlvImages.h"

namespace olv
{
const char* const CursorQuillaneRessource::cursorquillane_png = OlvImages::cursorquillane_png;
const int CursorQuillaneRessource::cursorquillane_pngSize = OlvImages::cursorquillane_pngSize;
} // namespace olv
