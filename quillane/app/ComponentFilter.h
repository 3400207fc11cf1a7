#pragma once

#include "quillane/app/ComponentPlayer.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>
#include <utility>

namespace olv
{
// The application window's content: the player strip above the effect's editor.
// It re-sends the strip's commands to the window and turns the speed slider's
// position into a speed. Message thread only.
class ComponentFilter : public juce::Component,
                        public juce::ActionListener,
                        public juce::ActionBroadcaster,
                        public myComponentPlayerListener
{
public:
    // What the content asks of the main window that owns it.
    class Window
    {
    public:
        virtual ~Window() = default;
        virtual void newMode (int mode) = 0;
        // Goes to the streamer.
        virtual void setVariableSpeed (float speed) = 0;
    };

    static constexpr int normalStripHeight = 60;
    static constexpr int speedStripHeight = 80;

    explicit ComponentFilter (juce::AudioProcessor* effect);
    ~ComponentFilter() override;

    void setMainWindow (Window* w) { mainWindow = w; }
    ComponentPlayer& getPlayer() { return *player; }
    juce::AudioProcessorEditor* getEditor() const { return editor.get(); }
    juce::AudioProcessor* getEffect() const { return effect; }

    int getStripHeight() const { return stripHeight; }
    void setStripHeight (int h) { stripHeight = h; }
    int getEditorMinWidth() const { return editorMinWidth; }
    int getEditorMinHeight() const { return editorMinHeight; }

    // The speed for a slider position: (position - 0.5) x 4, snapped to the
    // nearest semitone ratio when snap is set.
    static float speedFromPosition (float position, bool snap);

    void actionListenerCallback (const juce::String&) override;
    void newMode (int mode) override;
    void newVariableSpeed (float value) override;
    void childBoundsChanged (juce::Component*) override;
    void resized() override;

private:
    juce::AudioProcessor* effect;
    std::unique_ptr<ComponentPlayer> player;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    int stripHeight = normalStripHeight;
    int editorMinWidth = 0, editorMinHeight = 0;
    double displayScale = 1.0;
    Window* mainWindow = nullptr;
    bool inResized = false;
    std::pair<int, int> editorSize; // as last seen, so that a move is told from a resize
    bool onlyStripNext = false; // the editor resized itself: the next resized only follows

    JUCE_DECLARE_NON_COPYABLE (ComponentFilter)
};
} // namespace olv
