#pragma once

#include <juce_core/juce_core.h>

namespace olv
{
// Which OpenGL renderer a context on this display would get, asked once per
// process on a connection of its own. A software rasteriser (Mesa's llvmpipe
// under Xvfb, a VNC server or a machine without a graphics driver) paints no
// faster than JUCE's own renderer and costs a lot for nothing: a JIT compiler
// loaded on the first editor, about 100 MB of mappings, and buffers it keeps
// for every context it ever made. Message thread.
namespace GLRendererQuery
{
struct Renderer
{
    bool hardware = false;
    // GL_RENDERER, or why there is none (no display, no direct rendering).
    juce::String description;
};

// Made at the first call, kept for the process.
const Renderer& current();

// Asks the display; without DRI2, DRI3 or NV-GLX on the X server, no GPU can
// render directly there, and no GL driver is loaded to find that out.
Renderer query();

// GL_RENDERER of a context made on the display, whatever its extensions; empty
// when none can be made. Loads the GL driver.
juce::String rendererOfAContext();

// Whether a GL_RENDERER string names a software rasteriser.
bool isSoftwareRasteriser (const juce::String& renderer);
} // namespace GLRendererQuery
} // namespace olv
