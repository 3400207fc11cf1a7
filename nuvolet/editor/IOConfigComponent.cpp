/*
 * Edits the two maps that tie host channels to engine channels, shown as a pair of clickable
 * grids. setIOConfig attaches the model, copies its maps for a later Cancel and sizes the dialog;
 * showDialog then puts it into a modal window. A mouse movement records the hovered cell, a press
 * hands that cell to exchange, and the Surround menus end in chooseConfiguration. These edits go
 * straight to the model, and paint reads the maps back from it. The row labels follow the chosen
 * configurations, not the maps. OK and Cancel leave through endWith, whose result decides what the
 * caller's done receives.
 */
#include "nuvolet/editor/IOConfigComponent.h"

#include "framework/MyArialFont.h"
#include "nuvolet/editor/NuvoletDialogWindow.h"
#include "nuvolet/engine/IOConfig.h"
#include "widgets/KitPalette.h"
#include "widgets/MyJuceLabel.h"
#include "widgets/MyJuceSimpleTextButton.h"

#include <algorithm>

namespace olv
{
namespace
{
struct SurroundConfiguration
{
    const char* name; // trailing blanks are part of the name
    const char* channels; // blank-separated; row 0's is never split
};

// The row index is the configuration number: the menu offers it as item index + 1 and
// standardMatrix switches on it. After row 0 the rows are sorted by channel count, from four to
// eight, because enabledEntriesFor enables a leading run of them. A row inserted out of order
// would shift the switch cases and could enable an order with too many channels.
const SurroundConfiguration theSurroundConfiguration[IOConfigComponent::kNumConfigurations] = {
    { "Standard", "1 2 3 4 5 6 ....." },
    { "4.0", "L R C S" },
    { "Quadra", "L R Ls Rs" },
    { "5.0 Music", "L R C Ls Rs" },
    { "5.0 Film ", "L C R Ls Rs" },
    { "5.0 AU   ", "L R Ls Rs C" },
    { "5.1 Film ", "L C R Ls Rs Lfe" },
    { "5.1 Music", "L R C Lfe Ls Rs" },
    { "7.1 Film ", "L R C Lfe Ls Rs Lc Rc" },
    { "7.1 Music", "L R C Lfe Ls Rs Sl Sr" },
    { "7.1 SDDS ", "L Lc C Rc R Ls Rs Lfe" },
    { "8.0 Film ", "L R C Ls Rs Lc Rc Cs" },
    { "8.0 Music", "L R C Ls Rs Cs Sl Sr" },
};

const juce::Colour background (0xFFBCBCC2);
const juce::Colour hoverBand (0xFFD3D3D3);
const juce::Colour gridInk (0xFF555555);

// The menu rows a side may choose: those with no more channels than it has.
int enabledEntriesFor (int channels)
{
    // Indexed by channels - 1. Four channels give 3, which is Standard, 4.0 and Quadra; five give
    // 6, up to 5.0 AU; six and seven give 8, up to 5.1 Music. The 16 used from eight channels on
    // exceeds the 13 rows, so the whole menu is enabled.
    static const int table[] = { 1, 1, 1, 3, 6, 8, 8 };
    return channels >= 1 && channels <= 7 ? table[channels - 1] : 16;
}

// Host channel p goes to entry p; the 5.0 and 5.1 orders are sent to the engine
// order L R Ls Rs C Lfe, every other configuration keeps the identity.
std::array<uint32_t, IOConfigComponent::kBackupSize> standardMatrix (int configuration)
{
    std::array<uint32_t, IOConfigComponent::kBackupSize> m {};
    for (uint32_t p = 0; p < (uint32_t) m.size(); ++p)
        m[p] = p;
    // Replaces the first six entries and leaves the identity behind them. Each list below only
    // reorders 0 to 5, so the matrix stays a permutation, which exchange counts on.
    auto head = [&m] (std::array<uint32_t, 6> first) { std::copy (first.begin(), first.end(), m.begin()); };
    switch (configuration)
    {
        case 3: // 5.0 Music
            head ({ 0, 1, 4, 2, 3, 5 });
            break;
        case 4: // 5.0 Film
        case 6: // 5.1 Film
            // The host order is L C R Ls Rs: C, host channel 1, goes to entry 4, R to 1, Ls to 2
            // and Rs to 3. The last value keeps channel 5 in place, which is Lfe in 5.1 Film, so
            // both configurations can share the list.
            head ({ 0, 4, 1, 2, 3, 5 });
            break;
        case 7: // 5.1 Music
            // The host order is L R C Lfe Ls Rs, so channels 2 and 3 go to entries 4 and 5, and
            // the surrounds move down to 2 and 3.
            head ({ 0, 1, 4, 5, 2, 3 });
            break;
        default:
            break;
    }
    return m;
}

std::unique_ptr<juce::Label> caption (const char* text)
{
    auto label = std::make_unique<juce::Label> ("new label", text);
    label->setFont (MyArialFont::sShared.getArialFont (11.0f, false));
    label->setJustificationType (juce::Justification::centredLeft);
    label->setEditable (false, false, false);
    label->setColour (juce::TextEditor::textColourId, juce::Colours::black);
    label->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
    return label;
}
} // namespace

IOConfigComponent::IOConfigComponent()
{
    setName ("IOConfigComponent");

    inputCaption = caption ("Input");
    addAndMakeVisible (*inputCaption);
    outputCaption = caption ("Output");
    addAndMakeVisible (*outputCaption);

    for (auto& grid : grids)
    {
        grid = std::make_unique<juce::Component> ("new component");
        addAndMakeVisible (*grid);
        // The dialog draws the grids and takes their hover and presses.
        grid->addMouseListener (this, true);
    }

    for (auto& label : surroundLabels)
    {
        label = std::make_unique<MyJuceLabel> ("new label", "Surround");
        addAndMakeVisible (*label);
        label->setTooltip ("standart surround configurations");
        label->setFont (MyArialFont::sShared.getArialFont (11.0f, true));
        label->setJustificationType (juce::Justification::centred);
        label->setEditable (false, false, false);
        label->setColour (juce::Label::backgroundColourId, juce::Colours::black);
        label->setColour (juce::Label::textColourId, KitPalette::normalColour);
        label->setColour (juce::TextEditor::textColourId, juce::Colours::black);
        label->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00999999));
        label->setColour (juce::TextEditor::highlightColourId, juce::Colour (0xFF00FFFF));
        // A press on the label arrives in changeListenerCallback, which opens the menu of that
        // side.
        label->addChangeListener (this);
    }

    auto button = [this] (const char* text, const char* tip)
    {
        auto b = std::make_unique<MyJuceSimpleTextButton> ("new button");
        addAndMakeVisible (*b);
        b->setParams (text, text, false, true);
        b->setTooltip (tip);
        b->textColourOn = juce::Colours::white;
        b->textColourOff = juce::Colours::black;
        b->addListener (this);
        return b;
    };
    cancelButton = button ("Cancel", "Cancel changes and exit");
    okButton = button ("OK", "Save changes and exit");
    resetButton = button ("Reset", "Reset to best choice");

    buildChannelsStrings();
    // The size is set last because it runs resized, which reaches the grids, labels and buttons
    // through their pointers, so they must exist by then. setIOConfig replaces this size with one
    // that fits the channel counts.
    setSize (600, 400);
}

IOConfigComponent::~IOConfigComponent()
{
    // The window shows this dialog through the viewport: both go before the children.
    window.reset();
    viewport.reset();
    dialogs.dismissAll();
}

// A null model only detaches: counts, backups and size stay as they were, the grids show no marks
// and clicks in them change nothing.
void IOConfigComponent::setIOConfig (IOConfig* io)
{
    model = io;
    if (model == nullptr)
        return;
    numChannels = { model->getNumInputs(), model->getNumOutputs() };
    for (size_t s = 0; s < 2; ++s)
        enabledEntries[s] = enabledEntriesFor (numChannels[s]);

    // The backups are taken here and nowhere else, so Cancel returns to the maps as they stood at
    // this call, whatever edits or resets followed.
    const IOMaps maps = model->getMaps();
    std::copy (maps.inputMap, maps.inputMap + kBackupSize, backups[inputSide].begin());
    std::copy (maps.outputMap, maps.outputMap + kBackupSize, backups[outputSide].begin());

    // Called directly because setSize runs resized only when the size changes. Going from 8 inputs
    // and 16 outputs to 16 and 8 gives 538 by 365 both times, yet the grids must be laid out anew.
    resized();
    const int most = std::max (numChannels[inputSide], numChannels[outputSide]);
    setSize (kCell * (numChannels[inputSide] + numChannels[outputSide]) + 154, kCell * most + 109);
}

void IOConfigComponent::showDialog (juce::Component* centreAround, std::function<void (bool)> done)
{
    window.reset();
    viewport.reset();

    viewport = std::make_unique<juce::Viewport> (juce::String());
    // With false the viewport does not own the dialog, so dropping the viewport later leaves this
    // object alive.
    viewport->setViewedComponent (this, false);
    viewport->setScrollBarThickness (12);
    viewport->getVerticalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colours::darkgrey);
    viewport->getHorizontalScrollBar().setColour (juce::ScrollBar::thumbColourId, juce::Colours::darkgrey);
    // Room for the scroll bars around the dialog; the window takes this size.
    viewport->setSize (getWidth() + 12, getHeight() + 32);

    window = std::make_unique<NuvoletDialogWindow> ("I/O Configuration", *viewport, true);
    // The window has no parent component: the limits come from its display.
    const auto area = window->getParentMonitorArea();
    // Keeps 100 pixels of the display free and leaves the rest to the scroll bars. With 64
    // channels on one side the dialog is 16 * 64 + 109 = 1133 high; on a display 1080 high, h
    // becomes 980 and the window limit 1012.
    const int w = std::min (getWidth(), area.getWidth() - 100);
    const int h = std::min (getHeight(), area.getHeight() - 100);
    window->setResizeLimits (100, 100, w + 12, h + 32);
    window->centreAroundComponent (centreAround, w + 12, h + 32);
    window->setVisible (true);
    // The result is the value given to endWith: 1 from OK, 0 from Cancel. An empty done is allowed
    // and simply not called.
    window->enterModal (
        [done = std::move (done)] (int result)
        {
            if (done)
                done (result != 0);
        });
}

void IOConfigComponent::buildChannelsStrings()
{
    for (size_t s = 0; s < 2; ++s)
    {
        auto& labels = channelLabels[s];
        // Numbers go in first, so that rows beyond a configuration's names still have a label:
        // with Quadra, rows 1 to 4 read L R Ls Rs and the next ones read 5, 6 and so on.
        for (int k = 0; k < kNumLabels; ++k)
            labels[(size_t) k] = juce::String (k + 1);
        // Configuration 0 keeps the plain numbers; splitting its text at the blanks would put the
        // dots on row 7.
        if (configurations[s] == 0)
            continue;
        const auto names =
            juce::StringArray::fromTokens (theSurroundConfiguration[configurations[s]].channels, " ", "");
        for (int t = 0; t < names.size() && t < kNumLabels; ++t)
            labels[(size_t) t] = names[t];
    }
}

void IOConfigComponent::resized()
{
    // The grids are square and stand side by side. With 8 inputs and 16 outputs, wi is 128 and wo
    // 256: the input grid spans x 48 to 176, the output grid 232 to 488, and the buttons sit at y
    // 345, below the taller grid.
    const int wi = kCell * numChannels[inputSide], hi = wi;
    const int wo = kCell * numChannels[outputSide], ho = wo;
    inputCaption->setBounds (wi / 2 + 28, 6, 53, 14);
    outputCaption->setBounds (wi + wo / 2 + 88, 6, 64, 14);
    grids[inputSide]->setBounds (48, 39, wi, hi);
    grids[outputSide]->setBounds (wi + 104, 39, wo, ho);
    surroundLabels[inputSide]->setBounds (wi / 2 + 18, hi + 55, 64, 16);
    surroundLabels[outputSide]->setBounds (wi + wo / 2 + 74, ho + 55, 64, 16);
    const int y = std::max (hi, ho) + 89;
    resetButton->setBounds (wi + wo - 24, y, 40, 14);
    cancelButton->setBounds (wi + wo + 29, y, 40, 14);
    okButton->setBounds (wi + wo + 83, y, 40, 14);
}

void IOConfigComponent::paint (juce::Graphics& g)
{
    g.fillAll (background);
    g.setColour (juce::Colours::white);
    for (const auto& grid : grids)
        g.fillRect (grid->getBounds());

    // A copy: the audio thread's publications never change what one paint shows.
    const IOMaps maps = model != nullptr ? model->getMaps() : IOMaps {};

    auto drawGrid = [&] (Side side)
    {
        const auto area = grids[side]->getBounds();
        const int gx = area.getX(), gy = area.getY(), n = numChannels[side];
        const uint32_t* map = side == inputSide ? maps.inputMap : maps.outputMap;

        // The bands run from the hovered cell to its row's label and to its column's number.
        if (hovered[side] && hoveredColumn >= 0 && hoveredRow >= 0)
        {
            const int c = hoveredColumn, r = hoveredRow;
            g.setColour (hoverBand);
            // Input labels stand left of their grid and output labels right of it, so the row band
            // runs left from the hovered cell on one side and right on the other.
            if (side == inputSide)
                g.fillRect (gx, gy + kCell * r + 4, kCell * c + 12, 8);
            else
                g.fillRect (gx + kCell * c + 4, gy + kCell * r + 4, kCell * (n - c) - 4, 8);
            g.fillRect (gx + kCell * c + 4, gy, 8, kCell * r + 12);
        }

        g.setFont (MyArialFont::sShared.getArialFont (10.0f, false));
        for (int i = 0; i < n; ++i)
        {
            g.setColour (gridInk);
            if (i > 0)
            {
                g.drawLine ((float) gx, (float) (gy + kCell * i), (float) (gx + area.getWidth()),
                            (float) (gy + kCell * i));
                g.drawLine ((float) (gx + kCell * i), (float) gy, (float) (gx + kCell * i),
                            (float) (gy + area.getHeight()));
            }
            const auto& label = channelLabels[side][(size_t) i];
            if (side == inputSide)
                g.drawText (label + " ->", gx - 34, gy + kCell * i, 30, kCell, juce::Justification::centredRight,
                            false);
            else
                g.drawText ("-> " + label, gx + area.getWidth() + 4, gy + kCell * i, 60, kCell,
                            juce::Justification::centredLeft, false);
            g.drawText (juce::String (i + 1), gx + kCell * i, gy - 20, kCell, 20, juce::Justification::centred, false);
            // A row's entry may name an engine channel beyond the shown columns; the row then gets
            // no mark instead of one painted outside the grid.
            if (model != nullptr && map[i] < (uint32_t) n)
            {
                g.setColour (juce::Colours::black);
                g.fillRect (gx + kCell * (int) map[i] + 2, gy + kCell * i + 2, 12, 12);
            }
        }
    };
    drawGrid (inputSide);
    drawGrid (outputSide);
}

void IOConfigComponent::mouseMove (const juce::MouseEvent& e)
{
    // Cleared first, so that a movement over the dialog's own surface drops the cell and a press
    // there exchanges nothing.
    hovered = { false, false };
    hoveredColumn = hoveredRow = -1;
    for (size_t s = 0; s < 2; ++s)
        if (e.eventComponent == grids[s].get())
        {
            hovered[s] = true;
            // The position is relative to the grid that got the event, so plain division gives the
            // cell: x 37 is column 2.
            hoveredColumn = e.x / kCell;
            hoveredRow = e.y / kCell;
        }
    repaint();
}

void IOConfigComponent::mouseDown (const juce::MouseEvent&)
{
    // The cell is the one the last movement hovered, not the press position.
    for (auto side : { inputSide, outputSide })
        if (hovered[side])
            exchange (side, hoveredColumn, hoveredRow);
    repaint();
}

// Gives the row the clicked column and hands its old entry to the row that held that column. From
// 0 1 2 3, a click at row 0, column 2 gives 2 1 0 3. A click on the row's own mark leaves the map
// as it is, and a cell outside the shown grid is ignored.
void IOConfigComponent::exchange (Side side, int column, int row)
{
    const int n = numChannels[side];
    if (model == nullptr || column < 0 || column >= n || row < 0 || row >= n)
        return;
    IOMaps maps = model->getMaps();
    uint32_t* map = side == inputSide ? maps.inputMap : maps.outputMap;
    const auto c = (uint32_t) column;
    // The row holding the column takes this row's entry. It is looked for over the
    // whole map, beyond the shown rows too, so that the map stays a permutation.
    for (int k = 0; k < IOMaps::kSize; ++k)
        if (map[k] == c)
            map[k] = map[row];
    map[row] = c;
    model->setMaps (maps.inputMap, maps.outputMap, IOMaps::kSize);
}

void IOConfigComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    // Only the press opens a menu; drag steps and the release do not.
    for (auto side : { inputSide, outputSide })
        if (source == surroundLabels[side].get() && surroundLabels[side]->stepCode == MyJuceLabel::beginGesture)
            showConfigurationMenu (side);
}

void IOConfigComponent::showConfigurationMenu (Side side)
{
    AsyncDialogs::MenuRequest request;
    for (int k = 0; k < kNumConfigurations; ++k)
    {
        const auto& row = theSurroundConfiguration[k];
        // Item numbers start at 1 because a menu closed without a choice answers 0; the callback
        // subtracts the 1 again. Rows needing more channels than the side has are listed but
        // disabled.
        request.menu.addItem (k + 1, juce::String (row.name) + " : " + row.channels, k < enabledEntries[side], false);
    }
    request.itemThatMustBeVisible = 1;
    request.standardItemHeight = 15;
    dialogs.showMenu (std::move (request),
                      [this, side] (int result)
                      {
                          if (result >= 1)
                              chooseConfiguration (side, result - 1);
                      });
}

void IOConfigComponent::chooseConfiguration (Side side, int configuration)
{
    if (configuration < 0 || configuration >= kNumConfigurations)
        return;
    // Stored before buildChannelsStrings, which reads it. Only this side's map is replaced, so
    // cell edits made on this side are lost while the other side keeps its own.
    configurations[side] = configuration;
    surroundLabels[side]->setText (theSurroundConfiguration[configuration].name, false);
    buildChannelsStrings();
    if (model != nullptr)
    {
        const auto matrix = standardMatrix (configuration);
        if (side == inputSide)
            model->setInputMap (matrix.data(), kBackupSize);
        else
            model->setOutputMap (matrix.data(), kBackupSize);
    }
    repaint();
}

void IOConfigComponent::reset()
{
    // Both sides return to configuration 0 before the labels are rebuilt from it. The backups are
    // untouched, so Cancel can still undo a reset.
    configurations = { 0, 0 };
    buildChannelsStrings();
    if (model != nullptr)
        model->resetIOMatrix();
    for (auto& label : surroundLabels)
        label->setText ("Surround", false);
    repaint();
}

void IOConfigComponent::buttonClicked (juce::Button* b)
{
    // Triggered on mouse down, each button also reports the press: it acts at the release.
    if (b->isDown())
        return;
    if (b == cancelButton.get())
    {
        // Edits have already reached the model, so Cancel has to write the old entries back, while
        // OK needs only to end the modal state.
        if (model != nullptr)
            model->setMaps (backups[inputSide].data(), backups[outputSide].data(), kBackupSize);
        endWith (0);
    }
    else if (b == okButton.get())
        endWith (1);
    else if (b == resetButton.get())
        reset();
}

void IOConfigComponent::endWith (int result)
{
    // Before the first showing there is no window, and so no modal state to end.
    if (window != nullptr)
        window->exitModalState (result);
}
} // namespace olv
