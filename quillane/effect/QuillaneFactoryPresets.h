#pragma once

#include "framework/ValueConverters.h"
#include "quillane/effect/QuillaneProgram.h"

#include <cstring>

namespace olv
{
// Factory row k (0 to 15) into preset; the state is left to the caller.
void InitPreset (QuillanePreset& preset, int k);

// A constant text through the reader of parameter's row.
float ParseRowText (const char* text, int parameter);

// A constant text through a converter family's parser (they take writable buffers).
template <typename Parser>
float ParseFactoryText (const char* text, Parser parser)
{
    char buffer[kDisplayTextSize] {};
    std::strncpy (buffer, text, sizeof (buffer) - 1);
    float v = 0.0f;
    parser (buffer, &v);
    return v;
}
} // namespace olv
