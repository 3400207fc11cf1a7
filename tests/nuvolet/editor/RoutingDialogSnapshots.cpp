// Pictures of the routing dialog: 2 inputs and 6 outputs with a surround order
// and a hovered cell, and the smallest, 1 input and 2 outputs.
#include "tests/nuvolet/editor/RoutingDialogDriver.h"
#include "tests/support/Snapshots.h"

#include <gtest/gtest.h>

#include <functional>

namespace olv
{
namespace
{
// Builds a dialog over a fresh IOConfig of the given channel counts, lets the caller's arrange
// function edit or hover it, and then checks its size and writes its picture. The bounds are
// compared after arranging, so the expected size also holds once cells and menu choices have
// changed. The picture is loaded back from the written file, which checks the file itself and not
// just the drawing.
void snapshot (int inputs, int outputs, const juce::String& name, juce::Rectangle<int> bounds,
               const std::function<void (IOConfigComponent&)>& arrange)
{
    IOConfig io;
    io.setNumInput (inputs, inputs);
    io.setNumOutput (outputs, outputs);
    IOConfigComponent dialog;
    dialog.setIOConfig (&io);
    arrange (dialog);
    EXPECT_EQ (dialog.getBounds(), bounds);
    const auto file = writeSnapshot (dialog, "nuvolet", name);
    EXPECT_TRUE (hasInk (juce::ImageFileFormat::loadFrom (file))) << file.getFullPathName();
}
} // namespace

TEST (RoutingDialogSnapshots, TwoInSixOutAndOneInTwoOut)
{
    ScriptedDialogs scripted;
    NuvoletRig rig; // fonts come with an effect
    snapshot (2, 6, "routing_2in_6out", { 0, 0, 282, 205 },
              [&] (IOConfigComponent& dialog)
              {
                  RoutingDialogDriver::pressCell (dialog, IOConfigComponent::inputSide, 1, 0);
                  // An ASSERT inside this lambda leaves the lambda alone: the failure is recorded,
                  // yet the snapshot is still taken.
                  ASSERT_NE (RoutingDialogDriver::openMenu (dialog, IOConfigComponent::outputSide, scripted), nullptr);
                  ASSERT_TRUE (scripted.answerMenuItem ("5.1 Film  : L C R Ls Rs Lfe"));
                  RoutingDialogDriver::hoverCell (dialog, IOConfigComponent::outputSide, 3, 2);
              });
    snapshot (1, 2, "routing_1in_2out", { 0, 0, 202, 141 },
              [] (IOConfigComponent& dialog)
              { RoutingDialogDriver::hoverCell (dialog, IOConfigComponent::inputSide, 0, 0); });
}
} // namespace olv
