#pragma once

#include "quillane/editor/QuillaneEditor.h"
#include "tests/quillane/QuillaneTestRig.h"
#include "tests/support/PanelEditorFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace olv
{
// A QuillaneStereo that records what the panel asks of it.
class SpyQuillane : public QuillaneStereo
{
public:
    // The agitator thread calls virtual functions: it stops before this part goes.
    ~SpyQuillane() override { stopFrameworkServices(); }

    void SetPreset (long k, long action) override
    {
        record ("SetPreset " + std::to_string (k) + " " + std::to_string (action));
        QuillaneStereo::SetPreset (k, action);
    }
    void StopInterpolation() override
    {
        record ("StopInterpolation");
        QuillaneStereo::StopInterpolation();
    }
    bool undo() override
    {
        record ("undo");
        return QuillaneStereo::undo();
    }
    bool redo() override
    {
        record ("redo");
        return QuillaneStereo::redo();
    }
    void updateEditor() override
    {
        record ("updateEditor");
        QuillaneStereo::updateEditor();
    }

    // Only what is asked on the message thread, where the panel and the tests
    // run: the agitator's thread asks too, and the list is not shared with it.
    void record (std::string call)
    {
        if (juce::MessageManager::existsAndIsCurrentThread())
            calls.push_back (std::move (call));
    }

    std::vector<std::string> calls;
};

// A Quillane with its editor open as the application opens it; rendered offline
// on the calling thread, so that tests choose when a spectrum is taken.
class QuillaneEditorTest : public PanelEditorFixture<QuillaneStereo, QuillaneEditor>
{
protected:
    using P = QuillaneStereo::Param;
    static constexpr int kBlock = 512;

    // The processor starts its worker in its constructor, and the worker calls a
    // virtual function: a subclass's construction races with it. Thread tests,
    // which run under ThreadSanitizer, take the plain processor.
    explicit QuillaneEditorTest (bool withSpy = true)
        : PanelEditorFixture (withSpy ? &MakeSpy : &MakePlain)
    {
        configure (*effect, 2, true);
    }
    static std::unique_ptr<QuillaneStereo> MakeSpy() { return std::make_unique<SpyQuillane>(); }
    static std::unique_ptr<QuillaneStereo> MakePlain()
    {
        return std::unique_ptr<QuillaneStereo> (QuillaneStereo::create());
    }

    // A new effect (before the editor opens): channels 1 or 2, offline or with its worker thread.
    void replaceEffect (std::unique_ptr<QuillaneStereo> replacement, int channels, bool offline)
    {
        effect = std::move (replacement);
        configure (*effect, channels, offline);
    }

    static void configure (QuillaneStereo& e, int channels, bool offline)
    {
        e.setEditorFactory (&QuillaneEditor::create); // as the player's factory does
        const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
        e.setBusesLayout ({ { set }, { set } });
        e.setNonRealtime (offline);
        e.setRateAndBufferSizeDetails (QuillaneTest::kRate, kBlock);
        e.prepareToPlay (QuillaneTest::kRate, kBlock);
    }

    // Blocks of the rig's test signal through the effect.
    void process (int blocks, int blockSize = kBlock)
    {
        juce::AudioBuffer<float> buffer (effect->getTotalNumInputChannels(), blockSize);
        juce::MidiBuffer midi;
        for (int b = 0; b < blocks; ++b)
        {
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                for (int i = 0; i < blockSize; ++i)
                    buffer.setSample (c, i, QuillaneTest::testSignal (c, position + i));
            position += blockSize;
            effect->processBlock (buffer, midi);
        }
    }

    SpyQuillane& spy() { return static_cast<SpyQuillane&> (*effect); }
    // The undo and redo calls since the last look, without the refreshes they ask for.
    std::vector<std::string> historyCalls()
    {
        std::vector<std::string> kept;
        for (auto& c : std::exchange (spy().calls, {}))
            if (c == "undo" || c == "redo")
                kept.push_back (c);
        return kept;
    }
    long position = 0;
};
} // namespace olv
