#pragma once

#include "tests/support/HostRecorder.h"
#include "tests/support/ScriptedDialogs.h"
#include "widgets/KitOpenGL.h"

#include <gtest/gtest.h>

#include <memory>

namespace olv
{
// An effect with its editor open as a host opens it: the editor comes from the
// effect's factory and a recording host listens; the effect's ticks and change
// messages are delivered when the test says. The panel paints in software (an
// attached OpenGL child comes out blank in its parent's snapshot). The dialogs'
// script is in place before the effect is made and outlives it.
template <class Effect, class Editor>
class PanelEditorFixture : public testing::Test
{
protected:
    using MakeEffect = std::unique_ptr<Effect> (*)();

    explicit PanelEditorFixture (MakeEffect make)
        : effect (make())
    {
        KitOpenGL::setAttachmentEnabled (false);
    }
    ~PanelEditorFixture() override
    {
        closeEditor();
        effect->juce::AudioProcessor::removeListener (&host);
    }

    void openEditor()
    {
        editor = dynamic_cast<Editor*> (effect->createEditorIfNeeded());
        ASSERT_NE (editor, nullptr);
        effect->juce::AudioProcessor::addListener (&host);
    }
    void closeEditor()
    {
        delete editor;
        editor = nullptr;
    }

    auto& panel() { return editor->getPanel(); }

    // Delivers the effect's pending change message, which refreshes the panel.
    void refresh() { effect->dispatchPendingMessages(); }
    // One 50 ms tick of the effect, then the change message it sent.
    void tick()
    {
        effect->timerCallback();
        refresh();
    }

    ScriptedDialogs dialogs;
    std::unique_ptr<Effect> effect;
    Editor* editor = nullptr;
    HostRecorder host;
};
} // namespace olv
