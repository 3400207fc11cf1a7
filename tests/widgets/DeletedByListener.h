#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <new>

namespace olv
{

// A widget built in storage of its own, which a listener deletes during one of its
// callbacks. The storage is then filled with a pattern: any write the widget makes
// after its deletion shows as a changed byte, with or without a sanitizer.
template <typename Widget>
class DeletedByListener
{
public:
    explicit DeletedByListener (const char* name) { widget = new (storage) Widget (name); }
    ~DeletedByListener()
    {
        if (widget != nullptr)
            widget->~Widget();
    }

    Widget& get() { return *widget; }
    bool isDeleted() const { return widget == nullptr; }

    void destroy()
    {
        widget->~Widget();
        widget = nullptr;
        std::memset (storage, pattern, sizeof (storage));
    }

    bool untouchedSinceDeletion() const
    {
        return std::all_of (std::begin (storage), std::end (storage), [] (unsigned char b) { return b == pattern; });
    }

private:
    static constexpr unsigned char pattern = 0xA5;
    alignas (Widget) unsigned char storage[sizeof (Widget)];
    Widget* widget = nullptr;
};

// Calls the given deletion from the callback it is armed for.
struct DeletingSliderListener : juce::Slider::Listener
{
    enum Callback
    {
        onDragStart,
        onValue,
        onDragEnd
    };

    DeletingSliderListener (Callback c, std::function<void()> deleteIt)
        : callback (c)
        , deletion (std::move (deleteIt))
    {
    }

    void sliderValueChanged (juce::Slider*) override { fire (onValue); }
    void sliderDragStarted (juce::Slider*) override { fire (onDragStart); }
    void sliderDragEnded (juce::Slider*) override { fire (onDragEnd); }

    void fire (Callback c)
    {
        if (c == callback && ! fired)
        {
            fired = true;
            deletion();
        }
    }

    Callback callback;
    std::function<void()> deletion;
    bool fired = false;
};
} // namespace olv
