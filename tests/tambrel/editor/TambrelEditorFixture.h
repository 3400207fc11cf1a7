#pragma once

#include "tambrel/editor/TambrelEditor.h"
#include "tests/support/PanelEditorFixture.h"
#include "tests/tambrel/TambrelTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace olv
{
// A Tambrel that records what the panel asks of it, and can stand for an engine
// with a given set of taps.
class SpyTambrel : public Tambrel
{
public:
    // The agitator thread calls virtual functions: it stops before this part goes.
    ~SpyTambrel() override { stopFrameworkServices(); }

    void SetPreset (long k, long action) override
    {
        calls.push_back ("SetPreset " + std::to_string (k) + " " + std::to_string (action));
        Tambrel::SetPreset (k, action);
    }
    void StopInterpolation() override
    {
        calls.push_back ("StopInterpolation");
        Tambrel::StopInterpolation();
    }
    bool undo() override
    {
        calls.push_back ("undo");
        return Tambrel::undo();
    }
    bool redo() override
    {
        calls.push_back ("redo");
        return Tambrel::redo();
    }
    int getFrequencesDelay (float* positions, float* amplitudes) override
    {
        if (fakeTaps < 0)
            return Tambrel::getFrequencesDelay (positions, amplitudes);
        for (int i = 0; i < fakeTaps; ++i)
        {
            positions[i] = (float) (i + 1) / 8.0f;
            amplitudes[i] = 0.8f;
        }
        return fakeTaps;
    }

    std::vector<std::string> calls;
    int fakeTaps = -1; // -1: the engine's taps
};

inline std::unique_ptr<Tambrel> MakeSpyTambrel()
{
    SetUtilSampleRate (44100);
    SeedRand (1);
    auto t = std::make_unique<SpyTambrel>();
    t->setMillisecondSource (TambrelTest::FakeClock);
    t->setEditorFactory (&TambrelEditor::create); // as the plug-in's entry does
    t->setPlayConfigDetails (1, 2, 44100.0, 512);
    t->prepareToPlay (44100.0, 512);
    return t;
}

// A Tambrel with its editor open as a host opens it.
class TambrelEditorTest : public PanelEditorFixture<Tambrel, TambrelEditor>
{
protected:
    TambrelEditorTest()
        : PanelEditorFixture (&MakeSpyTambrel)
    {
    }

    SpyTambrel& spy() { return static_cast<SpyTambrel&> (*effect); }
};
} // namespace olv
