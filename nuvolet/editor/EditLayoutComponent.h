#pragma once

#include "nuvolet/engine/SpeakersManager.h"
#include "widgets/AsyncDialogs.h"
#include "widgets/MyBoundsConstrainer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>

namespace olv
{
class MyEditor;
class MyJuceLabel;
class MyJuceSimpleTextButton;
class MyJuceSlider;
class MySliderValueBox;
class MyXYControler;
class EditLayoutControl;
class LayoutListComponent;
class NuvoletDialogWindow;

// The "Layout Editor" dialog: edits a working copy of the processor's bank of 32
// speaker layouts. The list picks the slot, the canvas and the fields edit the
// shown layout, which the dialog keeps as its own record and stores back into
// the slot after each edit; pads, buttons and menus act on slots. Files, menus
// and questions go through its own dialog scope, so deleting the dialog closes
// them. Message thread only.
class EditLayoutComponent : public juce::Component,
                            public juce::ChangeListener,
                            public juce::ActionListener,
                            public juce::Button::Listener,
                            public juce::Slider::Listener,
                            public juce::Label::Listener
{
public:
    // The editor is not kept.
    explicit EditLayoutComponent (MyEditor* editor);
    ~EditLayoutComponent() override;

    void paint (juce::Graphics&) override;
    void resized() override;
    bool keyPressed (const juce::KeyPress&) override { return false; }
    void changeListenerCallback (juce::ChangeBroadcaster*) override;
    void actionListenerCallback (const juce::String&) override;
    void buttonClicked (juce::Button*) override;
    void sliderValueChanged (juce::Slider*) override;
    void labelTextChanged (juce::Label*) override;

    // Copies the bank's records and names into the working bank; shows nothing.
    void setSpeakerManager (SpeakersManager* bank);
    // The speaker-layout parameter's value: its slot becomes selected and active.
    void setSelectedLayout (float value);
    // Shows the dialog in a new window, modal, centred on centreAround. done runs
    // once, from the message loop: true for "OK", false for "Cancel" and Escape;
    // never when the dialog is deleted first.
    void showDialog (juce::Component* centreAround, std::function<void (bool ok)> done);
    // Null until the first showing.
    NuvoletDialogWindow* getWindow() const { return window.get(); }

    void setItemClicked (int slot);
    void setSpeakerSet();
    void setCoordinatesDisplay();
    void getCoordinatesDisplay (float& x, float& y);
    juce::String getRowString (int slot);

    juce::String getXMLString (int slot) { return bank.getXMLString (slot); }
    void setXMLString (const juce::String& text, int slot) { bank.setXMLString (text, slot); }
    juce::String getLayoutStringTitle (const juce::String& text)
    {
        return SpeakersManager::getLayoutStringTitle (text);
    }
    bool isLayoutStringValid (const juce::String& text) { return SpeakersManager::isLayoutStringValid (text); }

    SpeakersManager& getWorkingBank() { return bank; }
    // The shown slot's layout as the fields and the canvas edit it.
    const SpeakerSets& getShownLayout() const { return shown; }
    int getSelectedSpeaker() const { return selectedSpeaker; }
    int getSelectedLayout() const { return selectedLayout; }
    int getActiveLayout() const { return activeLayout; }
    AsyncDialogs::Scope& getDialogScope() { return dialogs; }

    // Whether a key is held (the size pad's W and H); tests replace it.
    std::function<bool (int keyCode)> isKeyDown = [] (int keyCode)
    { return juce::KeyPress::isKeyCurrentlyDown (keyCode); };

    // The children, for the panel's tests and snapshots.
    EditLayoutControl& getCanvas() const { return *canvas; }
    LayoutListComponent& getList() const { return *list; }
    MyJuceSimpleTextButton& getButton (const juce::String& caption) const;
    MySliderValueBox& getChannelBox() const { return *channelBox; }
    MyJuceLabel& getLayoutNameField() const { return *layoutName; }
    MyJuceLabel& getSpeakerNameField() const { return *speakerName; }
    MyJuceLabel& getFirstField() const { return *firstField; }
    MyJuceLabel& getSecondField() const { return *secondField; }
    MyJuceLabel& getSpeakerNumberField() const { return *speakerNumber; }
    juce::Label& getFirstCaption() const { return *firstCaption; }
    juce::Label& getSecondCaption() const { return *secondCaption; }
    MyJuceSlider& getSpreadSlider() const { return *spreadSlider; }
    MyJuceSlider& getWeightSlider() const { return *weightSlider; }
    MyXYControler& getPad (char label) const;

private:
    void buildChildren();
    MyJuceSimpleTextButton* makeButton (const juce::String& caption, const juce::String& tooltip, bool toggles);
    juce::Label* makeCaption (const juce::String& text, bool plain);
    MyJuceLabel* makeField (const juce::String& text, bool numeric);
    MyJuceSlider* makeSlider (const juce::String& tooltip);
    bool speakerShown() const;
    // Stores the shown record and the name field's text into the selected slot.
    void storeShown();
    void selectRow (int row);
    void chooseFile (bool save, const juce::String& title, const juce::String& pattern,
                     std::function<void (const juce::File&)> chosen);
    void reportWrite (bool written, const juce::String& title, const juce::File& file);
    void showGridMenu();
    void showSpeakerMenu();
    void padMessage (const juce::StringArray& tokens);
    void keepSelectionsInLayout();

    std::unique_ptr<NuvoletDialogWindow> window;
    // Dies after the bank, whose questions it shows.
    AsyncDialogs::Scope dialogs;
    SpeakersManager bank { 2 };
    SpeakerSets shown {};
    MyBoundsConstrainer constrainer;
    std::unique_ptr<juce::ResizableCornerComponent> corner;
    int selectedSpeaker = 0;
    int selectedLayout = 1;
    int activeLayout = -1;
    juce::File lastFile;

    std::unique_ptr<juce::GroupComponent> layoutGroup;
    std::unique_ptr<EditLayoutControl> canvas;
    std::unique_ptr<MyJuceSimpleTextButton> importButton, exportButton, cancelButton, okButton, resetButton,
        defaultButton;
    std::unique_ptr<MySliderValueBox> channelBox;
    std::unique_ptr<juce::Label> channelsCaption;
    std::unique_ptr<MyJuceLabel> layoutName;
    std::unique_ptr<LayoutListComponent> list;
    std::unique_ptr<MyJuceSlider> spreadSlider;
    std::unique_ptr<juce::Label> spreadCaption;
    std::unique_ptr<MyJuceSimpleTextButton> gridButton;
    std::unique_ptr<juce::GroupComponent> speakerGroup;
    std::unique_ptr<MyJuceLabel> speakerName;
    std::unique_ptr<juce::Label> firstCaption;
    std::unique_ptr<MyJuceLabel> firstField;
    std::unique_ptr<juce::Label> secondCaption;
    std::unique_ptr<MyJuceLabel> secondField;
    std::unique_ptr<MyJuceLabel> speakerNumber;
    std::unique_ptr<juce::Label> weightCaption;
    std::unique_ptr<MyJuceSlider> weightSlider;
    std::unique_ptr<MyXYControler> sizePad, rotatePad, translatePad;
    std::unique_ptr<MyJuceSimpleTextButton> saveAllButton, loadAllButton, saveDefaultButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditLayoutComponent)
};
} // namespace olv
