/*
 * Holds the item texts with parallel lists of active flags and pictures, and turns a press into an
 * asynchronous menu. The press builds a menu request from these lists and the colours; the result
 * arrives later in choose, which stores the index and sends the change message. A value set from
 * code stores the index and refreshes the label without a message. The three lists are matched by
 * position alone, so an edit to one does not move the others.
 */
#include "widgets/MyJucePopup.h"

#include "widgets/KitPalette.h"

#include <cmath>
#include <limits>

namespace olv
{
namespace
{
// (int) of a float out of the int range, or NaN, is undefined: saturate instead.
int toIndex (double x)
{
    // NaN fails both range comparisons below and would reach the cast, so it needs its own test.
    if (std::isnan (x))
        return 0;
    if (x >= (double) std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (x <= (double) std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return (int) x;
}

constexpr int menuItemHeight = 16;
} // namespace

MyJucePopup::MyJucePopup (const juce::String& componentName, const juce::String& initialText)
    : juce::Label (componentName, initialText)
    , menuText (KitPalette::normalColour)
{
    setWantsKeyboardFocus (false);
    // Set through the setters so that the members used for the menu and the label's own colour ids
    // start out equal.
    setBackgroundColor (menuBackground);
    setTextColor (menuText);
}

MyJucePopup::~MyJucePopup() = default;

// The pictures are left alone, so those added earlier stay with their positions under the new
// texts.
void MyJucePopup::init (juce::StringArray* texts)
{
    if (texts != nullptr && texts->size() > 0)
        items = *texts;
    clearActive();
}

void MyJucePopup::addItemText (const char* text)
{
    items.add (juce::String::fromUTF8 (text));
    clearActive();
}

void MyJucePopup::addItem (const char* text, juce::Image* image)
{
    items.add (juce::String::fromUTF8 (text));
    // The array takes ownership here. Pass null for an item without a picture: it holds the place,
    // so the pictures of later items keep their positions.
    images.add (image);
    clearActive();
}

void MyJucePopup::setItemText (int position, const char* text)
{
    items.insert (position, juce::String::fromUTF8 (text));
}

void MyJucePopup::clear()
{
    index = 0;
    items.clear();
    images.clear();
}

void MyJucePopup::clearActive()
{
    active.clearQuick();
    // Rebuilt to the current item count, so flags set earlier are lost; call setActive after the
    // items are complete.
    active.insertMultiple (0, true, items.size());
}

void MyJucePopup::setActive (int position, bool on)
{
    if (position >= 0 && position < active.size())
        active.set (position, on);
}

void MyJucePopup::setActive (juce::Array<bool> flags)
{
    for (int i = 0; i < active.size(); ++i)
        active.set (i, i < flags.size() && flags[i]);
}

juce::String MyJucePopup::getCurrentText() const
{
    return isItem (index) ? items[index] : juce::String();
}

float MyJucePopup::getValue (bool raw) const
{
    if (raw)
        return (float) index;
    // The test also avoids dividing by zero for a single item. With five items, index 2 gives 2 /
    // 4 = 0.5.
    return items.size() < 2 ? 0.0f : (float) index / (float) (items.size() - 1);
}

void MyJucePopup::setValue (float value, bool raw)
{
    // Adding 0.5 before the cut rounds to the nearest item: with five items, 0.6 gives 4 * 0.6 +
    // 0.5 = 2.9, so index 2. A raw value is cut without rounding.
    index = raw ? toIndex (value) : toIndex ((double) (items.size() - 1) * (double) value + 0.5);
    showIndex();
}

void MyJucePopup::setValue (const char* text)
{
    const int found = items.indexOf (juce::String::fromUTF8 (text), false);
    if (found < 0)
        return;
    index = found;
    showIndex();
}

void MyJucePopup::showIndex()
{
    juce::Label::setText (getCurrentText(), juce::dontSendNotification);
}

void MyJucePopup::setBackgroundColor (juce::Colour colour)
{
    menuBackground = colour;
    setColour (juce::Label::backgroundColourId, colour);
}

void MyJucePopup::setTextColor (juce::Colour colour)
{
    menuText = colour;
    setColour (juce::Label::textColourId, colour);
}

void MyJucePopup::SetControlHighliteInfo (bool on, short colour)
{
    highlight.set (on, colour);
    repaint();
}

bool MyJucePopup::GetControlHighliteInfo (short* on, short* colour) const
{
    return highlight.get (on, colour);
}

const juce::Image* MyJucePopup::imageOf (int i) const
{
    return i >= 0 && i < images.size() ? images[i] : nullptr;
}

void MyJucePopup::mouseDown (const juce::MouseEvent&)
{
    if (! isEnabled())
        return;

    AsyncDialogs::MenuRequest request;
    for (int i = 0; i < items.size(); ++i)
    {
        // A separator still uses up its index, so the ids of the items after it keep matching
        // their positions.
        if (items[i].isEmpty())
        {
            request.menu.addSeparator();
            continue;
        }
        const bool enabled = i < active.size() && active[i];
        const auto* image = imageOf (i);
        // Ids are index + 1 because a result of 0 means the menu was dismissed: item 0 gets id 1,
        // and choose subtracts the 1 again.
        request.menu.addItem (i + 1, items[i], enabled, i == index, image != nullptr ? *image : juce::Image());
    }
    request.target = this;
    request.itemThatMustBeVisible = isItem (index) ? index + 1 : 0;
    request.standardItemHeight = menuItemHeight;
    request.look.background = menuBackground;
    request.look.text = menuText;
    request.look.highlightedBackground = juce::Colours::darkred;
    dialogs.showMenu (std::move (request), [this] (int result) { choose (result); });
}

void MyJucePopup::choose (int result)
{
    if (result == 0)
        return; // dismissed: nothing changes
    // The index changes even when showSelection is off; just the label text then stays as it was.
    index = result - 1;
    if (showSelection)
        showIndex();
    // Also when the same item is chosen again.
    sendChangeMessage();
}

void MyJucePopup::paint (juce::Graphics& g)
{
    const auto* image = imageOf (index);
    if (isItem (index) && image != nullptr)
    {
        g.fillAll (juce::Colours::black);
        g.setFont (getFont());
        g.setColour (menuText);
        juce::DrawableImage icon (*image);
        getLookAndFeel().drawPopupMenuItem (g, { 0, -1, getWidth(), getHeight() + 1 }, false, true, false, false, false,
                                            items[index], {}, &icon, &menuText);
    }
    else
    {
        juce::Label::paint (g);
    }
    // Drawn last so that the outline lies over either form of the content.
    highlight.paintOutline (g, getWidth(), getHeight());
}
} // namespace olv
