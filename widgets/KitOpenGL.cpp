/*
 * Keeps one process-wide mode that decides whether a component gets an OpenGL context; the default
 * asks GLRendererQuery at each call, while a forced mode answers without consulting it.
 */
#include "widgets/KitOpenGL.h"

#include "widgets/GLRendererQuery.h"

#include <atomic>

namespace olv
{
namespace
{
enum Mode
{
    never,
    byRenderer,
    always
};

// Constant-initialised, so a switch set from a static initialiser (tests) holds.
std::atomic<int> mode { byRenderer };
} // namespace

bool KitOpenGL::attachContext (juce::OpenGLContext& context, juce::Component& component, juce::OpenGLRenderer* renderer)
{
    if (! isAttachmentEnabled())
        return false;
    // JUCE wants the renderer set before attachTo(); it must not be changed while the context is
    // attached.
    if (renderer != nullptr)
        context.setRenderer (renderer);
    context.attachTo (component);
    return true;
}

void KitOpenGL::setAttachmentEnabled (bool enabled)
{
    mode.store (enabled ? always : never);
}

void KitOpenGL::useRendererDecision()
{
    mode.store (byRenderer);
}

bool KitOpenGL::isAttachmentEnabled()
{
    const int m = mode.load();
    return m == always || (m == byRenderer && GLRendererQuery::current().hardware);
}
} // namespace olv
