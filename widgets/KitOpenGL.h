#pragma once

#include <juce_opengl/juce_opengl.h>

namespace olv
{
// The one way a kit or product component attaches an OpenGL context to itself, so
// that a single process-wide switch decides for every component. By default a
// context is attached where the display's OpenGL renderer is a GPU's, and not
// where it is a software rasteriser (GLRendererQuery): there JUCE's own renderer
// paints as fast, without the driver's start-up time and the memory it keeps for
// every context. Tests switch attachment off: a child with an attached context
// comes out blank in its parent's snapshot. Without a context a component paints
// exactly as it would through one. Message thread only.
namespace KitOpenGL
{
// Attaches the context to the component (with the renderer, if any, set first)
// when attachment is on; true when it attached. Detach with context.detach()
// before the component or the renderer goes.
bool attachContext (juce::OpenGLContext&, juce::Component&, juce::OpenGLRenderer* renderer = nullptr);

// On: always attach; off: never. Affects only contexts attached afterwards.
void setAttachmentEnabled (bool);
// Back to the default: attach where the renderer is a GPU's.
void useRendererDecision();
bool isAttachmentEnabled();
} // namespace KitOpenGL
} // namespace olv
