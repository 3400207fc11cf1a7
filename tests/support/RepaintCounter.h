#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace olv
{
// Counts the repaint requests of a component with no window: JUCE hands every
// repaint of a visible component to its cached image first, so a counting
// cached image sees them all. Makes the component visible; removed on destruction.
class RepaintCounter
{
public:
    explicit RepaintCounter (juce::Component& c)
        : component (c)
    {
        component.setVisible (true);
        component.setCachedComponentImage (new Counting (requests));
        *requests = 0;
    }

    ~RepaintCounter() { component.setCachedComponentImage (nullptr); }

    int count() const { return *requests; }
    void reset() { *requests = 0; }

private:
    struct Counting : juce::CachedComponentImage
    {
        explicit Counting (std::shared_ptr<int> r)
            : requests (std::move (r))
        {
        }
        void paint (juce::Graphics&) override {}
        bool invalidateAll() override { return note(); }
        bool invalidate (const juce::Rectangle<int>&) override { return note(); }
        void releaseResources() override {}
        bool note()
        {
            ++*requests;
            return false; // nothing further: there is no window to repaint
        }
        std::shared_ptr<int> requests;
    };

    juce::Component& component;
    std::shared_ptr<int> requests = std::make_shared<int> (0);
};
} // namespace olv
