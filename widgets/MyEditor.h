#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include "framework/EditorLink.h"

class MyEffect;

// The editor base of every product. The effect reaches its open editor only
// through a change message and its EditorLink: the 50 ms tick, the highlight
// and the size.
class MyEditor : public juce::AudioProcessorEditor, public juce::ChangeListener, public EditorLink
{
public:
    explicit MyEditor (MyEffect* effect);
    ~MyEditor() override;

    virtual void IncrParametre (long index);
    virtual void DecrParametre (long index);
    int SetControlHighliteInfo (long index, short on, short colour) override;
    void timerCallback() override;
    virtual void setParameter (long index, juce::String text);
    int getUIWidth() override;
    int getUIHeight() override;
    void setSize (int width, int height) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    virtual juce::ComponentBoundsConstrainer* getConstrainer();
    virtual void updateParametersFromFilter() = 0;

    void paint (juce::Graphics&) override {}

protected:
    MyEffect* effect;
};
