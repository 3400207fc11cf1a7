/*
 * Holds the strip's controls together with the thumbnail that feeds its waveform view. State comes
 * in through the set and update calls, and user input goes out as texts or listener calls, so the
 * owner must report back for the strip to show what really happened. The waveform view borrows the
 * thumbnail, which in turn uses the format manager and the cache, and the order of the members and
 * the destructor both follow from that.
 */
#pragma once

#include "quillane/app/ComponentPlayerListener.h"
#include "quillane/app/LoadBar.h"
#include "quillane/app/SoundEditorComponent.h"
#include "quillane/app/ZoomControl.h"
#include "widgets/MyJuceLabel.h"
#include "widgets/MyJucePopup.h"
#include "widgets/MyJuceSimpleTextButton.h"
#include "widgets/MyJuceSlider.h"
#include "widgets/MyJuceTextButton.h"
#include "widgets/MyJuceVuMeter.h"

#include <juce_audio_utils/juce_audio_utils.h>

#include <array>
#include <memory>

namespace olv
{
// The transport strip at the top of the application window: waveform view and
// zoom bar, begin/start/loop buttons, player gain, bypass, processor load, level
// meters and, in variable-speed mode, the play mode and speed controls. It talks
// to the window only through command texts (action messages) and its player
// listener. Message thread only.
class ComponentPlayer : public juce::Component,
                        public juce::Button::Listener,
                        public juce::Slider::Listener,
                        public juce::ChangeListener,
                        public juce::ActionListener,
                        public juce::ActionBroadcaster,
                        public juce::Label::Listener,
                        public juce::FileDragAndDropTarget,
                        public myComponentPlayerBroadcaster
{
public:
    // Also the size of the meter array, so every meter index must stay below it.
    static constexpr int maxMeters = 64;

    explicit ComponentPlayer (bool showSpeedControls);
    ~ComponentPlayer() override;

    void openFile (const juce::File&);
    void clearCurrentFile();
    const juce::File& getCurrentFile() const { return currentFile; }

    // In seconds from the start of the file.
    void setCurrentTime (double seconds);
    // This and updateRecordButton change the look without sending a command.
    void updateStartButton (bool on);
    void updateRecordButton (bool on);
    // Takes the slider's value, 0 to 1, and the label shows it converted. A changed value also
    // sends a "Gain" command later.
    void updateGain (float normalisedGain);
    // A real speed, such as 1 for normal, not a slider position.
    void updateVariableSpeed (float speed);
    // The reader's play mode: 2 is variable speed.
    void updatePlayMode (int mode);
    void setRecordTime (const juce::String&);
    // At most 64 meters are shown.
    void setNumChannels (int channels);
    void setVuMeter (int channel, float value);
    // The processor load, 0..1, shown by the load bar.
    void setProcessorLoad (double load);

    int getNumMeters() const { return numMeters; }
    // The width kept free at the right edge for the meters.
    int getMeterMargin() const { return meterMargin; }
    // The formats the player can show and accept by drop: the reader's.
    juce::AudioFormatManager& getFormatManager() { return formatManager; }

    SoundEditorComponent& getSoundEditor() { return soundEditor; }
    ZoomControl& getZoomControl() { return zoomControl; }
    MyJuceTextButton& getBeginButton() { return beginButton; }
    MyJuceTextButton& getStartButton() { return startButton; }
    MyJuceTextButton& getLoopButton() { return loopButton; }
    MyJuceTextButton& getRecordButton() { return recordButton; }
    MyJuceSimpleTextButton& getSyncButton() { return syncButton; }
    MyJuceSimpleTextButton& getBypassButton() { return bypassButton; }
    juce::Slider& getGainSlider() { return gainSlider; }
    juce::Label& getGainLabel() { return gainLabel; }
    juce::Label& getRecordTimeLabel() { return recordTimeLabel; }
    MyJucePopup& getModePopup() { return modePopup; }
    MyJuceSlider& getSpeedSlider() { return speedSlider; }
    MyJuceLabel& getSpeedLabel() { return speedLabel; }
    // The index is not checked and must be from 0 to maxMeters - 1; hidden meters can be fetched
    // too.
    MyJuceVuMeter& getMeter (int i) { return *meters[(size_t) i]; }

    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void actionListenerCallback (const juce::String&) override;
    void labelTextChanged (juce::Label*) override;
    bool isInterestedInFileDrag (const juce::StringArray& files) override;
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    void resized() override;
    void paintOverChildren (juce::Graphics&) override;

private:
    // Takes a slider position, which may lie outside 0 to 1, and passes it on limited. Slider,
    // steps and typed speeds all end here.
    void speedToListener (double position);

    // Declared before the thumbnail and so destroyed after it, which is why the destructor takes
    // the thumbnail away from the view first.
    SoundEditorComponent soundEditor { nullptr };
    ZoomControl zoomControl;
    MyJuceTextButton beginButton { "begin" };
    MyJuceTextButton startButton { "start" };
    MyJuceTextButton loopButton { "loop" };
    MyJuceTextButton recordButton { "record" };
    MyJuceSimpleTextButton syncButton { "sync" };
    MyJuceSimpleTextButton bypassButton { "bypass" };
    juce::Slider gainSlider { "gain slider" };
    juce::Label gainLabel { "gain", "0 dB" };
    juce::Label recordTimeLabel { "record time", "file name" };
    LoadBar loadBar { "Cpu Usage" };
    std::array<std::unique_ptr<MyJuceVuMeter>, maxMeters> meters;
    MyJucePopup modePopup { "mode", "" };
    MyJuceSlider speedSlider { "variable speed" };
    MyJuceLabel speedLabel { "speed", "123" };

    // This and the cache must stay above the thumbnail, which keeps references to both and so has
    // to be destroyed before them.
    juce::AudioFormatManager formatManager;
    juce::AudioThumbnailCache thumbnailCache { 5 };
    // Null while no file is open; the drop hint is painted exactly then.
    std::unique_ptr<juce::AudioThumbnail> thumbnail;
    juce::File currentFile;

    juce::String hint { "Drop an audio file in this area" };
    int numMeters = 5;
    // Must match numMeters: 6 x 5 + 1 = 31. setNumChannels changes both together.
    int meterMargin = 31;
    bool showSpeedControls;
    bool showSync = false;

    JUCE_DECLARE_NON_COPYABLE (ComponentPlayer)
};
} // namespace olv
