// Compiled into every test executable that links the kit's test support: kit
// components paint in software, since a child with an attached OpenGL context
// comes out blank in its parent's snapshot. A test that wants a real context
// switches attachment on for its own scope.
#include "widgets/KitOpenGL.h"

namespace olv
{
namespace
{
const bool softwarePainting = []
{
    KitOpenGL::setAttachmentEnabled (false);
    return true;
}();
} // namespace
} // namespace olv
