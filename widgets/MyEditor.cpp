#include "widgets/MyEditor.h"

#include "framework/MyEffect.h"

MyEditor::MyEditor (MyEffect* e)
    : juce::AudioProcessorEditor (e)
    , effect (e)
{
    effect->addChangeListener (this);
    effect->initAllParameterChanged (true);
}

MyEditor::~MyEditor()
{
    effect->removeChangeListener (this);
}

void MyEditor::IncrParametre (long) {}
void MyEditor::DecrParametre (long) {}
int MyEditor::SetControlHighliteInfo (long, short, short)
{
    return 0;
}
void MyEditor::timerCallback() {}

void MyEditor::setParameter (long index, juce::String text)
{
    if (index < 0 || index >= effect->getMyNumParameters())
        return;

    const float value = effect->getIndexedParameterValueFromText ((int) index, text);
    effect->setParameterNotifyingHost ((int) index, value);
}

int MyEditor::getUIWidth()
{
    return 0;
}
int MyEditor::getUIHeight()
{
    return 0;
}

void MyEditor::setSize (int width, int height)
{
    if (width == 0 || height == 0)
        return;

    juce::AudioProcessorEditor::setSize (width, height);
}

void MyEditor::changeListenerCallback (juce::ChangeBroadcaster*)
{
    updateParametersFromFilter();
}

juce::ComponentBoundsConstrainer* MyEditor::getConstrainer()
{
    return nullptr;
}
