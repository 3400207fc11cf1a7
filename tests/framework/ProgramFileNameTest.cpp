/*
 * Checks the file name that save() ends up with when the user's typed name has or lacks an
 * extension. Each case gives a new effect a chooser that answers with the typed name, then runs
 * the message loop until the expected file appears in a scratch folder.
 */
#include "tests/support/MessageLoop.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/TestEffect.h"
#include "framework/ProgramFileDialogs.h"

#include <gtest/gtest.h>

namespace olv
{

namespace
{
// The save chooser answering with the name the user typed, later, as the real one does.
struct TypedName : ProgramFileDialogs
{
    explicit TypedName (juce::File f)
        : typed (std::move (f))
    {
    }
    void chooseFileToSave (FileCallback done) override
    {
        juce::MessageManager::callAsync ([done = std::move (done), file = typed] { done (file); });
    }
    void chooseFileToLoad (FileCallback done) override { done (juce::File()); }
    void showFailure (const juce::String&, const juce::String&) override { ++failures; }

    juce::File typed;
    int failures = 0;
};
} // namespace

TEST (ProgramFileName, ANameTypedWithoutAnExtensionIsSavedWithTheProgramsOne)
{
    const ScratchFolder scratch;
    struct Case
    {
        const char* typed;
        const char* written;
    };
    // The load chooser lists *.olvp; a name with an extension of its own is kept.
    const Case cases[] = { { "prog1", "prog1.olvp" }, { "prog2.olvp", "prog2.olvp" }, { "notes.txt", "notes.txt" } };
    int filesBefore = 0;
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.typed);
        TestEffect effect;
        auto dialogs = std::make_unique<TypedName> (scratch.file (c.typed));
        // The effect takes over the dialogs below; the reference is kept for reading the failure
        // count while that effect lives.
        auto& chooser = *dialogs;
        effect.setProgramFileDialogs (std::move (dialogs));
        effect.save();
        const auto written = scratch.file (c.written);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return written.existsAsFile(); }));
        // The folder is shared by the cases, so one more file than before rules out a second one
        // under the typed name.
        EXPECT_EQ (scratch.path().getNumberOfChildFiles (juce::File::findFiles), filesBefore + 1)
            << "the one file only";
        EXPECT_EQ (chooser.failures, 0);
        filesBefore = scratch.path().getNumberOfChildFiles (juce::File::findFiles);
    }
}
} // namespace olv
