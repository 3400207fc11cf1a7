#pragma once

// An open Nuvolet editor on a headless processor (no grain thread), with the
// dialog seam scripted and change messages flushed by the test.
#include "nuvolet/editor/NuvoletEditor.h"
#include "nuvolet/editor/NuvoletSpaceControl.h"
#include "tests/nuvolet/NuvoletTestRig.h"
#include "tests/support/MessageLoop.h"
#include "tests/support/ScriptedDialogs.h"
#include "widgets/MyJuceLabel.h"
#include "widgets/MyJucePopup.h"
#include "widgets/MyJucePresets.h"
#include "widgets/MyJuceSimpleTextButton.h"
#include "widgets/MyJuceSlider.h"
#include "widgets/MySelectAgitButton.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace olv
{
// The gesture brackets that reach the host, in order.
struct GestureLog : juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        events.push_back ("set " + std::to_string (index) + " " + juce::String (value, 4).toStdString());
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.push_back ("begin " + std::to_string (index));
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.push_back ("end " + std::to_string (index));
    }
    std::vector<std::string> take()
    {
        auto out = std::move (events);
        events.clear();
        return out;
    }
    std::vector<std::string> events;
};

// Counts a button's clicks and whether it showed pressed at the last.
struct ClickProbe : juce::Button::Listener
{
    void buttonClicked (juce::Button* b) override
    {
        ++clicks;
        downAtClick = b->isDown();
    }
    int clicks = 0;
    bool downAtClick = false;
};

class NuvoletEditorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        rig = std::make_unique<NuvoletRig> (2, 4);
        effect().juce::AudioProcessor::addListener (&log);
        open();
    }

    void TearDown() override
    {
        editor.reset();
        effect().juce::AudioProcessor::removeListener (&log);
        rig.reset();
    }

    void open()
    {
        // Through the processor, so that it is the active editor the framework
        // reaches; its factory is the one the plug-in's entry sets.
        effect().setEditorFactory (&NuvoletEditor::create);
        editor.reset (dynamic_cast<NuvoletEditor*> (effect().createEditorIfNeeded()));
        ASSERT_NE (editor, nullptr);
        log.take();
    }

    // A fresh instance on other buses, with its editor open.
    void reopenOn (int inputs, int outputs)
    {
        editor.reset();
        effect().juce::AudioProcessor::removeListener (&log);
        rig = std::make_unique<NuvoletRig> (inputs, outputs);
        effect().juce::AudioProcessor::addListener (&log);
        open();
    }

    Nuvolet& effect() { return *rig->effect; }
    NuvoletComponent& panel() { return editor->getPanel(); }
    juce::Component& child (int n) { return *panel().getChild (n); }
    // Answers the effect's change message as the editor would.
    void refresh() { panel().updateParametersFromFilter(); }

    ScriptedDialogs dialogs;
    std::unique_ptr<NuvoletRig> rig;
    GestureLog log;
    std::unique_ptr<NuvoletEditor> editor;
};
} // namespace olv
