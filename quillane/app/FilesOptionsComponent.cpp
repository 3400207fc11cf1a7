/*
 * Lays out two radio groups, a checkbox and a warning label at fixed positions. One click handler
 * serves the record-mode toggles and the checkbox, and reads both states afresh whichever was
 * clicked.
 */
#include "quillane/app/FilesOptionsComponent.h"

namespace olv
{
namespace
{
OptionsRadioGroup::Choice recordChoice (const char* text)
{
    return { text, juce::String (text) + " when pressing the record button" };
}
} // namespace

FilesOptionsComponent::FilesOptionsComponent()
    : recordModes (*this, "Record Modes", 1234,
                   { recordChoice ("Overwrite the current file"),
                     recordChoice ("Append samples to the end of the current file"),
                     recordChoice ("Automatically rename the current file") })
    , bitsPerSample (*this, "Bits per Sample", 5678,
                     { { "Integer 16 bits", {} }, { "Integer 24 bits", {} }, { "Floating point 32 bits", {} } })
{
    setName ("FileOptionComponent");
    splitFiles.setTooltip ("Split the record file in differents mono files");
    addAndMakeVisible (splitFiles);
    splitWarning.setText ("Split files is not compatible with \"Append Mode\"", juce::dontSendNotification);
    // Added without being shown: buttonClicked shows it on a clash.
    addChildComponent (splitWarning);

    for (int i = 0; i < recordModes.size(); ++i)
        recordModes.toggle (i).addListener (this);
    splitFiles.addListener (this);
}

FilesOptionsComponent::~FilesOptionsComponent()
{
    for (int i = 0; i < recordModes.size(); ++i)
        recordModes.toggle (i).removeListener (this);
    splitFiles.removeListener (this);
}

void FilesOptionsComponent::resized()
{
    recordModes.place ({ 60, 20, 330, 100 }, { 70, 40, 300, 22 });
    bitsPerSample.place ({ 60, 150, 330, 100 }, { 70, 170, 180, 22 });
    splitFiles.setBounds (70, 260, 180, 22);
    splitWarning.setBounds (70, 280, 380, 22);
}

void FilesOptionsComponent::buttonClicked (juce::Button*)
{
    // Toggle 1 is Append. Split files gives way whichever was clicked last, so ticking it while
    // Append is on unticks it at once; the warning stays until a later call finds no clash.
    const bool clash = recordModes.toggle (1).getToggleState() && splitFiles.getToggleState();
    splitWarning.setVisible (clash);
    // Without notification: a click message from here would call this handler again, which would
    // find no clash and hide the warning.
    if (clash)
        splitFiles.setToggleState (false, juce::dontSendNotification);
}
} // namespace olv
