/*
 * Drives an effect's save, load and OSC warning through scripted dialogs instead of real windows.
 * Each call leaves a request with ScriptedDialogs, the test inspects it and then answers it, and
 * the answer is what writes or reads the file. The kit's dialogs must be installed first, either
 * by making an editor or by calling install directly.
 */
#include "framework/OSCDef.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/ScratchFolder.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/TestEffect.h"
#include "widgets/KitProgramFileDialogs.h"
#include "widgets/MyEditor.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

namespace olv
{
namespace
{
class BareEditor : public MyEditor
{
public:
    using MyEditor::MyEditor;
    void updateParametersFromFilter() override {}
};

// Deletes the file on every way out, including an assertion that returns early.
struct TempFile
{
    juce::File file = uniqueTemporaryFile ("olv-kit-program", ".olvp");
    ~TempFile() { file.deleteFile(); }
};
} // namespace

TEST (KitProgramFileDialogs, AnEditorOfTheKitPutsSaveAndLoadOnTheDialogSeam)
{
    ScriptedDialogs scripted;
    const TempFile saved;
    auto source = std::make_unique<TestEffect>();
    {
        // The editor is gone before save is called, so the installed dialogs must outlast the
        // editor that installed them.
        BareEditor editor (source.get()); // installs the kit's dialogs
    }
    source->setIndexedParameter (1, 0.3f);
    source->save();
    auto* request = scripted.last (ScriptedDialogs::Kind::SaveFile);
    ASSERT_NE (request, nullptr);
    EXPECT_EQ (request->file.title, "Save Program");
    EXPECT_EQ (request->file.patterns, "*.olvp");
    ASSERT_TRUE (scripted.answerFile (saved.file));
    EXPECT_TRUE (saved.file.existsAsFile());

    // A second effect, so the 0.3 checked below has to come through the saved file and not from
    // the source's memory.
    TestEffect target;
    target.load();
    request = scripted.last (ScriptedDialogs::Kind::OpenFile);
    ASSERT_NE (request, nullptr);
    EXPECT_EQ (request->file.title, "Load Program");
    ASSERT_TRUE (scripted.answerFile (saved.file));
    EXPECT_FLOAT_EQ (target.getIndexedParameter (1), 0.3f);

    // The effect owns the scope: its chooser goes with it, and a late answer runs nothing.
    source->save();
    // An index rather than a pointer, as it is used again after the effect and its chooser are
    // gone.
    const int open = (int) scripted.requests().size() - 1;
    source.reset();
    EXPECT_TRUE (scripted.request (open).dismissed);
    scripted.answerLate (open, 0, true, saved.file);
    EXPECT_EQ (scripted.numPending(), 0);
}

TEST (KitProgramFileDialogs, TheOSCWarningIsAnAlertOfTheSeam)
{
    ScriptedDialogs scripted;
    KitProgramFileDialogs::install();
    TestEffect effect;
    effect.listenAddress = "127.0.0.1";
    // Zeroes the whole structure, so the fields not set below have defined values.
    OSCDef def {};
    def.on = 1;
    std::strcpy (def.localIP, "203.0.113.77"); // not an address of this machine
    std::strcpy (def.uuid, "0123456789abcdef0123456789abcdef");
    effect.setOSCDef (&def);

    auto* alert = scripted.last (ScriptedDialogs::Kind::Alert);
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->title, "Local IP address");
    EXPECT_TRUE (alert->message.startsWith ("203.0.113.77 not available on this machine\n"));
}
} // namespace olv
