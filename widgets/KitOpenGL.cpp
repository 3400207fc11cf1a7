#include "widgets/KitOpenGL.h"

#include <atomic>

namespace olv
{
namespace
{
// Constant-initialised, so a switch set from a static initialiser (tests) holds.
std::atomic<bool> attachmentEnabled { true };
} // namespace

bool KitOpenGL::attachContext (juce::OpenGLContext& context, juce::Component& component, juce::OpenGLRenderer* renderer)
{
    if (! attachmentEnabled.load())
        return false;
    if (renderer != nullptr)
        context.setRenderer (renderer);
    context.attachTo (component);
    return true;
}

void KitOpenGL::setAttachmentEnabled (bool enabled)
{
    attachmentEnabled.store (enabled);
}

bool KitOpenGL::isAttachmentEnabled()
{
    return attachmentEnabled.load();
}
} // namespace olv
