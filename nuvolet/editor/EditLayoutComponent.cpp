/*
 * Runs the dialog in which speaker layouts are edited, on a bank of its own. `shown` is a working
 * copy of the selected slot: the canvas, text fields and weight slider edit it, and storeShown
 * writes it back, while the pads, file actions and channel count change the bank first and then
 * read `shown` afresh. The selected speaker is kept both here and in the canvas, and has to stay
 * below the layout's used count. Load the bank with setSpeakerManager, choose the slot with
 * setSelectedLayout, then call showDialog, which reports OK or Cancel through its callback.
 */
#include "nuvolet/editor/EditLayoutComponent.h"

#include "framework/MyArialFont.h"
#include "framework/NumericHelpers.h"
#include "framework/TextHelpers.h"
#include "nuvolet/editor/EditLayoutControl.h"
#include "nuvolet/editor/LayoutListComponent.h"
#include "nuvolet/editor/NuvoletDialogWindow.h"
#include "widgets/MyJuceLabel.h"
#include "widgets/MyJuceSimpleTextButton.h"
#include "widgets/MyJuceSlider.h"
#include "widgets/MySliderValueBox.h"
#include "widgets/MyXYControler.h"

#include <cmath>

namespace olv
{
namespace
{
const juce::Colour fieldText (0xFFFFD69C);

// The bank's questions, shown through the dialog's scope, so that they go with it.
class ScopeQuestions : public LayoutQuestions
{
public:
    // Keeps a reference, so the scope must outlive this object or the bank must let go of it
    // first, as the dialog's destructor arranges.
    explicit ScopeQuestions (AsyncDialogs::Scope& s)
        : scope (s)
    {
    }
    void ask (const Question& q, std::function<void (bool)> answer) override
    {
        scope.askOkCancel (q.title, q.message, std::move (answer), q.confirmText, q.declineText);
    }
    void tell (const juce::String& title, const juce::String& message) override { scope.showAlert (title, message); }

private:
    AsyncDialogs::Scope& scope;
};

// Adds the extension just when the name has none: "mix" becomes "mix.lay", while "mix.old" stays
// as typed.
juce::File withExtension (const juce::File& file, const char* extension)
{
    return file.getFileExtension().isEmpty() ? juce::File (file.getFullPathName() + extension) : file;
}
} // namespace

//==============================================================================
// Construction

EditLayoutComponent::EditLayoutComponent (MyEditor*)
{
    setName ("EditLayoutComponent");
    setWantsKeyboardFocus (false);
    bank.setLayoutQuestions (std::make_shared<ScopeQuestions> (dialogs));
    // Made before setSize, because setSize runs resized, which places the corner and the other
    // children.
    corner = std::make_unique<juce::ResizableCornerComponent> (this, &constrainer);
    buildChildren();
    setSize (600, 410);

    list->owner = this;
    // The canvas gets the address of `shown`, not a copy. It can change the speakers in place and
    // then report "Speakers update".
    canvas->setLayout (&shown);
    setItemClicked (1);
    selectRow (1);

    // Added after the other children, so that it lies on top of them and gets the mouse.
    addAndMakeVisible (*corner);
    // The starting size, 600 by 410, is also the smallest one.
    constrainer.setMinimumSize (getWidth(), getHeight());
    constrainer.setRatioComponent (canvas.get(), this);
}

EditLayoutComponent::~EditLayoutComponent()
{
    // Open dialogs hold callbacks that capture this component, so they are dismissed before
    // anything they use is destroyed.
    dialogs.dismissAll();
    // The bank's questions refer to `dialogs`, so the bank must drop them while that member still
    // exists.
    bank.setLayoutQuestions (nullptr);
    for (auto* c : getChildren())
        c->setLookAndFeel (nullptr);
    // In creation order, then the window.
    layoutGroup.reset();
    canvas.reset();
    importButton.reset();
    exportButton.reset();
    cancelButton.reset();
    okButton.reset();
    resetButton.reset();
    defaultButton.reset();
    channelBox.reset();
    channelsCaption.reset();
    layoutName.reset();
    list.reset();
    spreadSlider.reset();
    spreadCaption.reset();
    gridButton.reset();
    speakerGroup.reset();
    speakerName.reset();
    firstCaption.reset();
    firstField.reset();
    secondCaption.reset();
    secondField.reset();
    speakerNumber.reset();
    weightCaption.reset();
    weightSlider.reset();
    sizePad.reset();
    rotatePad.reset();
    translatePad.reset();
    saveAllButton.reset();
    loadAllButton.reset();
    saveDefaultButton.reset();
    window.reset();
}

// The caller owns the returned button: adding a child component does not pass ownership in JUCE,
// so each result goes into a unique_ptr. The same holds for the other make functions below.
MyJuceSimpleTextButton* EditLayoutComponent::makeButton (const juce::String& caption, const juce::String& tooltip,
                                                         bool toggles)
{
    auto* b = new MyJuceSimpleTextButton ("new button");
    b->setParams (caption, caption, toggles, true);
    b->setTooltip (tooltip);
    b->textColourOn = juce::Colours::white;
    b->textColourOff = juce::Colours::black;
    b->addListener (this);
    addAndMakeVisible (b);
    return b;
}

juce::Label* EditLayoutComponent::makeCaption (const juce::String& text, bool plain)
{
    auto* l = new juce::Label ("new label", text);
    l->setFont (MyArialFont::sShared.getArialFont (11.0f, ! plain, false));
    l->setJustificationType (juce::Justification::centredLeft);
    l->setEditable (false, false, false);
    l->setColour (juce::TextEditor::textColourId, juce::Colours::black);
    l->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00000000));
    addAndMakeVisible (l);
    return l;
}

MyJuceLabel* EditLayoutComponent::makeField (const juce::String& text, bool numeric)
{
    auto* l = new MyJuceLabel ("new label", text);
    l->numericOnly = numeric;
    l->setFont (MyArialFont::sShared.getArialFont (11.0f, true, false));
    l->setJustificationType (juce::Justification::centredBottom);
    // One click starts editing, and losing the focus keeps the typed text instead of discarding
    // it.
    l->setEditable (true, true, false);
    l->setColour (juce::Label::backgroundColourId, juce::Colours::black);
    l->setColour (juce::Label::textColourId, fieldText);
    l->setColour (juce::TextEditor::textColourId, juce::Colours::white);
    l->setColour (juce::TextEditor::backgroundColourId, juce::Colour (0x00999999));
    l->setColour (juce::TextEditor::highlightColourId, juce::Colour (0xFFC8C8C8));
    l->addListener (this);
    addAndMakeVisible (l);
    return l;
}

MyJuceSlider* EditLayoutComponent::makeSlider (const juce::String& tooltip)
{
    auto* s = new MyJuceSlider ("new slider");
    s->setTooltip (tooltip);
    // An interval of 0 makes the slider continuous. The spread and weight code relies on the range
    // 0 to 1.
    s->setRange (0.0, 1.0, 0.0);
    s->setSliderStyle (juce::Slider::LinearHorizontal);
    s->setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    s->setColour (juce::Slider::thumbColourId, juce::Colour (0xFFDCFDFD));
    s->addListener (this);
    addAndMakeVisible (s);
    return s;
}

// Creates the children without placing them; resized does that and uses them unchecked, so this
// must run before the first setSize.
void EditLayoutComponent::buildChildren()
{
    auto group = [this] (const juce::String& text)
    {
        auto g = std::make_unique<juce::GroupComponent> ("new group", text);
        g->setTextLabelPosition (juce::Justification::centredLeft);
        addAndMakeVisible (*g);
        return g;
    };
    // The names given to the pads are the first words that actionListenerCallback looks for, so
    // the two must change together.
    auto pad = [this] (const char* name, const char* label)
    {
        auto p = std::make_unique<MyXYControler> (name);
        p->label = label;
        p->addActionListener (this);
        addAndMakeVisible (*p);
        return p;
    };

    layoutGroup = group ("Layout");
    canvas = std::make_unique<EditLayoutControl>();
    canvas->setName ("theEditLayoutControl");
    canvas->addActionListener (this);
    addAndMakeVisible (*canvas);
    importButton.reset (makeButton ("Load", "Load XML File in selected Slot", false));
    exportButton.reset (makeButton ("Save", "Save selected Slot in XML File", false));
    cancelButton.reset (makeButton ("Cancel", "Cancel changes and exit", false));
    okButton.reset (makeButton ("OK", "Save changes and exit", false));
    resetButton.reset (makeButton ("Reset All", "Reset all layouts to default", false));
    defaultButton.reset (makeButton ("Default", "load default layout for number of channels", false));

    channelBox = std::make_unique<MySliderValueBox> ("new slider");
    channelBox->setRange (1.0, 32.0, 1.0);
    channelBox->setSliderStyle (juce::Slider::IncDecButtons);
    channelBox->setTextBoxStyle (juce::Slider::TextBoxLeft, false, 80, 20);
    channelBox->setColour (juce::Slider::textBoxTextColourId, fieldText);
    channelBox->setColour (juce::Slider::textBoxBackgroundColourId, juce::Colours::black);
    channelBox->addListener (this);
    addAndMakeVisible (*channelBox);
    channelsCaption.reset (makeCaption ("Channels", true));
    layoutName.reset (makeField ("Layout name", false));

    list = std::make_unique<LayoutListComponent>();
    list->setName ("LayoutList");
    list->listBox.setColour (juce::ListBox::backgroundColourId, juce::Colours::black);
    list->addActionListener (this);
    addAndMakeVisible (*list);

    spreadSlider.reset (makeSlider ("area of influence of  speaker"));
    spreadCaption.reset (makeCaption ("spread", true));
    gridButton.reset (makeButton ("Grid", "Display rectangular/polar grid", true));
    speakerGroup = group ("Speaker");
    speakerName.reset (makeField ("speaker name", false));
    firstCaption.reset (makeCaption ("X", false));
    firstField.reset (makeField ("0.52", true));
    firstField->setTooltip ("x coordinate / angle");
    firstField->setJustificationType (juce::Justification::centredLeft);
    secondCaption.reset (makeCaption ("Y", false));
    secondField.reset (makeField ("0.52", true));
    secondField->setTooltip ("y coordinate / radius");
    secondField->setJustificationType (juce::Justification::centredLeft);
    speakerNumber.reset (makeField ("1", true));
    speakerNumber->setTooltip ("speaker number");
    // The field is shown like the others but is not typed into: a gesture on it opens the speaker
    // menu through changeListenerCallback, so the label listener set by makeField is taken off
    // again.
    speakerNumber->setEditable (false, false, false);
    speakerNumber->removeListener (this);
    speakerNumber->addChangeListener (this);
    weightCaption.reset (makeCaption ("Weight", false));
    weightSlider.reset (makeSlider ("speaker weight"));

    sizePad = pad ("SizeControl", "S");
    rotatePad = pad ("RotateControl", "R");
    translatePad = pad ("TranslateControl", "T");
    saveAllButton.reset (makeButton ("Save All", "Save bank of layouts", false));
    loadAllButton.reset (makeButton ("Load All", "Load bank of layouts", false));
    saveDefaultButton.reset (makeButton ("Save as Default", "Save current bank of layout as default", false));
}

// Finds a button by its exact caption, so "Save" does not match "Save All". An unknown caption
// asserts in debug builds and otherwise yields the OK button.
MyJuceSimpleTextButton& EditLayoutComponent::getButton (const juce::String& caption) const
{
    for (auto* b :
         { importButton.get(), exportButton.get(), cancelButton.get(), okButton.get(), resetButton.get(),
           defaultButton.get(), gridButton.get(), saveAllButton.get(), loadAllButton.get(), saveDefaultButton.get() })
        if (b->getButtonText() == caption)
            return *b;
    jassertfalse;
    return *okButton;
}

// A label other than 'S' or 'R' gives the translate pad.
MyXYControler& EditLayoutComponent::getPad (char label) const
{
    return label == 'S' ? *sizePad : (label == 'R' ? *rotatePad : *translatePad);
}

void EditLayoutComponent::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colours::gainsboro);
}

// The right-hand column keeps its width and follows the right edge, its lower buttons follow the
// bottom, and the canvas takes what is left. At 600 by 410 the canvas is 360 by 394 and ends at x
// 472, 7 pixels before the group at 479.
void EditLayoutComponent::resized()
{
    const int w = getWidth(), h = getHeight();
    layoutGroup->setBounds (w - 121, 0, 120, 161);
    canvas->setBounds (112, 8, w - 240, h - 16);
    importButton->setBounds (w - 111, 120, 100, 14);
    exportButton->setBounds (w - 111, 141, 100, 14);
    cancelButton->setBounds (w - 111, h - 42, 100, 14);
    okButton->setBounds (w - 111, h - 22, 100, 14);
    resetButton->setBounds (w - 112, h - 122, 100, 14);
    defaultButton->setBounds (w - 111, 99, 100, 14);
    channelBox->setBounds (w - 60, 41, 51, 12);
    channelsCaption->setBounds (w - 115, 39, 63, 16);
    layoutName->setBounds (w - 111, 18, 100, 14);
    list->setBounds (8, 8, 96, h - 16);
    spreadSlider->setBounds (w - 76, h - 161, 68, 12);
    spreadCaption->setBounds (w - 119, h - 163, 46, 14);
    gridButton->setBounds (w - 111, h - 145, 100, 14);
    speakerGroup->setBounds (w - 121, 164, 120, 85);
    speakerName->setBounds (w - 92, 182, 83, 14);
    firstCaption->setBounds (w - 118, 206, 18, 16);
    firstField->setBounds (w - 103, 206, 40, 14);
    secondCaption->setBounds (w - 64, 206, 18, 16);
    secondField->setBounds (w - 49, 206, 40, 14);
    speakerNumber->setBounds (w - 113, 182, 18, 14);
    weightCaption->setBounds (w - 120, 229, 42, 16);
    weightSlider->setBounds (w - 80, 231, 70, 12);
    sizePad->setBounds (w - 113, 61, 30, 30);
    rotatePad->setBounds (w - 76, 61, 30, 30);
    translatePad->setBounds (w - 39, 61, 30, 30);
    saveAllButton->setBounds (w - 112, h - 82, 100, 14);
    loadAllButton->setBounds (w - 112, h - 102, 100, 14);
    saveDefaultButton->setBounds (w - 112, h - 62, 100, 14);
    corner->setBounds (w - 12, h - 12, 12, 12);
}

//==============================================================================
// The bank and the shown slot

void EditLayoutComponent::setSpeakerManager (SpeakersManager* source)
{
    // Replaces the bank but leaves the shown slot alone; the display follows with the next
    // setSelectedLayout or setItemClicked.
    bank.copy (source);
}

void EditLayoutComponent::setSelectedLayout (float value)
{
    const int slot = FloatToIndexPopup (value, SpeakersManager::kNumSlots);
    // The slot chosen here also becomes the active one, whose channel count the channel box
    // refuses to change. A later click in the list moves selectedLayout alone.
    selectedLayout = activeLayout = slot;
    selectRow (slot);
    setItemClicked (slot);
}

void EditLayoutComponent::selectRow (int row)
{
    // The list keeps its own row number beside the list box's selection, so both are set.
    list->selectedRow = row;
    list->listBox.selectRow (row);
}

void EditLayoutComponent::setItemClicked (int slot)
{
    selectedLayout = slot;
    // The slot is read before the speaker fields are filled, as those come from `shown`. Speaker
    // indices start at 0 and are displayed from 1, hence index 0 and the text "1".
    setSpeakerSet();
    selectedSpeaker = 0;
    speakerNumber->setText ("1", false);
    setCoordinatesDisplay();
    canvas->selectedSpeaker = 0;
    canvas->update();
}

void EditLayoutComponent::setSpeakerSet()
{
    bank.getSpeakersSet (selectedLayout, &shown);
    // Sent without notification: sliderValueChanged would take it for a user's change and alter
    // the channel count or show the alert.
    channelBox->setValue (bank.getNumSpeakersInSet (selectedLayout), juce::dontSendNotification);
    layoutName->setText (bank.getSpeakersSetName (selectedLayout), false);
    keepSelectionsInLayout();
    canvas->update();
}

// A speaker beyond the count would take edits that the layout never uses.
void EditLayoutComponent::keepSelectionsInLayout()
{
    // Going from 8 channels to 4 with index 5 selected returns to index 0, displayed as 1. With no
    // channels the index is 0 as well, and speakerShown then blocks the edits.
    const int channels = shown.usedCount();
    if (canvas->selectedSpeaker >= channels)
        canvas->selectedSpeaker = 0;
    if (selectedSpeaker >= channels)
    {
        selectedSpeaker = 0;
        speakerNumber->setText ("1", false);
        setCoordinatesDisplay();
    }
}

// Guards the edits of a single speaker; it is false even for index 0 when the layout uses no
// speakers.
bool EditLayoutComponent::speakerShown() const
{
    return selectedSpeaker >= 0 && selectedSpeaker < shown.usedCount();
}

// Writes the name together with the speakers, taking it from the text field. That field must
// therefore show the selected slot's name before any edit is stored, which setSpeakerSet sees to.
void EditLayoutComponent::storeShown()
{
    bank.putSpeakersSet (selectedLayout, shown);
    bank.setSpeakersSetName (selectedLayout, layoutName->getText());
}

juce::String EditLayoutComponent::getRowString (int slot)
{
    return bank.getSpeakersSetName (slot);
}

void EditLayoutComponent::setCoordinatesDisplay()
{
    if (! speakerShown())
        return;
    const auto& s = shown.speakers[selectedSpeaker];
    speakerName->setText (juce::String::fromUTF8 (s.name), false);
    // Stored coordinates run from 0 to 1 and displayed ones from -1 to 1, so 0.75 is shown as
    // 0.50.
    const float cx = 2.0f * s.x - 1.0f, cy = 2.0f * s.y - 1.0f;
    if (canvas->getCurrentGrid() == 2)
    {
        // Turns the angle from the x axis into a bearing from the positive y axis. A point at (1,
        // 0) has angle 0 and shows 450 % 360 = 90; a point at (0, 1) has angle 90 and shows 0.
        // Using 450 instead of 90 keeps the value positive for angles up to 180.
        const int a = (int) juce::radiansToDegrees (std::atan2 (cy, cx));
        firstField->setText (juce::String ((450 - a) % 360), false);
        secondField->setText (juce::String (std::sqrt (cx * cx + cy * cy), 2), false);
    }
    else
    {
        firstField->setText (juce::String (cx, 2), false);
        secondField->setText (juce::String (cy, 2), false);
    }
    // Shown without telling: only the user's own move writes a weight.
    weightSlider->setValue ((linearToDB (s.weight) + 10.0f) / 20.0f, false, false);
}

// Reverses setCoordinatesDisplay according to the current grid. A field that does not begin with a
// number counts as 0.
void EditLayoutComponent::getCoordinatesDisplay (float& x, float& y)
{
    auto read = [] (const juce::Label& field)
    {
        double v = 0.0;
        return ReadLeadingNumber (field.getText().toRawUTF8(), &v) ? v : 0.0;
    };
    const double first = read (*firstField), second = read (*secondField);
    if (canvas->getCurrentGrid() == 2)
    {
        // The bearing is cut to whole degrees, as it is displayed. Bearing 90 with radius 0.5
        // gives x = 0.5 + 0.25 = 0.75 and y = 0.5.
        const double bearing = juce::degreesToRadians ((double) (int) first);
        x = (float) (0.5 + second / 2.0 * std::sin (bearing));
        y = (float) (0.5 + second / 2.0 * std::cos (bearing));
    }
    else
    {
        x = (float) ((first + 1.0) / 2.0);
        y = (float) ((second + 1.0) / 2.0);
    }
    // Keeps the speaker inside the unit square: a typed 1.5 becomes 1.25 above and 1 here.
    x = Clip (0.0f, 1.0f, x);
    y = Clip (0.0f, 1.0f, y);
}

//==============================================================================
// Showing

void EditLayoutComponent::showDialog (juce::Component* centreAround, std::function<void (bool)> done)
{
    // A window from an earlier showing goes first, since this component is the content of the new
    // one.
    window.reset();
    window = std::make_unique<NuvoletDialogWindow> ("Layout Editor", *this);
    // The native title bar lies outside the window's own area, so the window takes
    // the dialog's whole size; taking the title bar off it would shrink the dialog
    // below its minimum, and again at every showing.
    window->centreAroundComponent (centreAround, getWidth(), getHeight());
    window->setVisible (true);
    // Returns at once; `done` runs when the dialog closes, with true for a result other than 0. OK
    // ends with 1 and Cancel with 0. The edits stay in this component's bank, so copying them out
    // is the caller's part.
    window->enterModal (
        [done = std::move (done)] (int result)
        {
            if (done)
                done (result != 0);
        });
}

//==============================================================================
// Events

void EditLayoutComponent::chooseFile (bool save, const juce::String& title, const juce::String& pattern,
                                      std::function<void (const juce::File&)> chosen)
{
    AsyncDialogs::FileRequest request;
    request.title = title;
    request.patterns = pattern;
    // The chooser starts in the folder of the last save; both save actions set lastFile, the load
    // actions do not.
    if (lastFile != juce::File())
        request.initial = lastFile.getParentDirectory();
    auto answer = [chosen = std::move (chosen)] (const juce::File& f)
    {
        // An empty file means that nothing was chosen, so the action is dropped here and the
        // callers need no check.
        if (f != juce::File())
            chosen (f);
    };
    if (save)
        dialogs.chooseFileToSave (std::move (request), std::move (answer));
    else
        dialogs.chooseFileToOpen (std::move (request), std::move (answer));
}

void EditLayoutComponent::reportWrite (bool written, const juce::String& title, const juce::File& file)
{
    if (! written)
        dialogs.showAlert (title, file.getFullPathName() + " could not be written");
}

void EditLayoutComponent::buttonClicked (juce::Button* b)
{
    // Tells a call made while the button is held from one after its release. OK and Cancel act on
    // the release, the file actions and Reset All on the press, while Default and Grid do not look
    // at it.
    const bool press = b->isDown();
    if (b == importButton.get() && press)
        chooseFile (false, "Load Channels Layout", "*.xml;*.lay",
                    [this] (const juce::File& f)
                    {
                        // The bank refuses another count only for the slot it has in use.
                        if (activeLayout >= 0)
                            bank.setCurrentSpeakersSet (activeLayout);
                        bank.loadXMLSpeakersSet (f, selectedLayout, activeLayout);
                        // The load changed the bank, not the working copy, so the slot is read
                        // again.
                        setSpeakerSet();
                        repaint();
                    });
    else if (b == exportButton.get() && press)
        chooseFile (true, "Save Channels Layout", "*.lay",
                    [this] (const juce::File& f)
                    {
                        // Remembered with the extension added, so that the file written, the name
                        // in an error message and the next starting folder agree.
                        lastFile = withExtension (f, ".lay");
                        reportWrite (bank.saveXMLSpeakersSet (lastFile, selectedLayout), "Save Channels Layout",
                                     lastFile);
                    });
    else if (b == cancelButton.get() && ! press)
    {
        if (window != nullptr)
            window->exitModalState (0);
    }
    else if (b == okButton.get() && ! press)
    {
        if (window != nullptr)
            window->exitModalState (1);
    }
    else if (b == resetButton.get() && press)
    {
        // Every slot may have changed, so the view returns to slot 1, as after construction.
        bank.initSpeakersSets();
        setItemClicked (1);
        selectRow (1);
        repaint();
    }
    else if (b == defaultButton.get())
    {
        // Uses the count in the channel box. For the active slot that is still the bank's count,
        // because sliderValueChanged puts a refused value back.
        bank.initSetToDefault (selectedLayout, (int) channelBox->getValue());
        setSpeakerSet();
        repaint();
    }
    else if (b == gridButton.get())
        showGridMenu();
    else if (b == saveAllButton.get() && press)
        chooseFile (true, "Save All Layout", "*.ala",
                    [this] (const juce::File& f)
                    {
                        lastFile = withExtension (f, ".ala");
                        reportWrite (bank.saveAllSpeakersSet (lastFile), "Save All Layout", lastFile);
                    });
    else if (b == loadAllButton.get() && press)
        chooseFile (false, "Load All Layout", "*.ala",
                    [this] (const juce::File& f)
                    {
                        // The bank may ask first: show the slot once the answer is in.
                        bank.loadAllSpeakersSet (f, activeLayout,
                                                 [this] (bool)
                                                 {
                                                     // The slot is read again whatever the answer was.
                                                     setSpeakerSet();
                                                     repaint();
                                                 });
                    });
    else if (b == saveDefaultButton.get() && press)
        dialogs.askOkCancel (
            "Save as Default", "Are you sure to use the current layouts bank as default ?",
            [this] (bool ok)
            {
                // The path built below serves the failure message; SaveDefaultSpeakersSet is given
                // none, so the two have to name the same file.
                if (ok)
                    reportWrite (
                        bank.SaveDefaultSpeakersSet(), "Save as Default",
                        juce::File (SpeakersManager::getDefaultLayoutFolder()).getChildFile ("defaultUserLayout.ala"));
            });
}

void EditLayoutComponent::showGridMenu()
{
    AsyncDialogs::MenuRequest request;
    const int grid = canvas->getCurrentGrid();
    // The item numbers double as the canvas's grid codes, since the choice goes straight to
    // setGrid; 2 is the polar grid that the coordinate methods test for.
    request.menu.addItem (1, "Rectangular", true, grid == 1);
    request.menu.addItem (2, "Polar", true, grid == 2);
    request.itemThatMustBeVisible = 1;
    request.standardItemHeight = 15;
    dialogs.showMenu (std::move (request),
                      [this] (int choice)
                      {
                          canvas->setGrid (choice);
                          canvas->update();
                          // Asks the canvas instead of using `choice`, so that the captions match
                          // the grid it really has.
                          const bool polar = canvas->getCurrentGrid() == 2;
                          firstCaption->setText (polar ? "A" : "X", juce::dontSendNotification);
                          secondCaption->setText (polar ? "R" : "Y", juce::dontSendNotification);
                          // The fields must be rewritten with the grid, because
                          // getCoordinatesDisplay reads them by the current one: an X of 0.50 left
                          // standing would be read as bearing 0.
                          setCoordinatesDisplay();
                      });
}

void EditLayoutComponent::showSpeakerMenu()
{
    AsyncDialogs::MenuRequest request;
    // Items count from 1, as JUCE's menus keep 0 for no choice; item k stands for speaker index k
    // - 1.
    for (int k = 1; k <= shown.usedCount(); ++k)
        request.menu.addItem (k, juce::String (k), true, k == selectedSpeaker + 1);
    request.target = speakerNumber.get();
    request.itemThatMustBeVisible = selectedSpeaker + 1;
    request.standardItemHeight = 15;
    dialogs.showMenu (std::move (request),
                      [this] (int k)
                      {
                          // Drops a dismissed menu, and tests the count again because the layout
                          // may have changed while the menu was open.
                          if (k < 1 || k > shown.usedCount())
                              return;
                          selectedSpeaker = k - 1;
                          speakerNumber->setText (juce::String (k), false);
                          setCoordinatesDisplay();
                          canvas->selectedSpeaker = k - 1;
                          canvas->update();
                          repaint();
                      });
}

void EditLayoutComponent::changeListenerCallback (juce::ChangeBroadcaster* source)
{
    if (source == speakerNumber.get() && speakerNumber->stepCode == MyJuceLabel::beginGesture)
        showSpeakerMenu();
}

void EditLayoutComponent::sliderValueChanged (juce::Slider* s)
{
    if (s == channelBox.get())
    {
        // The active slot keeps its channel count. The old value goes back without notification,
        // or this handler would run again and repeat the alert.
        if (selectedLayout == activeLayout)
        {
            dialogs.showAlert ("Edit Layout", "You cannot change the number of channels of the active layout");
            channelBox->setValue (bank.getNumSpeakersInSet (activeLayout), juce::dontSendNotification);
            return;
        }
        const int n = (int) channelBox->getValue();
        // Moves the canvas off a speaker about to disappear: with 4 channels left, index 6 goes
        // back to 0.
        if (canvas->getShownSpeaker() >= n)
            canvas->selectedSpeaker = 0;
        bank.changeNumChannels (selectedLayout, n);
        setSpeakerSet();
        repaint();
    }
    else if (s == spreadSlider.get())
    {
        // Spread affects the canvas display and is not stored in the bank.
        canvas->spread = (float) spreadSlider->getValue();
        canvas->update();
    }
    else if (s == weightSlider.get())
    {
        if (! speakerShown())
            return;
        // Maps the slider to -10 to +10 dB: 0 gives -10, 0.5 gives 0 and 1 gives +10.
        // setCoordinatesDisplay applies the reverse formula, so the two must change together.
        shown.speakers[selectedSpeaker].weight = dBtoLinear (20.0f * (float) weightSlider->getValue() - 10.0f);
        storeShown();
        canvas->update();
    }
}

void EditLayoutComponent::labelTextChanged (juce::Label* l)
{
    if (l == layoutName.get())
    {
        // storeShown picks up the new name from the field; the list is repainted because its rows
        // show the slot names.
        storeShown();
        repaint();
        list->repaint();
    }
    else if (l == speakerName.get())
    {
        if (! speakerShown())
            return;
        // The reference keeps the array type, so sizeof below gives the size of the whole field
        // and not that of a pointer.
        auto& name = shown.speakers[selectedSpeaker].name;
        CopyUtf8Field (name, sizeof (name), speakerName->getText().toRawUTF8());
        storeShown();
        canvas->selectedSpeaker = selectedSpeaker;
        canvas->update();
    }
    else if (l == firstField.get() || l == secondField.get())
    {
        if (! speakerShown())
            return;
        auto& s = shown.speakers[selectedSpeaker];
        getCoordinatesDisplay (s.x, s.y);
        storeShown();
        // Shows what was actually stored: a typed X of 1.5 comes back as 1.00 after clipping.
        setCoordinatesDisplay();
        canvas->update();
    }
}

// Handles text messages from the canvas, the list and the pads. The first word selects the action,
// and an index that is missing, malformed or out of range makes the message have no effect.
void EditLayoutComponent::actionListenerCallback (const juce::String& message)
{
    auto tokens = juce::StringArray::fromTokens (message, " ", "");
    tokens.removeEmptyStrings();
    const auto head = tokens[0];
    int d = 0;
    // "<head> <whole number below limit>"
    auto indexToken = [&tokens, &d] (int limit)
    { return tokens.size() >= 2 && ReadWholeInteger (tokens[1].toRawUTF8(), &d) && d >= 0 && d < limit; };

    // Compared as a whole, since its first word alone is not one of the heads tested below.
    if (message == "Speakers update")
    {
        storeShown();
        repaint();
    }
    else if (head == "Selected")
    {
        if (indexToken (shown.usedCount()))
        {
            // The message counts from 0 and the display from 1: "Selected 3" shows speaker 4.
            selectedSpeaker = d;
            speakerNumber->setText (juce::String (d + 1), false);
            setCoordinatesDisplay();
            repaint();
        }
    }
    else if (head == "Drag" || head == "Copy")
    {
        // The index is the target slot. With slot 2 selected, "Drag 5" calls moveSet (2, 5) and
        // then shows slot 5.
        if (! indexToken (SpeakersManager::kNumSlots))
            return;
        if (head == "Drag")
            bank.moveSet (selectedLayout, d);
        else
            bank.copySet (selectedLayout, d);
        setItemClicked (d);
        selectRow (d);
        repaint();
    }
    else if (head == "SizeControl" || head == "TranslateControl" || head == "RotateControl")
        padMessage (tokens);
}

// Handles the pads' messages. Start and end words change the mouse cursor and stop there;
// "XYControler" carries the movement as whole numbers in the third and fourth words.
void EditLayoutComponent::padMessage (const juce::StringArray& tokens)
{
    if (tokens.size() < 2)
        return;
    const bool size = tokens[0] == "SizeControl", rotate = tokens[0] == "RotateControl";
    auto& pad = getPad (size ? 'S' : (rotate ? 'R' : 'T'));
    const auto& word = tokens[1];
    if (word == "StartDragXYControler")
        pad.setMouseCursor (size ? juce::MouseCursor::UpDownResizeCursor
                                 : juce::MouseCursor::UpDownLeftRightResizeCursor);
    else if (word == "EndDragXYControler")
        pad.setMouseCursor (juce::MouseCursor::NormalCursor);
    if (word != "XYControler")
        return;

    int dx = 0, dy = 0;
    // Rotation messages need a fifth word to be accepted, though just the two movement numbers are
    // read. A malformed number leaves the bank unchanged.
    if (tokens.size() < (rotate ? 5 : 4) || ! ReadWholeInteger (tokens[2].toRawUTF8(), &dx) ||
        ! ReadWholeInteger (tokens[3].toRawUTF8(), &dy))
        return;
    // In floating point: a drag step is a few pixels, which whole division would lose.
    if (size)
    {
        // A dy of 10 gives a factor of 0.9 and a dy of -10 gives 1.1, so opposite steps do not
        // cancel exactly.
        const auto factor = (float) (1.0 - dy / 100.0);
        // H is tested before W, so it wins when both keys are held; with neither, the code passed
        // is 0.
        const int axes = isKeyDown ('H') || isKeyDown ('h') ? 3 : (isKeyDown ('W') || isKeyDown ('w') ? 1 : 0);
        bank.resizeSpeakersSet (selectedLayout, factor, axes);
    }
    else if (rotate)
        bank.rotateSpeakersSet (selectedLayout, (float) ((dy / 100.0 - dx / 100.0) * 0.5), 0.0f);
    else
        bank.translateSpeakersSet (selectedLayout, (float) (dx / 200.0), (float) (-dy / 200.0), 0.0f);
    // The bank did the work on its own slot, so `shown` is copied back from it. Storing `shown`
    // instead would undo the move.
    bank.getSpeakersSet (selectedLayout, &shown);
    canvas->update();
    setCoordinatesDisplay();
}
} // namespace olv
