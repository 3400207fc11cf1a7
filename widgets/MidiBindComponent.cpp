/*
 * Runs the strip in which MIDI messages are bound to parameters. openIn() switches the effect's
 * bind mode on and close() switches it off, so hiding the strip by other means would leave the
 * mode on. While it is on, updateParametersFromFilter() copies the effect's current parameter and
 * message into the fields. The View button closes the strip and opens a MidiView that the strip
 * owns.
 */
#include "widgets/MidiBindComponent.h"

#include "framework/MyEffect.h"
#include "widgets/MidiView.h"
#include "widgets/KitPanelParts.h"
#include "widgets/MyEditor.h"

namespace olv
{
using namespace KitPanelParts;

MidiBindComponent::MidiBindComponent (MyEditor* o)
    : owner (o)
    , effect (dynamic_cast<MyEffect*> (o->getAudioProcessor()))
{
    setWantsKeyboardFocus (false);

    parameterCaption = makeCaption (juce::translate ("Parameter :"));
    messageCaption = makeCaption (juce::translate ("Message :"));
    parameterLabel = makeField ({});
    // This text stays until the first update in bind mode or clearDisplay().
    messageLabel = makeField ("Gain");
    for (auto* label : { parameterCaption.get(), messageCaption.get(), parameterLabel.get(), messageLabel.get() })
        addAndMakeVisible (label);

    unBindButton = makeButton ("UnBind", "UnBind", false, true);
    closeButton = makeButton ("Close", "Close", false, false);
    viewButton = makeButton ("View", "View", false, true);
    resetAllButton = makeButton ("Reset All", "Reset All", false, true);
    for (auto* button : { unBindButton.get(), closeButton.get(), viewButton.get(), resetAllButton.get() })
    {
        addAndMakeVisible (button);
        button->addListener (this);
    }

    setSize (defaultWidth, defaultHeight);
}

MidiBindComponent::~MidiBindComponent()
{
    // The window is ours; its modal callback finds this strip gone and does nothing.
    midiView.reset();
}

void MidiBindComponent::resized()
{
    // The captions reach x = 72 and the fields start at 62; the fields were added later, so they
    // lie on top of the 10 shared pixels.
    parameterCaption->setBounds (0, 9, 72, 16);
    messageCaption->setBounds (0, 27, 72, 13);
    parameterLabel->setBounds (62, 9, 94, 16);
    messageLabel->setBounds (62, 27, 94, 16);
    unBindButton->setBounds (158, 9, 48, 16);
    closeButton->setBounds (208, 9, 61, 16);
    viewButton->setBounds (158, 27, 48, 16);
    resetAllButton->setBounds (208, 27, 61, 16);
}

void MidiBindComponent::paint (juce::Graphics& g)
{
    g.fillAll (panelBackground);
}

void MidiBindComponent::updateParametersFromFilter()
{
    // effect is null when the editor's processor is no MyEffect. Outside bind mode the fields keep
    // their last text.
    if (effect == nullptr || ! effect->isMidiBind())
        return;

    parameterLabel->setText (effect->getCurrentParameterName(), juce::dontSendNotification);
    messageLabel->setText (effect->getCurrentControlMessage(), juce::dontSendNotification);
}

void MidiBindComponent::clearDisplay()
{
    parameterLabel->setText ({}, juce::dontSendNotification);
    messageLabel->setText ({}, juce::dontSendNotification);
}

void MidiBindComponent::openIn (juce::Rectangle<int> area)
{
    setBounds (area);
    if (effect != nullptr)
        effect->setMidiBind (true);
    setVisible (true);
    // false: the strip comes forward without taking the keyboard focus.
    toFront (false);
}

void MidiBindComponent::close()
{
    setVisible (false);
    if (effect != nullptr)
        effect->setMidiBind (false);
}

void MidiBindComponent::buttonClicked (juce::Button* button)
{
    if (effect == nullptr)
        return;

    // Close clicks on the release, when isDown() is already false, so it must be handled before
    // the test below.
    if (button == closeButton.get())
    {
        close();
        return;
    }

    // The others click on the press; acting while down acts once per press.
    if (! button->isDown())
        return;

    if (button == unBindButton.get())
    {
        effect->unBindCurrentParameter();
    }
    else if (button == resetAllButton.get())
    {
        askResetAll();
    }
    else if (button == viewButton.get())
    {
        // Closing first ends the bind mode before the window is made.
        close();
        openMidiView();
    }
}

void MidiBindComponent::askResetAll()
{
    dialogs.askOkCancel ("Reset All MIDI Bindings", "Press 'OK' to reset all MIDI Bindings",
                         [this] (bool ok)
                         {
                             // buttonClicked() has already turned away a null effect, so it is not
                             // tested again here.
                             if (ok)
                                 effect->ResetAllMidiBinding();
                         });
}

void MidiBindComponent::openMidiView()
{
    // One window at a time: a request while one is held does nothing.
    if (midiView != nullptr)
        return;

    // By the time the window reports its end, this strip may be gone, or have
    // opened another window.
    juce::Component::SafePointer<MidiBindComponent> self (this);
    midiView =
        std::make_unique<MidiView> (effect, this,
                                    [self] (MidiView* closed)
                                    {
                                        // If window A reports its end after B was opened, midiView
                                        // holds B, the comparison fails and B stays.
                                        if (self != nullptr && closed != nullptr && self->midiView.get() == closed)
                                            self->midiView.reset();
                                    });
}
} // namespace olv
