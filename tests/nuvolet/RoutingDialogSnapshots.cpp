// Pictures of the routing dialog: 2 inputs and 6 outputs with a surround order
// and a hovered cell, and the smallest, 1 input and 2 outputs.
#include "tests/nuvolet/RoutingDialogDriver.h"
#include "tests/support/Snapshots.h"

#include <gtest/gtest.h>

TEST (RoutingDialogSnapshots, TwoInSixOutAndOneInTwoOut)
{
    ScriptedDialogs scripted;
    NuvoletRig rig; // fonts come with an effect
    {
        // Declared before the dialog that is given its address, so it is destroyed after the
        // dialog.
        IOConfig io;
        io.setNumInput (2, 2);
        io.setNumOutput (6, 6);
        IOConfigComponent dialog;
        dialog.setIOConfig (&io);
        // Indices 1 and 0 differ, so the press lands off the diagonal of the identity map that a
        // new configuration starts with.
        RoutingDialogDriver::pressCell (dialog, IOConfigComponent::inputSide, 1, 0);
        ASSERT_NE (RoutingDialogDriver::openMenu (dialog, IOConfigComponent::outputSide, scripted), nullptr);
        ASSERT_TRUE (scripted.answerMenuItem ("5.1 Film  : L C R Ls Rs Lfe"));
        // The hover comes after the press and the menu, so neither can displace the hovered cell
        // before the picture is taken.
        RoutingDialogDriver::hoverCell (dialog, IOConfigComponent::outputSide, 3, 2);
        // ASSERT leaves the whole test, so a wrong width here also skips the smaller dialog below.
        ASSERT_EQ (dialog.getWidth(), 282);
        const auto file = writeSnapshot (dialog, "nuvolet", "routing_2in_6out");
        // Judges the file as read back from disk, with no stored picture to compare against.
        EXPECT_TRUE (hasInk (juce::ImageFileFormat::loadFrom (file)));
    }
    {
        IOConfig io;
        io.setNumInput (1, 1);
        io.setNumOutput (2, 2);
        IOConfigComponent dialog;
        dialog.setIOConfig (&io);
        RoutingDialogDriver::hoverCell (dialog, IOConfigComponent::inputSide, 0, 0);
        ASSERT_EQ (dialog.getBounds(), juce::Rectangle<int> (0, 0, 202, 141));
        const auto file = writeSnapshot (dialog, "nuvolet", "routing_1in_2out");
        EXPECT_TRUE (hasInk (juce::ImageFileFormat::loadFrom (file)));
    }
}
