/*
 * Shows the binding table in its own window and returns at once; the close button only ends the
 * modal state, and deleting the window is left to the opener's callback.
 */
#include "widgets/MidiView.h"

#include "widgets/MidiViewComponent.h"

namespace olv
{
MidiView::MidiView (MyEffect* effect, juce::Component*, Closed onClosed)
    : juce::DocumentWindow ("MIDI Binding", juce::Colours::lightgrey, juce::DocumentWindow::closeButton, true)
{
    auto* content = new MidiViewComponent (effect);
    content->setSize (defaultWidth, defaultHeight);
    setContentOwned (content, true);

    centreWithSize (defaultWidth, defaultHeight);
    setUsingNativeTitleBar (true);
    setAlwaysOnTop (true);
    setResizable (true, true);
    setVisible (true);
    toFront (false);

    // The callback comes asynchronously after the modal state ends.
    juce::Component::SafePointer<MidiView> self (this);
    // The first false leaves the keyboard focus alone; the last keeps JUCE from deleting a window
    // its opener owns.
    enterModalState (false,
                     juce::ModalCallbackFunction::create (
                         [self, done = std::move (onClosed)] (int)
                         {
                             if (done)
                                 done (self.getComponent());
                         }),
                     false);
}

MidiView::~MidiView() = default;

void MidiView::closeButtonPressed()
{
    exitModalState (0);
}

MidiViewComponent& MidiView::getTableComponent()
{
    // The cast holds because the constructor installs a MidiViewComponent as the content.
    return *static_cast<MidiViewComponent*> (getContentComponent());
}
} // namespace olv
