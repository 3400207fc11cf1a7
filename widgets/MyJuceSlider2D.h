#pragma once

#include "widgets/ControlHighlight.h"
#include "widgets/MySlider2DLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>
#include <juce_opengl/juce_opengl.h>

#include <memory>

namespace olv
{
// A rectangular pad on which a ball shows two normalised values: X from 0 at the
// left edge to 1 at the right, Y from 0 at the bottom to 1 at the top. It shares
// the linear slider's gestures (click, Command-drag glide, Shift axis lock,
// Option-click reset, wheel steps) and derives from juce::Slider only for the
// look-and-feel hook and the listener interface: its values, listener list and
// mouse handling are its own. Its component painting goes through an OpenGL
// context (KitOpenGL); it issues no OpenGL calls itself. Message thread only.
class MyJuceSlider2D : public juce::Slider, public juce::Timer, public juce::AsyncUpdater
{
public:
    explicit MyJuceSlider2D (const juce::String& name);
    ~MyJuceSlider2D() override;

    // Unclamped; repaints and, when asked, tells the listeners (now or from the
    // message loop). Nothing happens when the value is already stored.
    void setXValue (double value, bool sendNotification, bool sendSynchronously);
    void setYValue (double value, bool sendNotification, bool sendSynchronously);
    // Show a parameter's value: store and repaint, tell nobody.
    void setXValue (float value);
    void setYValue (float value);

    void triggerChangeMessage (bool synchronous);
    void handleAsyncUpdate() override;

    // Once per gesture each; owners map them to a parameter gesture.
    void sendDragStart();
    void sendDragEnd();

    // The pad's own list: hides the inherited slider's, so listeners hear only the pad.
    void addListener (juce::Slider::Listener*);
    void removeListener (juce::Slider::Listener*);

    // The geometry follows the ball only at the next setBounds or setBackground.
    void SetImage (const juce::Image&);
    void setBackground (const juce::Image&);
    void setBounds (int x, int y, int w, int h);
    using juce::Component::setBounds; // the other forms

    // The elastic line, in the parent's coordinates moved by (dx, dy); an owner calls
    // it with (0, 0) from its paintOverChildren so the line may pass the pad's edges.
    void DrawElas (juce::Graphics&, int dx, int dy);

    void SetControlHighliteInfo (bool on, short colour);
    bool GetControlHighliteInfo (short* on, short* colour) const;

    MySlider2DLookAndFeel& getPadLook() { return *lookAndFeel; }
    const MySlider2DLookAndFeel& getPadLook() const { return *lookAndFeel; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    void timerCallback() override;

private:
    bool elasticDrag = false;
    juce::uint32 elasticStamp = 0; // KitClock milliseconds
    float elasticFactor = 0.0f;
    bool wheelGesture = false;
    juce::uint32 lastWheelTime = 0; // KitClock milliseconds
    float ballX = 0.0f, ballY = 0.0f;

public:
    // A subclass that runs the pad's timer itself: mouse down and up leave it alone.
    bool externalTimer = false;

private:
    bool dragOpen = false;
    enum AxisLock
    {
        noLock = 0,
        horizontalOnly = 1, // Y held
        verticalOnly = 2 // X held
    };
    int axisLock = noLock;

public:
    float defaultXValue = 0.5f, defaultYValue = 0.5f;
    double yValue = 0.0, xValue = 0.0;

private:
    std::unique_ptr<MySlider2DLookAndFeel> lookAndFeel;
    float lastX = 0.0f, lastY = 0.0f;
    juce::ListenerList<juce::Slider::Listener> listeners;

public:
    // The spectral display paints behind the pad and sets this.
    bool noBackgroundFill = false;

protected:
    // For a subclass that attaches the context again with a renderer of its own.
    juce::OpenGLContext& getOpenGLContext() { return openGLContext; }
    // A glide or a wheel gesture that the timer carries on.
    bool needsTicks() const { return elasticDrag || wheelGesture; }

private:
    juce::OpenGLContext openGLContext;
    ControlHighlight highlight;

    void updateGeometry();
    void setAxisValue (double& stored, double value, bool sendNotification, bool sendSynchronously);
    void tellValueChanged();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MyJuceSlider2D)
};
} // namespace olv
