/*
 * Lays out and draws sixteen preset cells, a text line and a glide bar, and turns mouse input into
 * a cell and an action for the owner. Hover, press and drag share lightCell, which tracks one cell
 * in pressedCell; the press picks pendingAction from the modifier keys and the release publishes
 * it. A press on the text line reports at once instead. menuShown and textLinePressed silence the
 * rest of a press that opened the menu or stopped a glide. Hit testing and painting use the same
 * rectangles, computed in resized.
 */
#include "widgets/MyJucePresets.h"

#include "framework/MyArialFont.h"
#include "framework/MyEffect.h"

namespace olv
{
namespace
{
enum MenuItem
{
    copyItem = 1,
    pasteItem = 2
};

// What a click does to the text line and to the cell's own state until the
// owner's next setStates.
const char* actionWord (int action)
{
    switch (action)
    {
        case MyJucePresets::store:
            return "Save ";
        case MyJucePresets::reset:
            return "Reset ";
        default:
            return "Load ";
    }
}

int stateAfter (int action)
{
    // Recall and reset both leave 0. Thus a Shift-click on a cell sets it to 3 at once, before the
    // owner answers.
    return action == MyJucePresets::store ? 1 : action == MyJucePresets::recallAndMark ? 3 : 0;
}

// The two last presets are the random ones unless they hold a stored preset.
const juce::Colour randomPresetNumber { (juce::uint8) 250, (juce::uint8) 234, (juce::uint8) 156 };
} // namespace

MyJucePresets::MyJucePresets (const juce::String& name)
    : juce::Component (name)
{
    setWantsKeyboardFocus (false);
    setTooltip ("16 presets for storage and interpolation");
}

void MyJucePresets::setBounds (int x, int y, int width, int height)
{
    juce::Component::setBounds (x, y, width, height);
}

void MyJucePresets::resized()
{
    // The height is split into nine rows: eight of cells and one for the text line. At 100 by 180,
    // rowHeight is 20 and halfWidth 48, so cells are 46 by 18, the left column starts at x = 1 and
    // the right one at 53. The bar stands between them at x = 50, from y = 159 up to 2.
    const float W = (float) getWidth();
    const float H = (float) getHeight();
    rowHeight = H / 9.0f;
    halfWidth = 0.5f * W - 2.0f;

    // The floor of 0 keeps a very small component from producing rectangles of negative size.
    const float cellWidth = (float) juce::jmax (0, (int) halfWidth - 2);
    const float cellHeight = (float) juce::jmax (0, (int) rowHeight - 2);
    for (int i = 0; i < 8; ++i)
    {
        const float y = (float) ((int) ((float) i * rowHeight) + 1);
        // Cells 0 to 7 fill the left column from the top and 8 to 15 the right one, so i and i + 8
        // share a row.
        cells[(size_t) i] = { 1.0f, y, cellWidth, cellHeight };
        cells[(size_t) i + 8] = { (float) ((int) (halfWidth + 4.0f) + 1), y, cellWidth, cellHeight };
    }
    textLine = { 0.0f, (float) (int) (8.0f * rowHeight + 1.0f), W, (float) (int) rowHeight };

    barX = halfWidth + 2.0f;
    barBottom = 8.0f * rowHeight - 1.0f;
    barLength = 8.0f * rowHeight - 3.0f;
}

void MyJucePresets::setColours (juce::Colour n0, juce::Colour n1, juce::Colour n2, juce::Colour n3)
{
    c0 = n0;
    c1 = n1;
    c2 = n2;
    c3 = n3;
    repaint();
}

void MyJucePresets::setStates (const int* newStates)
{
    bool changed = false;
    // Reads numCells ints, so the array must hold at least that many. Comparing first avoids a
    // repaint when the owner sends the same states again.
    for (size_t i = 0; i < numCells; ++i)
        if (states[i] != newStates[i])
        {
            states[i] = newStates[i];
            changed = true;
        }
    if (changed)
        repaint();
}

void MyJucePresets::SetValue (float newValue)
{
    if (newValue == value)
        return;
    value = newValue;
    repaint();
}

void MyJucePresets::setText (float presetValue, bool show)
{
    // The range test is written as a negation so that NaN, which fails both comparisons, is
    // rejected as well.
    if (! show || ! (presetValue >= 0.0f && presetValue <= 1.0f))
        return;
    // Sixteen presets span fifteen steps: 0 gives "Load 1", 0.5 gives 8.5 and so "Load 8", and 1
    // gives "Load 16".
    const auto newText = "Load " + juce::String ((int) (presetValue * 15.0f + 1.0f));
    if (newText == text)
        return;
    text = newText;
    repaint();
}

void MyJucePresets::SetControlHighliteInfo (bool on, short colour)
{
    highlight.set (on, colour);
    repaint();
}

bool MyJucePresets::GetControlHighliteInfo (short* on, short* colour) const
{
    return highlight.get (on, colour);
}

int MyJucePresets::cellAt (juce::Point<int> p) const
{
    const float x = (float) p.x, y = (float) p.y;
    for (int i = 0; i < numCells; ++i)
    {
        const auto& r = cells[(size_t) i];
        // The right and bottom edges are excluded: a cell at y = 1 with height 18 takes y from 1
        // to 18, and 19 is already in the gap.
        if (x >= r.getX() && y >= r.getY() && x < r.getRight() && y < r.getBottom())
            return i;
    }
    return -1;
}

void MyJucePresets::lightCell (int cell)
{
    // The old cell goes dark before the new one is lit, so at most one is lit, also when both are
    // the same.
    if (pressedCell >= 0)
        lit[(size_t) pressedCell] = false;
    pressedCell = cell;
    if (cell >= 0)
        lit[(size_t) cell] = true;
    repaint();
}

void MyJucePresets::mouseMove (const juce::MouseEvent& e)
{
    if (menuShown || ! isEnabled())
        return;
    const int cell = cellAt (e.getPosition());
    // In a gap the last cell stays lit, which avoids flicker while the pointer crosses from one
    // cell to the next.
    if (cell >= 0 && cell != pressedCell)
        lightCell (cell);
}

void MyJucePresets::mouseExit (const juce::MouseEvent&)
{
    if (menuShown)
        return;
    lightCell (-1);
}

void MyJucePresets::mouseDown (const juce::MouseEvent& e)
{
    // Clears whatever hover or an earlier press left behind, before the enabled test, so a
    // disabled strip also goes dark and has no tracked cell to report at the release.
    lightCell (-1);
    pendingAction = recall;
    menuShown = false;
    textLinePressed = false;
    if (! isEnabled())
        return;

    if (e.mods.isRightButtonDown())
    {
        if (effect != nullptr)
        {
            const int cell = cellAt (e.getPosition());
            // A right-click outside the cells works on the first preset.
            showClipboardMenu (cell >= 0 ? cell : 0);
        }
        return;
    }

    if (textLine.contains (e.getPosition().toFloat()))
    {
        // lastCell keeps its old value here, so the owner must look at lastAction before using it.
        lastAction = stopGlide;
        textLinePressed = true;
        sendChangeMessage();
        return;
    }

    // Command wins over Option, and Option over Shift.
    if (e.mods.isCommandDown())
        pendingAction = store;
    else if (e.mods.isAltDown())
        pendingAction = reset;
    else if (e.mods.isShiftDown())
        pendingAction = recallAndMark;

    const int cell = cellAt (e.getPosition());
    if (cell >= 0)
        lightCell (cell);
}

void MyJucePresets::mouseDrag (const juce::MouseEvent& e)
{
    if (menuShown || textLinePressed || ! isEnabled())
        return;
    if (! getLocalBounds().contains (e.getPosition()))
    {
        // Dragging back onto a cell lights it again and keeps the action chosen at the press.
        lightCell (-1); // cancelled: the release reports nothing
        return;
    }
    const int cell = cellAt (e.getPosition());
    if (cell >= 0 && cell != pressedCell)
        lightCell (cell);
}

void MyJucePresets::mouseUp (const juce::MouseEvent&)
{
    if (menuShown || textLinePressed || pressedCell < 0)
        return;

    // The result fields are filled before the message is sent. sendChangeMessage delivers through
    // the message loop, so the owner reads them after this method has returned, and releases that
    // follow quickly may be merged into one message with the latest values.
    const int cell = pressedCell;
    lit[(size_t) cell] = false;
    text = actionWord (pendingAction) + juce::String (cell + 1);
    states[(size_t) cell] = stateAfter (pendingAction);
    lastCell = cell;
    lastAction = pendingAction;
    sendChangeMessage();

    pressedCell = -1;
    pendingAction = recall;
    repaint();
}

void MyJucePresets::showClipboardMenu (int cell)
{
    // Uses effect without a test; the caller has to make sure it is set. The item ids start at 1
    // because a menu result of 0 means dismissed.
    AsyncDialogs::MenuRequest request;
    request.menu.addItem (copyItem, "Copy preset " + juce::String (cell + 1));

    // The text checked here is the one pasted: the clipboard may change while
    // the menu is open.
    const auto clipboard = juce::SystemClipboard::getTextFromClipboard();
    if (effect->isPresetStringValid (clipboard))
    {
        request.menu.addSeparator();
        request.menu.addItem (pasteItem, "Paste " + effect->getPresetStringTitle (clipboard));
    }
    request.itemThatMustBeVisible = copyItem;
    request.standardItemHeight = 15;

    // cell and clipboard are captured by value because this method returns before the user
    // chooses. effect is read again when the result arrives, as the owner may have cleared it
    // meanwhile.
    dialogs.showMenu (std::move (request),
                      [this, cell, clipboard] (int result)
                      {
                          if (effect == nullptr)
                              return;
                          if (result == copyItem)
                              juce::SystemClipboard::copyTextToClipboard (effect->getPresetString (cell));
                          else if (result == pasteItem)
                              effect->setPresetString (cell, clipboard);
                      });
    // Set as the menu opens: the menu is asynchronous, and the hover, drag and
    // release that come while it is open must be ignored too.
    menuShown = true;
}

void MyJucePresets::paint (juce::Graphics& g)
{
    g.setFont (MyArialFont::sShared.getArialFont (11.0f, false, false));

    for (int i = 0; i < numCells; ++i)
    {
        const auto& r = cells[(size_t) i];
        const int state = states[(size_t) i];
        const bool isLit = lit[(size_t) i];
        // States 0, 2 and 3 look alike. In them the numbers 15 and 16 get the special colour,
        // since i is then 14 or 15.
        if (state == 0 || state == 2 || state == 3)
        {
            g.setColour (isLit ? c2 : c0);
            g.fillRoundedRectangle (r, 2.0f);
            g.setColour (i >= numCells - 2 ? randomPresetNumber : juce::Colours::black);
        }
        else if (state == 1)
        {
            g.setColour (isLit ? c2 : c1);
            g.fillRoundedRectangle (r, 2.0f);
            // White reads on the stored cell's dark grey, not on the lit cell's light grey.
            g.setColour (isLit ? juce::Colours::black : juce::Colours::white);
        }
        // Any other state: no fill, the number in the colour last set.
        g.drawFittedText (juce::String (i + 1).paddedLeft (' ', 2), (int) r.getX(), (int) (r.getY() + 2.0f),
                          (int) r.getWidth(), (int) (r.getHeight() - 2.0f), juce::Justification::centred, 1);
    }

    g.setColour (c1);
    g.fillRoundedRectangle (textLine, 2.0f);
    g.setColour (juce::Colours::white);
    g.drawFittedText (text, (int) (textLine.getX() + 4.0f), (int) textLine.getY(), (int) (textLine.getWidth() - 8.0f),
                      (int) textLine.getHeight(), juce::Justification::centred, 1);

    // The bar fills with red from the bottom while a glide runs; all grey otherwise.
    const float top = barBottom - barLength;
    // A value of 1 would fill the bar, but it stands for no glide, so it is mapped to the bottom
    // and the grey line covers everything. With barBottom 159 and barLength 157, a value of 0.25
    // gives y1 = 119.75: red below it, grey above.
    const float y1 = value == 1.0f ? barBottom : barBottom - barLength * value;
    g.setColour (juce::Colours::red);
    g.drawLine (barX, barBottom, barX, y1, 2.0f);
    g.setColour (c0);
    g.drawLine (barX, y1, barX, top, 2.0f);

    highlight.paintOutline (g, getWidth(), getHeight());
}
} // namespace olv
