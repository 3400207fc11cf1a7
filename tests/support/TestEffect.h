#pragma once

#include "framework/MyEffect.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace olv
{
// A small product for framework tests: a configurable parameter table, one
// syncable parameter whose plain text is seconds, a preset record of a given
// size and agitation parameters. Not shipped.
class TestEffect : public MyEffect
{
public:
    struct Parameter
    {
        std::string name;
        int steps = 0; // 0: continuous, else a discrete parameter with that many steps
        float defaultValue = 0.0f;
        unsigned flags = 0; // ParameterFlag bits
    };

    struct Config
    {
        std::vector<Parameter> parameters;
        int syncableIndex = -1; // its text is "%f s" of 10 s × value
        int agitationOnIndex = -1; // value above 0.5 switches agitation on
        int agitationAmplIndex = -1; // amplitude of the first generator
        int agitationSpeedIndex = -1; // speed of the first generator
        // Assignment parameters: { assignment index, agitated parameter }.
        std::vector<std::pair<int, int>> agitationAssignments;
        int presetSize = 32;
        int numPrograms = 2;
        // Undo: gestures on these clear the history (isPreset, isSuperSlider) or
        // stay out of it (noUndoRedo); -1 for none.
        int presetSelectorIndex = -1;
        int superSliderIndex = -1;
        int noUndoIndex = -1;
        // The editor createEditor returns; a generic one when empty.
        std::function<juce::AudioProcessorEditor*(TestEffect&)> editorFactory;
    };

    static Config defaultConfig();
    // The default table plus "Speed Agit 1" (7) and the assignment parameters
    // "Gain Agit" (8, of 0), "Mix Agit" (9, of 1) and "Time Agit" (10, of 3).
    static Config agitationConfig();

    explicit TestEffect (Config config = defaultConfig());
    ~TestEffect() override;

    const juce::String getName() const override { return "Olv TestEffect"; }
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return config.numPrograms; }
    int getCurrentProgram() override { return currentProgram; }
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}
    // Header (host order, code "OlTe"), one float per parameter, the binding chunk.
    void getStateInformation (juce::MemoryBlock&) override;
    void setStateInformation (const void*, int) override;
    bool takeCurrentProgramState (const void* data, int size) override;

    juce::String getIndexedParameterTextFromValue (int i, float v, int maxLength) override;
    float getIndexedParameterValueFromText (int i, juce::String text) override;
    juce::String getIndexedParameterText (int i) override;
    // Its own whole: the values as they come, without the products' opening.
    void setIndexedParameter (int i, float v) override;
    void applyParameter (int, float) override {}
    float getIndexedParameter (int i) override;

    void getPresetStates (int* states) override;
    void initPreset() override;
    void SetPreset (long i, long mode) override
    {
        lastSetPreset.store (i);
        lastSetPresetMode.store (mode);
    }
    bool isPreset (int i) override { return i >= 0 && i == config.presetSelectorIndex; }
    bool isSuperSlider (int i) override { return i >= 0 && i == config.superSliderIndex; }
    bool noUndoRedo (int i) override { return i >= 0 && i == config.noUndoIndex; }
    void getPlainTextFromValue (int i, float v, char* text, int size) override;
    float getValueFromPlainText (int i, const char* text) override;
    void* getPresetPointer (int i) override;
    void* getPresetPointerAP (int i) override;
    int getPresetSize() override { return config.presetSize; }
    int getProgramSize() override { return 0; }
    uint32_t getProgramID() override { return 0x4f6c5465; /* "OlTe" */ }

    void interpolTask() override;
    void DoAgitation() override;

    // What the tests observe.
    std::atomic<int> interpolTaskCalls { 0 };
    std::atomic<int> agitationSteps { 0 };
    std::atomic<int> blocksSeenBypassed { 0 };
    std::atomic<int> blocksProcessed { 0 };
    std::atomic<int> setCalls { 0 };
    std::atomic<long> lastSetPreset { -1 }, lastSetPresetMode { -1 };
    std::atomic<int> statesApplied { 0 };

    // Optional wait inside the step, to let tests overlap two steps.
    std::atomic<int> stepSleepMs { 0 };
    std::atomic<int> concurrentSteps { 0 };
    std::atomic<int> maxConcurrentSteps { 0 };

private:
    int agitationTargetOf (int assignmentIndex) const;
    bool isAgitationTarget (int i) const;

    Config config;
    std::vector<ParameterRow> rows; // of config.parameters: the names point into it
    std::unique_ptr<std::atomic<float>[]> values;
    std::vector<std::vector<uint8_t>> presets;
};
} // namespace olv
