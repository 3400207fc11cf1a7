#pragma once

#include "framework/MyEffect.h"

#include <atomic>
#include <memory>
#include <string>
#include <vector>

// A small product for framework tests: a configurable parameter table, one
// syncable parameter whose plain text is seconds, a preset record of a given
// size and agitation parameters. Not shipped.
class TestEffect : public MyEffect
{
public:
    struct Parameter
    {
        std::string name;
        int steps = 0;  // 0: continuous, else a discrete parameter with that many steps
        float defaultValue = 0.0f;
    };

    struct Config
    {
        std::vector<Parameter> parameters;
        int syncableIndex = -1;        // its text is "%f s" of 10 s × value
        int agitationOnIndex = -1;     // value above 0.5 switches agitation on
        int agitationAmplIndex = -1;   // amplitude of the first generator
        int presetSize = 32;
        int numPrograms = 2;
    };

    static Config defaultConfig();

    explicit TestEffect (Config config = defaultConfig());
    ~TestEffect() override;

    const juce::String getName() const override { return "Olv TestEffect"; }
    void prepareToPlay (double sampleRate, int samplesPerBlock) override;
    void releaseResources() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;
    juce::AudioProcessorEditor* createEditor() override;

    int getNumPrograms() override { return config.numPrograms; }
    int getCurrentProgram() override { return currentProgram; }
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int, const juce::String&) override {}
    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    bool getIndexedParameterDiscrete (int i) override;
    int getIndexedParameterNumSteps (int i) override;
    juce::String getIndexedParameterTextFromValue (int i, float v, int maxLength) override;
    float getIndexedParameterValueFromText (int i, juce::String text) override;
    juce::String getIndexedParameterText (int i) override;
    void setIndexedParameter (int i, float v) override;
    float getIndexedParameter (int i) override;
    juce::String getIndexedParameterName (int i) override;
    float getIndexedDefaultValue (int i) override;

    void getPresetStates (int* states) override;
    void initPreset() override;
    void SetPreset (long, long) override {}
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

    // Optional wait inside the step, to let tests overlap two steps.
    std::atomic<int> stepSleepMs { 0 };
    std::atomic<int> concurrentSteps { 0 };
    std::atomic<int> maxConcurrentSteps { 0 };

private:
    Config config;
    std::unique_ptr<std::atomic<float>[]> values;
    std::vector<std::vector<uint8_t>> presets;
};
