/*
 * Drives the options panel through its setters, its toggles and its modal dialog, and reads the
 * outcome back through the getters and the widgets. A table feeds four setter and getter pairs
 * through one test body; the other tests cover the defaults, the clash between append mode and
 * split files, the life of the dialog, and pictures of the three tabs. Each test declares the
 * selector component before the panel, so the selector outlives the panel that shows it as its
 * first tab. Clicks and the closing of the dialog take effect through the message loop, which is
 * why messages are pumped before those results are checked.
 */
#include "quillane/app/OptionsComponent.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/Snapshots.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace olv
{
namespace
{
// Holds one setting as a pair of member function pointers, so a new setting of the same shape
// needs only another entry in the table below.
struct CodeCase
{
    // Becomes the suffix of the test's name, so it must be unique in the table and made of
    // characters gtest allows there.
    const char* name;
    void (OptionsComponent::*set) (int);
    int (OptionsComponent::*get)() const;
    std::vector<std::pair<int, int>> setAndGot; // value set, code read back
};
} // namespace

class OptionsCodes : public ::testing::TestWithParam<CodeCase>
{
};

// All steps of a case run on the same panel, so each starts from the code the step before it left.
// Reordering the pairs can weaken a case.
TEST_P (OptionsCodes, SetThenGet)
{
    juce::Component selector;
    OptionsComponent options (selector);
    for (const auto& [value, code] : GetParam().setAndGot)
    {
        (options.*GetParam().set) (value);
        EXPECT_EQ ((options.*GetParam().get)(), code) << "set " << value;
    }
}

// Codes out of range are replaced, not ignored: for RecordMode, 5 is set while the code is 2 and 0
// is read back, where an ignored call would have left 2. The fallback differs by setting:
// RecordMode and Bits go to 0, SampleRateMode and Quality to 1. SampleRateMode shows it by setting
// 7 after 0 and reading 1.
INSTANTIATE_TEST_SUITE_P (
    Cases, OptionsCodes,
    ::testing::Values (CodeCase { "RecordMode",
                                  &OptionsComponent::setConfig,
                                  &OptionsComponent::getConfig,
                                  { { 2, 2 }, { 1, 1 }, { 0, 0 }, { 2, 2 }, { 5, 0 }, { -1, 0 } } },
                       CodeCase { "Bits",
                                  &OptionsComponent::setBitsConfig,
                                  &OptionsComponent::getBitsConfig,
                                  { { 1, 1 }, { 2, 2 }, { 0, 0 }, { 2, 2 }, { 3, 0 } } },
                       CodeCase { "SampleRateMode",
                                  &OptionsComponent::setSrConfig,
                                  &OptionsComponent::getSrConfig,
                                  { { 1, 1 }, { 0, 0 }, { 7, 1 }, { -1, 1 } } },
                       CodeCase { "Quality",
                                  &OptionsComponent::setQualityConfig,
                                  &OptionsComponent::getQualityConfig,
                                  { { 1, 1 }, { 0, 0 }, { 2, 1 } } }),
    [] (const auto& info) { return std::string (info.param.name); });

TEST (OptionsComponent, DefaultsTabsAndNames)
{
    juce::Component selector;
    OptionsComponent options (selector);
    EXPECT_EQ (options.getName(), "OptionComponent");
    EXPECT_EQ (options.getFilesOptions().getName(), "FileOptionComponent");
    EXPECT_EQ (options.getResamplingOptions().getName(), "ResamplingOptionsComponent");
    EXPECT_EQ (options.getConfig(), 0);
    EXPECT_EQ (options.getBitsConfig(), 0);
    EXPECT_FALSE (options.getSplitConfig());
    EXPECT_EQ (options.getSrConfig(), 0);
    EXPECT_EQ (options.getQualityConfig(), 0);

    auto& tabs = options.getTabs();
    EXPECT_EQ (tabs.getTabNames(), juce::StringArray ({ "Audio", "Record", "Sample Rate" }));
    // Compares addresses: the tab must show the very component passed in.
    EXPECT_EQ (tabs.getTabContentComponent (0), &selector);
    EXPECT_EQ (tabs.getBounds().getWidth(), 500);
    EXPECT_EQ (tabs.getBounds().getHeight(), 450);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (tabs.getTabBackgroundColour (i), juce::Colour (0xFFEDEDED));

    auto& files = options.getFilesOptions();
    // The toggle's index is also its code: clicking toggle 1 makes getConfig() return 1, as the
    // next test shows.
    EXPECT_EQ (files.recordModes.toggle (1).getTooltip(),
               "Append samples to the end of the current file when pressing the record button");
    EXPECT_EQ (files.splitFiles.getTooltip(), "Split the record file in differents mono files");
    EXPECT_EQ (options.getResamplingOptions().sampleRate.toggle (1).getTooltip(),
               "use the sample rate of the sound card and resample the input file");
}

TEST (OptionsComponent, AppendWithSplitOnTurnsSplitOffAndWarns)
{
    juce::Component selector;
    OptionsComponent options (selector);
    auto& files = options.getFilesOptions();
    // The dialog is never opened in this test, so the page gets its size by hand.
    files.setSize (500, 420);

    // Split has to be on before append is clicked, or there would be no conflict to resolve.
    options.setSplitConfig (true);
    files.recordModes.toggle (1).triggerClick();
    // triggerClick() only posts the click, so nothing has changed until messages run. The wait's
    // own result is dropped because the checks after it fail if the warning never came.
    pumpMessagesUntil ([&] { return files.splitWarning.isVisible(); });
    EXPECT_EQ (options.getConfig(), 1);
    EXPECT_FALSE (options.getSplitConfig());
    EXPECT_TRUE (files.splitWarning.isVisible());
    EXPECT_EQ (files.splitWarning.getText(), "Split files is not compatible with \"Append Mode\"");

    // Split on again while Append holds: refused the same way.
    files.splitFiles.triggerClick();
    pumpMessagesUntil ([&] { return ! files.splitFiles.getToggleState(); });
    EXPECT_FALSE (options.getSplitConfig());
    EXPECT_TRUE (files.splitWarning.isVisible());

    // Leaving append mode takes the warning away but does not bring split back; that needs the
    // click below.
    files.recordModes.toggle (0).triggerClick();
    pumpMessagesUntil ([&] { return ! files.splitWarning.isVisible(); });
    EXPECT_FALSE (files.splitWarning.isVisible());
    EXPECT_EQ (options.getConfig(), 0);
    // The same click that was refused under append is accepted now, so the refusal depends on the
    // current mode and does not stick.
    files.splitFiles.triggerClick();
    pumpMessagesUntil ([&] { return files.splitFiles.getToggleState(); });
    EXPECT_TRUE (options.getSplitConfig());
}

TEST (OptionsComponent, ShowIsAsynchronousAndEscapeKeepsTheChanges)
{
    juce::Component selector;
    OptionsComponent options (selector);
    int closed = 0;
    // show() returns with the dialog still open, which is why the callback count is still 0 a few
    // lines down.
    options.show ([&] { ++closed; });
    auto* dialog = options.getDialogWindow();
    ASSERT_NE (dialog, nullptr);
    EXPECT_TRUE (dialog->isCurrentlyModal());
    EXPECT_EQ (dialog->getName(), "Options");
    EXPECT_EQ (dialog->getContentComponent(), &options.getTabs());
    EXPECT_EQ (closed, 0);

    // Changed while the dialog is open and to values other than the defaults, so a dialog that
    // restored the old codes on Escape would be noticed.
    options.setConfig (2);
    options.setBitsConfig (2);
    options.setSrConfig (1);
    // The key goes straight to the dialog, so the test does not depend on keyboard focus. The call
    // is virtual and still reaches the dialog's own handling through the base class.
    EXPECT_TRUE (static_cast<juce::Component*> (dialog)->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_TRUE (pumpMessagesUntil ([&] { return closed == 1; }));
    EXPECT_FALSE (dialog->isCurrentlyModal());
    EXPECT_EQ (options.getConfig(), 2);
    EXPECT_EQ (options.getBitsConfig(), 2);
    EXPECT_EQ (options.getSrConfig(), 1);
    // Leaves time for a second callback to arrive, since the wait above stops at the first one.
    pumpMessagesFor (50);
    EXPECT_EQ (closed, 1);
}

TEST (OptionsComponent, DeletedWhileOpenNeverCallsBack)
{
    juce::Component selector;
    // Lives outside the inner scope, so a callback that came after the panel's end would still
    // write to a live variable and be counted.
    int closed = 0;
    {
        OptionsComponent options (selector);
        options.show ([&] { ++closed; });
        ASSERT_NE (options.getDialogWindow(), nullptr);
    }
    pumpMessagesFor (100);
    EXPECT_EQ (closed, 0);
    // The modal manager is shared by the whole process: a dialog left in it would still be modal
    // in the tests that follow.
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

TEST (OptionsComponent, Snapshots)
{
    ::setenv ("JACK_NO_START_SERVER", "1", 1); // no server started on the side
    // Declared before the selector, which keeps a reference to it. It is opened for no inputs and
    // two outputs, with no saved state.
    juce::AudioDeviceManager devices;
    devices.initialise (0, 2, nullptr, false);
    // The card's lists, whatever this machine has.
    devices.setCurrentAudioDeviceType ("ALSA", true);
    juce::AudioDeviceSelectorComponent selector (devices, 1, 2, 2, 2, true, false, false, false);
    OptionsComponent options (selector);
    auto& tabs = options.getTabs();
    // In tab order, because the tab index picks the name.
    const char* names[] = { "OptionsAudio", "OptionsRecord", "OptionsSampleRate" };
    for (int scale = 1; scale <= 2; ++scale)
    {
        // Lays the tabs out anew at 500 by 450 and then 1000 by 900, rather than enlarging the
        // picture, so the larger snapshot shows how the pages use extra room.
        tabs.setSize (500 * scale, 450 * scale);
        for (int i = 0; i < 3; ++i)
        {
            tabs.setCurrentTabIndex (i);
            const auto name = juce::String (names[i]) + (scale == 1 ? "" : "Large");
            // The picture is loaded back from the written file, so the check covers the file
            // itself and not just the drawing.
            const auto file = writeSnapshot (tabs, "quillane_app", name);
            EXPECT_TRUE (hasInk (juce::ImageFileFormat::loadFrom (file))) << name;
        }
    }
}
} // namespace olv
