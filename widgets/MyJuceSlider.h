#pragma once

#include "widgets/MySliderLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace olv
{
// The kit's linear slider for one normalised value, horizontal or vertical. It
// handles the mouse and the wheel itself: a click puts the value at the pointer,
// a Command-click glides it elastically toward the pointer, an Option-click
// restores defaultValue, and the wheel steps it. Each gesture is announced once
// as drag start and end on the slider's own listener list (JUCE's is not used),
// so an owner can bracket it as one host gesture. Message thread only.
class MyJuceSlider : public juce::Slider, public juce::Timer, public juce::AsyncUpdater
{
public:
    explicit MyJuceSlider (const juce::String& name);
    ~MyJuceSlider() override;

    // Listeners are called from the last added to the first.
    void addListener (juce::Slider::Listener*);
    void removeListener (juce::Slider::Listener*);

    // Stores the value without JUCE's notification; notify tells the listeners
    // now (synchronously) or through the message loop.
    void setValue (double value, bool notify, bool synchronously);
    void triggerChangeMessage (bool synchronously);
    void handleAsyncUpdate() override;

    void sendDragStart();
    void sendDragEnd();

    void setSliderStyle (juce::Slider::SliderStyle);
    void SetImage (const juce::Image&);
    void SetImages (const juce::Image& red, const juce::Image& blue, const juce::Image& green,
                    const juce::Image& fourth, const juce::Image& yellow);

    void SetControlHighliteInfo (bool on, short colour);
    bool GetControlHighliteInfo (short* on, short* colour);

    // The rubber band of an elastic drag, in the parent's coordinates; an owner
    // calls it from its paintOverChildren.
    void DrawElas (juce::Graphics&);
    // While an elastic drag runs: the thumb point and the pointer on the screen.
    bool getElas (float* x1, float* y1, float* x2, float* y2);

    MySliderLookAndFeel& getSliderLook() { return look; }
    bool isElasticDragging() const { return elastic; }
    bool isDragOpen() const { return dragOpen; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    bool keyPressed (const juce::KeyPress&) override { return false; }
    void timerCallback() override;

    // What an Option-click restores; owners write the parameter's default here.
    float defaultValue = 0.0f;

private:
    template <typename Call>
    void callListeners (Call&&);
    void tellValueChanged();
    // A changed value is stored and told at once; false when a listener deleted the slider.
    bool storeAndTell (double value);
    void elasticStep (const juce::MouseEvent&);
    double valueAtPosition (float position) const;
    juce::Point<float> thumbPointIn (juce::Point<float> origin) const;

    bool elastic = false;
    juce::uint32 elasticStamp = 0; // KitClock ms
    float elasticFactor = 0.0f;
    bool wheelGesture = false;
    juce::uint32 lastWheelTime = 0; // KitClock ms
    float thumbPositionH = 0.0f, thumbPositionV = 0.0f;
    bool dragOpen = false;
    MySliderLookAndFeel look;
    juce::Point<float> lastPointer;
    juce::ListenerList<juce::Slider::Listener> listeners;
};
} // namespace olv
