#pragma once

#include "nuvolet/editor/GridChoice.h"
#include "nuvolet/engine/GrainManager.h"
#include "nuvolet/engine/SpeakersManager.h"
#include "widgets/AsyncDialogs.h"

#include <juce_opengl/juce_opengl.h>

#include <array>

namespace olv
{
class Nuvolet;

// The listening space seen from above: the speakers of the current layout, the
// grains, the source cursor (Left/Right and Back/Front), grids, and a picture of the
// speakers' gains or levels, or of the hovered speaker's area of influence.
// Clicks, drags and the wheel move the source; the view tells its listeners by
// "beginChange", "NuvoletSpace x y" and "endChange".
//
// Everything runs on the message thread. The layout and the grain positions are
// copied into the view's own records (a layout snapshot, the grain manager's
// per-slice copy), so nothing here points into the engine's live data.
class NuvoletSpaceControl : public juce::Component,
                            public juce::ActionBroadcaster,
                            public juce::Timer,
                            public juce::OpenGLRenderer
{
public:
    static constexpr int kImageSide = 512;
    static constexpr int kMaxSpeakers = SpeakerSets::kMaxSpeakers;
    static constexpr int kNumGrains = GrainManager::kNumGrainSlots;

    NuvoletSpaceControl();
    ~NuvoletSpaceControl() override;

    void setEffect (Nuvolet* e) { effect = e; }
    // The menu's requests go through the owner's scope.
    void setDialogScope (AsyncDialogs::Scope* s) { scope = s; }
    void setSpeakersManager (SpeakersManager*);
    void setGrainManager (GrainManager*);
    void setCurrentPosition (float x, float y);
    void update (bool, bool);

    void setGrid (bool polarOn) { grid.polar = polarOn; }
    void setGrid (int g);
    int getCurrentGrid() const;

    // The menu's options.
    bool displayGains = false, displayInfos = false, displayLevels = true;
    GridChoice grid;

    int getHoveredSpeaker() const { return hoveredSpeaker; }
    int getInfluenceSpeaker() const { return influenceSpeaker; }
    const juce::Image& getGainImage() const { return gainImage; }
    juce::Point<float> getCursor() const { return cursor; }
    float getSpeakerLevelDb (int k) const { return speakerLevels[(size_t) juce::jlimit (0, kMaxSpeakers - 1, k)]; }
    const SpeakerSets& getLayout() const { return layout; }
    juce::OpenGLContext& getOpenGLContext() { return openGLContext; }
    bool isElastic() const { return elastic; }
    bool isGestureOpen() const { return gestureOpen; }
    bool isWheelGestureOpen() const { return wheelGesture; }
    int getAxisLock() const { return axisLock; }

    void mouseMove (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void paint (juce::Graphics&) override;
    void resized() override;
    void renderOpenGL() override;
    void newOpenGLContextCreated() override {}
    void openGLContextClosing() override {}
    void timerCallback() override;

    void computeAmplitudeImage();
    void computeInfluenceImage (int k);
    // The elastic line from the last mouse point to the cursor.
    void DrawElas (juce::Graphics&);

private:
    void refreshLayout();
    void refreshGrains();
    void dragTo (float mx, float my, juce::ModifierKeys mods);
    void sendPosition (float x, float y);
    void openGesture();
    void showMenu();
    void menuChosen (int result);
    juce::Point<float> speakerPixel (const speakerPoint&) const;

    juce::OpenGLContext openGLContext;
    Nuvolet* effect = nullptr;
    AsyncDialogs::Scope* scope = nullptr;
    SpeakersManager* speakersManager = nullptr;
    GrainManager* grainManager = nullptr;

    SpeakerSets layout {};
    int speakerCount = 0;
    std::array<sourcePoint, kNumGrains> grains {};
    int grainCount = 0;

    juce::Path speakerIcon;
    juce::Image cursorImage;
    int cursorWidth = 0;
    juce::Image gainImage;
    int imageWidth = kImageSide, imageHeight = kImageSide;

    int hoveredSpeaker = -1;
    int influenceSpeaker = -1;
    // One entry per speaker a layout can hold, so a layout of up to 64 fits.
    std::array<float, kMaxSpeakers> speakerLevels {};

    bool wheelGesture = false;
    juce::uint32 lastWheelTime = 0;
    bool gestureOpen = false;
    int axisLock = 0;
    juce::Point<float> lastMouse;
    juce::Point<float> cursor;
    bool elastic = false;
    juce::uint32 elasticTime = 0;
    float elasticFactor = 0.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (NuvoletSpaceControl)
};
} // namespace olv
