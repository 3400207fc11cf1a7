// The engine links no editor: a Nuvolet made without the plug-in's entry offers
// none, so a host never asks it for an editor it cannot make.
#include "nuvolet/engine/Nuvolet.h"

#include <gtest/gtest.h>

namespace olv
{
TEST (NuvoletWithoutEditor, OffersNoEditorAndIgnoresTheLayoutEditorRequest)
{
    Nuvolet fx (2, 2, false);
    EXPECT_FALSE (fx.hasEditor());
    EXPECT_EQ (fx.createEditorIfNeeded(), nullptr);
    EXPECT_EQ (fx.getActiveEditor(), nullptr);
    fx.openLayoutEditor(); // no editor open: nothing happens
}
} // namespace olv
