#pragma once

#include "widgets/AsyncDialogs.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

namespace olv
{
class IOConfig;
class MyJuceLabel;
class MyJuceSimpleTextButton;
class NuvoletDialogWindow;

// The "I/O Configuration" dialog: one grid per side, a row per host channel and a
// column per engine channel, with a mark at the engine channel the row's map
// entry names. A click in a cell exchanges two rows' entries, a "Surround" menu
// installs a standard channel order, "Reset" goes back to identity. Every change
// is published to the model as a whole map, so the audio thread, which reads the
// maps without a lock, hears it at its next block and never half of it.
// "Cancel" puts back the entries from when the model was attached.
// Message thread only.
class IOConfigComponent : public juce::Component, public juce::ChangeListener, public juce::Button::Listener
{
public:
    static constexpr int kCell = 16; // pixels per grid cell
    static constexpr int kNumConfigurations = 13;
    static constexpr int kNumLabels = 64;
    static constexpr int kBackupSize = 32; // the entries the state keeps

    enum Side
    {
        inputSide,
        outputSide
    };

    IOConfigComponent();
    ~IOConfigComponent() override;

    // Attaches the model: takes the counts and the backups and sizes the dialog.
    // No pointer into the maps is kept; they are read afresh at each use.
    void setIOConfig (IOConfig*);

    // Shows the dialog in a new window centred on the given component and enters
    // its modal state. done(true) runs when "OK" ended it, done(false) for
    // "Cancel" and Escape. Deleting the dialog closes the window without done.
    void showDialog (juce::Component* centreAround, std::function<void (bool)> done);

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override {}
    void mouseUp (const juce::MouseEvent&) override {}
    void paint (juce::Graphics&) override;
    void resized() override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void buttonClicked (juce::Button*) override;

    // Rebuilds the row labels of both sides from their configurations.
    void buildChannelsStrings();

    // For the panel and tests.
    NuvoletDialogWindow* getWindow() const { return window.get(); }
    juce::Viewport* getViewport() const { return viewport.get(); }
    juce::Component& getGrid (Side side) const { return *grids[(size_t) side]; }
    MyJuceLabel& getSurroundLabel (Side side) const { return *surroundLabels[(size_t) side]; }
    MyJuceSimpleTextButton& getCancelButton() const { return *cancelButton; }
    MyJuceSimpleTextButton& getOKButton() const { return *okButton; }
    MyJuceSimpleTextButton& getResetButton() const { return *resetButton; }
    const juce::String& getChannelLabel (Side side, int row) const
    {
        return channelLabels[(size_t) side][(size_t) row];
    }
    int getConfiguration (Side side) const { return configurations[(size_t) side]; }
    int getNumChannels (Side side) const { return numChannels[(size_t) side]; }
    AsyncDialogs::Scope& getDialogScope() { return dialogs; }

private:
    void exchange (Side, int column, int row);
    void showConfigurationMenu (Side);
    void chooseConfiguration (Side, int configuration);
    void reset();
    void endWith (int result);

    std::array<int, 2> numChannels { 8, 16 };
    std::array<int, 2> enabledEntries { 16, 16 };
    std::array<bool, 2> hovered { false, false };
    int hoveredColumn = -1, hoveredRow = -1;
    std::array<std::array<uint32_t, kBackupSize>, 2> backups {};
    IOConfig* model = nullptr;
    std::array<int, 2> configurations { 0, 0 };
    std::array<std::array<juce::String, kNumLabels>, 2> channelLabels;

    std::unique_ptr<juce::Label> inputCaption, outputCaption;
    std::array<std::unique_ptr<juce::Component>, 2> grids;
    std::array<std::unique_ptr<MyJuceLabel>, 2> surroundLabels;
    std::unique_ptr<MyJuceSimpleTextButton> cancelButton, okButton, resetButton;

    AsyncDialogs::Scope dialogs; // the "Surround" menus go with the dialog
    // Made at each showing; the window goes first, then the viewport it shows.
    std::unique_ptr<juce::Viewport> viewport;
    std::unique_ptr<NuvoletDialogWindow> window;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (IOConfigComponent)
};
} // namespace olv
