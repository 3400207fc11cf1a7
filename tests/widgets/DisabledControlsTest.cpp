/*
 * Builds kit controls from a table, disables each, plays a set of mouse gestures on it and expects
 * that no listener hears of it and no dialog is requested. A table entry attaches the shared
 * counter while it makes its control, so the loop needs to know nothing of the control's type.
 * Change messages are delivered later than they are sent, so a control that sends them comes with
 * a pointer through which they are flushed before the count is read.
 */
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/SyntheticMouse.h"
#include "tests/widgets/KitWidgetTest.h"
#include "widgets/MyJuceLabel.h"
#include "widgets/MyJucePopup.h"
#include "widgets/MyJucePresets.h"
#include "widgets/MyJuceSimpleTextButton.h"
#include "widgets/MyJuceSlider.h"
#include "widgets/MyJuceSlider2D.h"
#include "widgets/MyJuceSuperPreset.h"
#include "widgets/MyJuceTextButton.h"
#include "widgets/MySelectAgitButton.h"

#include <functional>
#include <memory>

namespace olv
{

namespace
{
namespace mouse = SyntheticMouse;

// Everything a kit control can tell its owner, counted.
struct Reports : juce::ChangeListener, juce::ActionListener, juce::Button::Listener, juce::Slider::Listener
{
    // All callbacks add to one total, since the test asks only whether anything was reported, not
    // what.
    void changeListenerCallback (juce::ChangeBroadcaster*) override { ++count; }
    void actionListenerCallback (const juce::String&) override { ++count; }
    void buttonClicked (juce::Button*) override { ++count; }
    void sliderValueChanged (juce::Slider*) override { ++count; }
    void sliderDragStarted (juce::Slider*) override { ++count; }
    void sliderDragEnded (juce::Slider*) override { ++count; }
    int count = 0;
};

// Owns the control under test. The broadcaster is the same object seen through another base, so it
// is valid only as long as component is; it stays null for buttons and sliders.
struct Control
{
    std::unique_ptr<juce::Component> component;
    juce::ChangeBroadcaster* broadcaster = nullptr; // its change messages are flushed before counting
};

using Make = std::function<Control (Reports&)>;

template <typename Button>
Make button (bool isToggle, bool triggerOnMouseDown)
{
    // Returns a maker, so the button is built inside the loop with that pass's Reports. The flags
    // are captured by copy because the maker runs after this function has returned.
    return [=] (Reports& r)
    {
        auto b = std::make_unique<Button> ("new button");
        b->setParams ("Off", "On", isToggle, triggerOnMouseDown);
        b->addListener (&r);
        return Control { std::move (b) };
    };
}

Control agitationButton (Reports& r)
{
    auto b = std::make_unique<MySelectAgitButton> ("agit");
    b->setParams ("", "", true, true);
    b->parameterIndex = 34;
    b->addListener (&r);
    // This button has a second way to report, by action message, so the counter listens for both.
    b->addActionListener (&r);
    return { std::move (b) };
}

template <typename Widget>
Control broadcasting (Reports& r, std::unique_ptr<Widget> w)
{
    w->addChangeListener (&r);
    // Taken before w is moved from, and while the type is still known: a Component pointer alone
    // does not lead to the broadcaster without a dynamic cast.
    auto* broadcaster = static_cast<juce::ChangeBroadcaster*> (w.get());
    return { std::move (w), broadcaster };
}

template <typename Slider>
Control slider (Reports& r, std::unique_ptr<Slider> s)
{
    s->addListener (&r);
    return { std::move (s) };
}
} // namespace

using DisabledControls = KitWidgetTest;

TEST_F (DisabledControls, DoNothingWhateverTheMouseDoes)
{
    // Records a dialog request in place of showing it, so a menu that a control asks for can be
    // counted.
    ScriptedDialogs dialogs;
    struct Case
    {
        const char* name;
        Make make;
        int width, height;
    };
    const Case cases[] = {
        { "momentary button", button<MyJuceSimpleTextButton> (false, false), 36, 14 },
        { "momentary button on press", button<MyJuceSimpleTextButton> (false, true), 36, 14 },
        { "toggle button on press", button<MyJuceSimpleTextButton> (true, true), 36, 14 },
        { "image button", button<MyJuceTextButton> (false, false), 36, 14 },
        { "agitation button", agitationButton, 8, 14 },
        { "value label",
          [] (Reports& r) { return broadcasting (r, std::make_unique<MyJuceLabel> ("mixValue", "123")); }, 45, 14 },
        { "sync-able value label",
          [] (Reports& r)
          {
              auto l = std::make_unique<MyJuceLabel> ("speedValue", "123");
              l->syncAble = true;
              return broadcasting (r, std::move (l));
          },
          45, 14 },
        { "pop-up selector",
          [] (Reports& r)
          {
              auto p = std::make_unique<MyJucePopup> ("mode", "");
              p->addItemText ("a");
              p->addItemText ("b");
              return broadcasting (r, std::move (p));
          },
          60, 14 },
        { "preset strip",
          [this] (Reports& r)
          {
              auto p = std::make_unique<MyJucePresets> ("preset");
              // The strip gets a pointer to the fixture's effect, which outlives it: the control
              // dies at the end of its pass.
              p->effect = &effect;
              p->setBounds (0, 0, 50, 144); // its own: it lays out the cells
              return broadcasting (r, std::move (p));
          },
          50, 144 },
        { "super-preset selector",
          [] (Reports& r)
          {
              // 160 wide, the eight slots touch: the press lands on one.
              auto p = std::make_unique<MyJuceSuperPreset> ("superpreset");
              p->setBounds (0, 0, 160, 20);
              return broadcasting (r, std::move (p));
          },
          160, 20 },
        { "slider",
          [] (Reports& r)
          {
              auto s = std::make_unique<MyJuceSlider> ("mix");
              s->setRange (0.0, 1.0);
              s->setSliderStyle (juce::Slider::LinearHorizontal);
              // Without a text box the middle of the component belongs to the slider itself, so
              // the press cannot land on a label.
              s->setTextBoxStyle (juce::Slider::NoTextBox, true, 0, 0);
              return slider (r, std::move (s));
          },
          166, 14 },
        { "pad", [] (Reports& r) { return slider (r, std::make_unique<MyJuceSlider2D> ("pad")); }, 240, 219 },
    };

    // Clicks with every modifier, a right-click, a drag in both directions, the wheel.
    const juce::ModifierKeys clicks[] = { mouse::none, mouse::command, mouse::alt, mouse::shift, mouse::rightButton };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        Reports reports;
        auto control = c.make (reports);
        auto& component = *control.component;
        component.setBounds (0, 0, c.width, c.height);
        component.setVisible (true);
        component.setEnabled (false);
        const float x = (float) c.width / 2.0f, y = (float) c.height / 2.0f;
        // The dialogs object serves all passes, so the count is compared with its value before the
        // gestures, not with zero.
        const auto menusBefore = dialogs.requests().size();

        for (const auto& mods : clicks)
            mouse::click (component, x, y, mods);
        // One press with two drags. On a 36 x 14 button the pointer starts at (18, 7), goes to
        // (38, -13), then to (-2, 27), so it leaves on both sides and is released outside. On the
        // 240 x 219 pad it stays inside throughout.
        mouse::press (component, x, y);
        mouse::drag (component, x + 20.0f, y - 20.0f);
        mouse::drag (component, x - 20.0f, y + 20.0f);
        mouse::release (component, x - 20.0f, y + 20.0f);
        mouse::wheel (component, 0.1f, mouse::none, x, y);
        // Without this a change message would still be pending, and the count would be 0 even for
        // a control that had reported.
        if (control.broadcaster != nullptr)
            control.broadcaster->dispatchPendingMessages();

        EXPECT_EQ (reports.count, 0);
        EXPECT_EQ (dialogs.requests().size(), menusBefore) << "no menu opens";
        // The live modifiers belong to no control, so they are cleared before the next pass.
        mouse::setLiveModifiers ({});
    }
}
} // namespace olv
