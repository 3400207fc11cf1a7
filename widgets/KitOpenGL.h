#pragma once

#include <juce_opengl/juce_opengl.h>

namespace olv
{
// The one way a kit or product component attaches an OpenGL context to itself, so
// that a single process-wide switch can keep every component in software painting.
// Tests switch attachment off: a child with an attached context comes out blank in
// its parent's snapshot. Without a context a component paints exactly as it would
// through one. Message thread only.
namespace KitOpenGL
{
// Attaches the context to the component (with the renderer, if any, set first)
// unless attachment is off; true when it attached. Detach with context.detach()
// before the component or the renderer goes.
bool attachContext (juce::OpenGLContext&, juce::Component&, juce::OpenGLRenderer* renderer = nullptr);

// On by default; affects only contexts attached afterwards.
void setAttachmentEnabled (bool);
bool isAttachmentEnabled();
} // namespace KitOpenGL
} // namespace olv
