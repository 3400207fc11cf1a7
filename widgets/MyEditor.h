#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

class MyEffect;

// The editor base of every product. The effect reaches its open editor only
// through these operations: a change message, the 50 ms tick and the highlight.
class MyEditor : public juce::AudioProcessorEditor,
                 public juce::ChangeListener
{
public:
    explicit MyEditor (MyEffect* effect);
    ~MyEditor() override;

    virtual void IncrParametre (long index);
    virtual void DecrParametre (long index);
    virtual int SetControlHighliteInfo (long index, short on, short colour);
    virtual void timerCallback();
    virtual void setParameter (long index, juce::String text);
    virtual int getUIWidth();
    virtual int getUIHeight();
    virtual void setSize (int width, int height);
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    virtual juce::ComponentBoundsConstrainer* getConstrainer();
    virtual void updateParametersFromFilter() = 0;

    void paint (juce::Graphics&) override {}

protected:
    MyEffect* effect;
};
