#pragma once

#include "widgets/AsyncDialogs.h"

#include <juce_audio_utils/juce_audio_utils.h>

namespace olv
{
// The waveform of the loaded file over the visible time range, with the loop
// selection, the play position and optional time labels. The mouse edits the
// loop (a change message; the owner reads getLoop) and a plain click reports a
// play position as the action message "Position <seconds>". The thumbnail
// belongs to the owner. Message thread only.
class SoundEditorComponent : public juce::Component,
                             public juce::ChangeBroadcaster,
                             public juce::ActionBroadcaster,
                             public juce::ChangeListener
{
public:
    explicit SoundEditorComponent (juce::AudioThumbnail* thumbnail);
    ~SoundEditorComponent() override;

    // Null clears the view; otherwise view and loop become the whole file.
    void setThumbnail (juce::AudioThumbnail*);
    juce::AudioThumbnail* getThumbnail() const { return thumbnail; }

    // The visible range as fractions of the file.
    void setDisplayNorm (double begin, double end);
    void getDisplayRange (double& begin, double& end) const;

    // Ignored while a mouse gesture runs.
    void setLoop (double begin, double end, bool notify);
    void getLoop (double& begin, double& end) const;
    // Keeps the loop inside the view and the file, and at least 2 pixels wide.
    void validateLoop();
    // The loop's edges in pixels.
    void getLoopX (int& beginX, int& endX) const;

    void setPlayPosition (double seconds);
    double getPlayPosition() const { return playPosition; }

    void setTimeOnCursor (bool on);
    bool isTimeOnCursor() const { return timeOnCursor; }
    void setTimeOnMouse (bool on);
    bool isTimeOnMouse() const { return timeOnMouse; }

    // 0 idle, 1 pressed, 3 over the loop begin, 4 over the loop end,
    // 5 moving the selection, 7 drawing a new one.
    int getMouseMode() const { return mode; }

    // "%3d:%02d:%02d" (minutes, seconds, hundredths) from one minute on, else "%02d:%02d".
    static juce::String timeText (double seconds);

    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    bool keyPressed (const juce::KeyPress&) override { return false; }

private:
    enum Mode
    {
        idle = 0,
        pressed = 1,
        overBegin = 3,
        overEnd = 4,
        moving = 5,
        drawing = 7
    };

    void updateScale();
    void loopToX(); // x positions from the loop in seconds, clamped to the width
    double xToTime (int x) const;
    int timeToX (double t) const;
    void showMenu (juce::Point<int> screenPosition);
    void drawTimeBox (juce::Graphics&, double seconds, int x, int y) const;

    juce::AudioThumbnail* thumbnail = nullptr;
    double fileLength = 0.0;
    double viewBegin = 0.0, viewEnd = 0.0;
    double scale = 0.0; // pixels per second
    double loopBegin = 0.0, loopEnd = 0.0;
    int loopBeginX = 0, loopEndX = 0;
    double playPosition = 0.0;
    int mode = idle;
    int lastX = 0, lastY = 0;
    juce::Point<int> lastMouse;
    int grabOffset = 0;
    bool timeOnCursor = false;
    bool timeOnMouse = true;
    bool mouseInside = false;
    bool menuPress = false; // the gesture opened the menu and edits nothing
    AsyncDialogs::Scope dialogs;
};
} // namespace olv
