#pragma once

// What the panel tests share: an editor of the kit that holds one panel and
// refreshes it with every change message, and snapshots at a UI scale.
#include "tests/support/Snapshots.h"
#include "tests/support/TestEffect.h"
#include "widgets/MyEditor.h"

#include <memory>

namespace olv
{
template <typename Panel>
class PanelTestEditor : public MyEditor
{
public:
    explicit PanelTestEditor (MyEffect* e)
        : MyEditor (e)
    {
        panel = std::make_unique<Panel> (this);
        addChildComponent (*panel);
        MyEditor::setSize (561, 600);
    }

    ~PanelTestEditor() override { panel.reset(); }

    void updateParametersFromFilter() override
    {
        if (panel != nullptr)
            panel->updateParametersFromFilter();
    }

    std::unique_ptr<Panel> panel;
};

// An effect with its open editor, built the way a host builds them.
template <typename Panel>
struct PanelRig
{
    explicit PanelRig (TestEffect::Config config = TestEffect::defaultConfig())
        : effect (withEditor (std::move (config)))
    {
        editor.reset (static_cast<PanelTestEditor<Panel>*> (effect.createEditorIfNeeded()));
    }

    ~PanelRig()
    {
        effect.editorBeingDeleted (editor.get());
        editor.reset();
    }

    Panel& panel() { return *editor->panel; }

    // One tick of the effect's timer, then its change message delivered.
    void tick()
    {
        effect.timerCallback();
        effect.dispatchPendingMessages();
    }

    static TestEffect::Config withEditor (TestEffect::Config config)
    {
        config.editorFactory = [] (TestEffect& e) { return new PanelTestEditor<Panel> (&e); };
        return config;
    }

    TestEffect effect;
    std::unique_ptr<PanelTestEditor<Panel>> editor;
};

// The component drawn as at a UI scale: scale 2 gives twice the size.
inline juce::File writeScaledSnapshot (juce::Component& component, const juce::String& name, float scale)
{
    struct Scaled : juce::Component
    {
        Scaled (juce::Component& c, float s)
            : target (c)
            , factor (s)
        {
            setSize (juce::roundToInt (c.getWidth() * s), juce::roundToInt (c.getHeight() * s));
        }
        void paint (juce::Graphics& g) override
        {
            g.addTransform (juce::AffineTransform::scale (factor));
            target.paintEntireComponent (g, true);
        }
        juce::Component& target;
        float factor;
    } scaled (component, scale);
    return writeSnapshot (scaled, "widgets", name);
}
} // namespace olv
