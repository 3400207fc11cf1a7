// The layout editor dialog: selecting slots, the channel box, the speaker fields,
// the pads, the buttons with their files and questions, and how it is shown.
#include "tests/nuvolet/editor/LayoutEditorFixture.h"
#include "nuvolet/editor/NuvoletDialogWindow.h"
#include "widgets/MyXYControler.h"

namespace olv
{
using Kind = ScriptedDialogs::Kind;

// The tests below rest on what the base fixture provides: the dialog, its bank() with slot() as a
// way to read it, makeActive() for the slot in use, click() and type() for input, and dialogs,
// which records the windows the editor asks for and lets a test answer them.
class EditLayoutComponentTest : public LayoutEditorTest
{
};

namespace
{
// A copy of the dialog's bank with one operation applied, to compare against.
struct Reference
{
    // copy() takes over the bank alone, so the reference starts from the same slots, and changing
    // it afterwards leaves the dialog's bank as it was.
    explicit Reference (SpeakersManager& from) { bank.copy (&from); }
    SpeakerSets slot (int s)
    {
        SpeakerSets out {};
        bank.getSpeakersSet (s, &out);
        return out;
    }
    SpeakersManager bank { 2 };
};
} // namespace

// The parameter value 0 to 1 is spread over slots 0 to 31 and rounded: 0.5 * 31 = 15.5 gives slot
// 16. A dialog that has had no value yet shows slot 1 but has no active slot, which it reports as
// -1.
TEST_F (EditLayoutComponentTest, SlotOneIsShownUntilTheLayoutParameterSelectsOne)
{
    EditLayoutComponent fresh (nullptr);
    EXPECT_EQ (fresh.getSelectedLayout(), 1);
    EXPECT_EQ (fresh.getList().selectedRow, 1);
    EXPECT_EQ (fresh.getActiveLayout(), -1);
    EXPECT_EQ (fresh.getWidth(), 600);
    EXPECT_EQ (fresh.getHeight(), 410);

    struct Case
    {
        float value;
        int slot;
    };
    for (const auto c : { Case { 0.0f, 0 }, Case { 1.0f, 31 }, Case { 0.5f, 16 } })
    {
        dialog->setSelectedLayout (c.value);
        EXPECT_EQ (dialog->getSelectedLayout(), c.slot) << c.value;
        EXPECT_EQ (dialog->getActiveLayout(), c.slot);
        EXPECT_EQ (dialog->getList().selectedRow, c.slot);
        EXPECT_TRUE (dialog->getList().listBox.isRowSelected (c.slot));
        // Selecting must replace the earlier row, not add to it; from the second case on there is
        // an earlier row to clear.
        EXPECT_EQ (dialog->getList().listBox.getNumSelectedRows(), 1);
        EXPECT_TRUE (sameSpeakers (dialog->getShownLayout(), slot (c.slot)));
        EXPECT_EQ (dialog->getLayoutNameField().getText(), bank().getSpeakersSetName (c.slot));
        EXPECT_EQ ((int) dialog->getChannelBox().getValue(), slot (c.slot).usedCount());
    }
}

// The active slot's channel count is locked in the editor. The box takes the typed 6, the change
// is refused with an alert, and the box goes back to 4 so that it again matches the slot.
TEST_F (EditLayoutComponentTest, TheChannelBoxRefusesTheActiveSlotAndChangesAnother)
{
    bank().initSetToDefault (4, 4);
    makeActive (4);
    const auto before = slot (4);
    // The synchronous notification runs the dialog's handler inside this call, so alert, box and
    // bank can be checked right away.
    dialog->getChannelBox().setValue (6, juce::sendNotificationSync);
    auto* alert = dialogs.last (Kind::Alert);
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->title, "Edit Layout");
    EXPECT_EQ (alert->message, "You cannot change the number of channels of the active layout");
    EXPECT_EQ ((int) dialog->getChannelBox().getValue(), 4);
    EXPECT_TRUE (sameSpeakers (slot (4), before));

    // Another slot: one more keeps the four and adds one at the centre; a jump
    // replaces the layout by the default one.
    for (int target : { 5, 8 })
    {
        SCOPED_TRACE (target);
        bank().initSetToDefault (6, 4);
        dialog->setItemClicked (6);
        const auto four = slot (6);
        dialog->getChannelBox().setValue (target, juce::sendNotificationSync);
        const auto after = slot (6);
        ASSERT_EQ (after.usedCount(), target);
        EXPECT_TRUE (sameSpeakers (dialog->getShownLayout(), after));
        if (target == 5)
        {
            // With its count set back to 4 the grown layout has to match the one before, which
            // shows that the first four speakers were not touched.
            SpeakerSets firstFour = after;
            firstFour.count = 4;
            EXPECT_TRUE (sameSpeakers (firstFour, four));
            EXPECT_FLOAT_EQ (after.speakers[4].x, 0.5f);
            EXPECT_FLOAT_EQ (after.speakers[4].y, 0.5f);
            EXPECT_FLOAT_EQ (after.speakers[4].weight, 1.0f);
        }
        else
        {
            // Four to eight is a jump of more than one, so the expected result is built the way a
            // default layout is, not by adding speakers at the centre.
            Reference ref (bank());
            ref.bank.initSetToDefault (6, 8);
            EXPECT_TRUE (sameSpeakers (after, ref.slot (6)));
        }
    }
}

TEST_F (EditLayoutComponentTest, CoordinateFieldsRoundTripInBothGrids)
{
    auto& first = dialog->getFirstField();
    auto& second = dialog->getSecondField();
    struct Case
    {
        bool polar;
        float x, y;
        const char *shownFirst, *shownSecond;
    };
    const std::vector<Case> cases = {
        { false, 0.75f, 0.25f, "0.50", "-0.50" }, { true, 0.5f, 1.0f, "0", "1.00" }, // straight in front, at the edge
        { true, 1.0f, 0.5f, "90", "1.00" }, // at the right edge
        { true, 0.0f, 0.5f, "270", "1.00" },      { true, 0.5f, 0.25f, "180", "0.50" },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.x) + ", " + juce::String (c.y));
        bank().initSetToDefault (3, 4);
        auto layout = slot (3);
        layout.speakers[0].x = c.x;
        layout.speakers[0].y = c.y;
        bank().putSpeakersSet (3, layout);
        // Grid 2 is the polar one. The call is made on a mismatch alone, because choosing a grid
        // that is already on switches it off.
        if ((dialog->getCanvas().getCurrentGrid() == 2) != c.polar)
            dialog->getCanvas().setGrid (2);
        // Clicked after the bank and the grid have been set up, so that the fields are filled from
        // the new layout in the right system.
        dialog->setItemClicked (3);
        EXPECT_EQ (first.getText(), c.shownFirst);
        EXPECT_EQ (second.getText(), c.shownSecond);
        // Typing the shown values back leaves the speaker where it was.
        type (first, c.shownFirst);
        type (second, c.shownSecond);
        EXPECT_NEAR (slot (3).speakers[0].x, c.x, 1e-5);
        EXPECT_NEAR (slot (3).speakers[0].y, c.y, 1e-5);
    }
}

// Bearing and radius are turned into x and y together: 90 degrees and 0.5 give x = 0.5 + 0.5 / 2 =
// 0.75 and y = 0.5.
TEST_F (EditLayoutComponentTest, PolarCoordinatesTypedInAreBearingAndRadius)
{
    bank().initSetToDefault (3, 4);
    dialog->setItemClicked (3);
    dialog->getCanvas().setGrid (2);
    dialog->getFirstField().setText ("90.7", juce::dontSendNotification); // whole degrees
    // The first field was set without a notification, so this entry is what applies both. The
    // fraction is cut, not rounded: at 91 degrees y would be about 0.4956, far outside the
    // tolerance below.
    type (dialog->getSecondField(), "0.5");
    EXPECT_NEAR (slot (3).speakers[0].x, 0.75f, 1e-6);
    EXPECT_NEAR (slot (3).speakers[0].y, 0.5f, 1e-6);
}

// A typed value beyond the range is pulled to its end instead of being refused: 3 becomes 1, which
// is x = (1 + 1) / 2 = 1.0. The field is then rewritten, so it shows the value that was stored and
// not the one typed.
TEST_F (EditLayoutComponentTest, ThreeTypedIntoTheFirstFieldPutsTheSpeakerOnTheRightEdge)
{
    bank().initSetToDefault (3, 4);
    dialog->setItemClicked (3);
    const float y = slot (3).speakers[0].y;
    type (dialog->getFirstField(), "3");
    EXPECT_FLOAT_EQ (slot (3).speakers[0].x, 1.0f);
    // Entering one coordinate writes both from their texts, so the other is rounded too. Two
    // decimals are off by at most 0.005, which halves to 0.0025 in layout units.
    EXPECT_NEAR (slot (3).speakers[0].y, y, 0.006f); // the field shows two decimals
    EXPECT_EQ (dialog->getFirstField().getText(), "1.00");
    EXPECT_FLOAT_EQ (dialog->getShownLayout().speakers[0].x, 1.0f);
}

// The name field holds 31 bytes and a terminator, and the cut must not split a UTF-8 letter.
TEST_F (EditLayoutComponentTest, TheSpeakerNameIsCutWholeAtThirtyOneBytes)
{
    bank().initSetToDefault (3, 4);
    dialog->setItemClicked (3);
    // 30 ASCII bytes and a two-byte letter: the letter does not fit whole.
    const auto longName = juce::String::repeatedString ("a", 30) + juce::String::fromUTF8 ("\xc3\xa9") + "z";
    type (dialog->getSpeakerNameField(), longName);
    // Thirty bytes and the two of the letter make 32, one too many, so the name ends before the
    // letter. The "z" behind it would fit but is not pulled forward.
    EXPECT_STREQ (slot (3).speakers[0].name, juce::String::repeatedString ("a", 30).toRawUTF8());
    type (dialog->getSpeakerNameField(), juce::String::fromUTF8 ("Gauche \xc3\xa9"));
    EXPECT_STREQ (slot (3).speakers[0].name, "Gauche \xc3\xa9");
    type (dialog->getLayoutNameField(), "Renamed");
    EXPECT_EQ (bank().getSpeakersSetName (3), "Renamed");
    // A renamed layout must show in the list as well as in the bank.
    EXPECT_EQ (dialog->getRowString (3), "Renamed");
}

// a drag step is a few pixels; the pads act on every one of them.
TEST_F (EditLayoutComponentTest, SmallPadStepsMoveRotateAndScaleTheLayout)
{
    // A message and the bank operation it must amount to. An empty operation marks a message that
    // must be ignored, and changes tells whether the slot ends up different from its default.
    struct Case
    {
        const char* message;
        std::function<void (SpeakersManager&)> expected;
        bool changes;
    };
    // Pad steps arrive as text: the pad's name, a keyword, then whole numbers. Four to the right
    // and two up become 0.02 and 0.01, with the sign of the second turned because screen y grows
    // downwards. Five down on the size pad scales by 1 - 0.05 = 0.95. Too few tokens, fractions,
    // letters and a name that merely begins like a pad's are ignored.
    const std::vector<Case> cases = {
        { "TranslateControl XYControler 4 -2 0",
          [] (SpeakersManager& b) { b.translateSpeakersSet (3, 0.02f, 0.01f, 0.0f); }, true },
        { "RotateControl XYControler 3 1 0", [] (SpeakersManager& b) { b.rotateSpeakersSet (3, -0.01f, 0.0f); }, true },
        { "SizeControl XYControler 0 5 0", [] (SpeakersManager& b) { b.resizeSpeakersSet (3, 0.95f, 0); }, true },
        { "SizeControl XYControler 0 5", [] (SpeakersManager& b) { b.resizeSpeakersSet (3, 0.95f, 0); }, true },
        { "RotateControl XYControler 3 1", nullptr, false }, // a rotation needs five tokens
        { "TranslateControl XYControler 4", nullptr, false },
        { "TranslateControl XYControler 1.5 2 0", nullptr, false },
        { "TranslateControl XYControler x 2 0", nullptr, false },
        { "TranslateControlled XYControler 4 2 0", nullptr, false },
        { "SizeControl StartDragXYControler", nullptr, false },
        { "SizeControl EndDragXYControler", nullptr, false },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.message);
        bank().initSetToDefault (3, 4);
        dialog->setItemClicked (3);
        Reference ref (bank());
        // Where a message must be ignored the reference stays a plain copy, and the comparison
        // below then demands an unchanged slot.
        if (c.expected)
            c.expected (ref.bank);
        dialog->actionListenerCallback (c.message);
        EXPECT_TRUE (sameSpeakers (slot (3), ref.slot (3)));
        EXPECT_TRUE (sameSpeakers (dialog->getShownLayout(), slot (3)));
        // A second reference at the default layout guards against a hollow pass: if pad and
        // expected operation both did nothing, they would agree above but fail here.
        Reference fresh (bank());
        fresh.bank.initSetToDefault (3, 4);
        EXPECT_EQ (sameSpeakers (slot (3), fresh.slot (3)), ! c.changes);
    }
}

// A key held during a size drag narrows the scaling: W to the width, axis mode 1, and H to the
// height, axis mode 3. With neither held, mode 0 scales along x, y and z.
TEST_F (EditLayoutComponentTest, HeldWAndHKeysScaleOneAxis)
{
    struct Case
    {
        int key, axes;
    };
    for (const auto c : { Case { 'W', 1 }, Case { 'H', 3 }, Case { 0, 0 } })
    {
        SCOPED_TRACE (c.key);
        bank().initSetToDefault (3, 4);
        dialog->setItemClicked (3);
        Reference ref (bank());
        ref.bank.resizeSpeakersSet (3, 0.9f, c.axes);
        // Replaces the dialog's key query, so no real keyboard is needed. The last case has key 0,
        // which answers no for both W and H.
        dialog->isKeyDown = [c] (int key) { return key == c.key; };
        // Ten down gives the factor 1 - 0.1 = 0.9 used for the reference.
        dialog->actionListenerCallback ("SizeControl XYControler 0 10 0");
        EXPECT_TRUE (sameSpeakers (slot (3), ref.slot (3)));
    }
}

// The start and end messages of a drag change nothing but the cursor: the move pad shows arrows in
// four directions while dragged and goes back to normal after, the size pad shows up and down.
TEST_F (EditLayoutComponentTest, PadDragsChangeTheirCursor)
{
    auto& pad = dialog->getPad ('T');
    dialog->actionListenerCallback ("TranslateControl StartDragXYControler");
    EXPECT_EQ (pad.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::UpDownLeftRightResizeCursor));
    dialog->actionListenerCallback ("TranslateControl EndDragXYControler");
    EXPECT_EQ (pad.getMouseCursor(), juce::MouseCursor (juce::MouseCursor::NormalCursor));
    dialog->actionListenerCallback ("SizeControl StartDragXYControler");
    EXPECT_EQ (dialog->getPad ('S').getMouseCursor(), juce::MouseCursor (juce::MouseCursor::UpDownResizeCursor));
}

// after any change of the shown slot's count, no selection lies beyond it.
TEST_F (EditLayoutComponentTest, ASelectedSpeakerBeyondANewCountBecomesTheFirst)
{
    // Both files are written from a copy of the bank in which slot 6 has four speakers. The
    // dialog's own slot 6 gets eight in each round, so loading either file lowers its count from 8
    // to 4.
    ScratchFolder folder;
    Reference four (bank());
    four.bank.initSetToDefault (6, 4);
    const auto fourFile = folder.file ("four.lay");
    ASSERT_TRUE (four.bank.saveXMLSpeakersSet (fourFile, 6));
    const auto bankFile = folder.file ("four.ala");
    ASSERT_TRUE (four.bank.saveAllSpeakersSet (bankFile));

    struct Case
    {
        const char* what;
        std::function<void()> change;
    };
    const std::vector<Case> cases = {
        { "channel box", [this] { dialog->getChannelBox().setValue (4, juce::sendNotificationSync); } },
        { "Default",
          [this]
          {
              // Sets the number without a notification, so the box does not change the layout
              // itself and the button is what brings the count down.
              dialog->getChannelBox().setValue (4, juce::dontSendNotification);
              click ("Default");
          } },
        { "import",
          [&, this]
          {
              click ("Load");
              ASSERT_TRUE (dialogs.answerFile (fourFile));
          } },
        { "Load All",
          [&, this]
          {
              click ("Load All");
              ASSERT_TRUE (dialogs.answerFile (bankFile));
          } },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // Slot 0 is made active so that slot 6 may change its count. The bank file leaves slot 0
        // as it is, so loading it raises no question here.
        makeActive (0);
        bank().initSetToDefault (6, 8);
        dialog->setItemClicked (6);
        // Speakers are counted from zero in the message, so this selects the seventh of eight,
        // which a layout of four no longer has.
        dialog->actionListenerCallback ("Selected 6");
        dialog->getCanvas().selectedSpeaker = 6;
        ASSERT_EQ (dialog->getSelectedSpeaker(), 6);
        c.change();
        // Checked before the selection: had the change not come through, index 6 would still be
        // valid and the lines below would say nothing.
        ASSERT_EQ (slot (6).usedCount(), 4);
        EXPECT_EQ (dialog->getSelectedSpeaker(), 0);
        // The canvas keeps a selection of its own, which has to follow the dialog's or the two
        // would point at different speakers.
        EXPECT_EQ (dialog->getCanvas().selectedSpeaker, 0);
        EXPECT_EQ (dialog->getSpeakerNumberField().getText(), "1");
        EXPECT_EQ (dialog->getFirstField().getText(), juce::String (2.0f * slot (6).speakers[0].x - 1.0f, 2));
        // An edit now reaches a speaker the layout has.
        type (dialog->getFirstField(), "0.25");
        // The typed 0.25 becomes (0.25 + 1) / 2 = 0.625, in the first speaker and not at the old
        // index 6.
        EXPECT_NEAR (slot (6).speakers[0].x, 0.625f, 1e-6);
    }
}

// showing a speaker leaves its weight alone.
TEST_F (EditLayoutComponentTest, ShowingASpeakerKeepsAWeightBeyondTenDecibels)
{
    // A weight of 14 dB lies above what the slider can show, so the slider stands at its top, 1.0,
    // while the bank must keep the 14 dB. Writing the slider's value back on display would lower
    // the weight by merely looking at the speaker.
    auto layout = slot (3);
    layout.count = 2;
    layout.speakers[1].weight = dBtoLinear (14.0f);
    bank().putSpeakersSet (3, layout);
    dialog->setItemClicked (3);
    dialog->actionListenerCallback ("Selected 1");
    // Lets the message loop run, so that a slider notification posted for later would have reached
    // the bank before the weight is compared.
    pumpMessagesFor (30);
    EXPECT_DOUBLE_EQ (dialog->getWeightSlider().getValue(), 1.0);
    EXPECT_FLOAT_EQ (slot (3).speakers[1].weight, dBtoLinear (14.0f));
    // Moving the slider writes the weight.
    dialog->getWeightSlider().setValue (0.75, true, true);
    // Position 0.75 of the slider stands for 5 dB.
    EXPECT_NEAR (linearToDB (slot (3).speakers[1].weight), 5.0f, 1e-4);
}

// The button carries out its action twice in one click. That is harmless because the result
// depends on the number in the channel box alone, so building the layout again gives the same
// speakers.
TEST_F (EditLayoutComponentTest, DefaultActsOnPressAndReleaseAndGivesTheSameLayoutEitherWay)
{
    makeActive (0);
    dialog->setItemClicked (7);
    dialog->getChannelBox().setValue (5, juce::dontSendNotification);
    Reference ref (bank());
    ref.bank.initSetToDefault (7, 5);
    auto& button = dialog->getButton ("Default");
    SyntheticMouse::press (button, 5.0f, 5.0f);
    const auto once = slot (7);
    EXPECT_TRUE (sameSpeakers (once, ref.slot (7)));
    SyntheticMouse::release (button, 5.0f, 5.0f);
    EXPECT_TRUE (sameSpeakers (slot (7), once));
    EXPECT_TRUE (sameSpeakers (dialog->getShownLayout(), once));
}

// The refusal comes after the file has been chosen: the chooser opens even for the active slot,
// and the answer then leads to an alert and an unchanged layout.
TEST_F (EditLayoutComponentTest, ImportIntoTheActiveSlotIsRefusedAndExportAppendsLay)
{
    ScratchFolder folder;
    Reference eight (bank());
    // The file is written from slot 9 of a copy and later loaded into slot 5: a layout file is not
    // tied to the slot it came from.
    eight.bank.initSetToDefault (9, 8);
    const auto eightFile = folder.file ("eight.lay");
    ASSERT_TRUE (eight.bank.saveXMLSpeakersSet (eightFile, 9));

    bank().initSetToDefault (2, 4);
    makeActive (2);
    const auto before = slot (2);
    click ("Load");
    auto* chooser = dialogs.last (Kind::OpenFile);
    ASSERT_NE (chooser, nullptr);
    EXPECT_EQ (chooser->file.title, "Load Channels Layout");
    EXPECT_EQ (chooser->file.patterns, "*.xml;*.lay");
    EXPECT_EQ (dialogs.count (Kind::OpenFile), 1); // the press alone, not the release
    ASSERT_TRUE (dialogs.answerFile (eightFile));
    auto* alert = dialogs.last (Kind::Alert);
    ASSERT_NE (alert, nullptr);
    EXPECT_EQ (alert->title, "Import layout");
    EXPECT_TRUE (sameSpeakers (slot (2), before));

    // Into another slot it loads.
    dialog->setItemClicked (5);
    click ("Load");
    ASSERT_TRUE (dialogs.answerFile (eightFile));
    EXPECT_TRUE (sameSpeakers (slot (5), eight.slot (9)));
    EXPECT_TRUE (sameSpeakers (dialog->getShownLayout(), eight.slot (9)));

    click ("Save");
    auto* saver = dialogs.last (Kind::SaveFile);
    ASSERT_NE (saver, nullptr);
    EXPECT_EQ (saver->file.title, "Save Channels Layout");
    EXPECT_EQ (saver->file.patterns, "*.lay");
    ASSERT_TRUE (dialogs.answerFile (folder.file ("mine")));
    EXPECT_TRUE (folder.file ("mine.lay").existsAsFile());
    // The extension is added before writing, so no file may appear under the bare name that was
    // chosen.
    EXPECT_FALSE (folder.file ("mine").exists());
    click ("Save");
    // The next chooser opens in the last file's folder; another extension stays.
    EXPECT_EQ (dialogs.last (Kind::SaveFile)->file.initial, folder.path());
    ASSERT_TRUE (dialogs.answerFile (folder.file ("mine.txt")));
    EXPECT_TRUE (folder.file ("mine.txt").existsAsFile());
    // The one alert is the refused import; the import into slot 5 and both exports went through
    // without a message.
    EXPECT_EQ (dialogs.count (Kind::Alert), 1);
}

// Loading a bank that would change the active slot's channel count asks first. The answer decides
// about the active slot alone: the rest of the bank is loaded either way, so slot 5 goes to eight
// speakers in both rounds while slot 2 gets its six just on consent.
TEST_F (EditLayoutComponentTest, LoadAllShowsTheSlotOnceTheQuestionIsAnswered)
{
    ScratchFolder folder;
    for (bool load : { true, false })
    {
        SCOPED_TRACE (load);
        // Both slots are put back to four speakers in each round, because the first round has
        // loaded the file over them.
        bank().initSetToDefault (2, 4);
        bank().initSetToDefault (5, 4);
        Reference file (bank());
        file.bank.initSetToDefault (2, 6); // the active slot's count changes: asked
        file.bank.initSetToDefault (5, 8);
        const auto bankFile = folder.file ("bank.ala");
        ASSERT_TRUE (file.bank.saveAllSpeakersSet (bankFile));
        makeActive (2);
        dialog->setItemClicked (5);

        click ("Load All");
        auto* chooser = dialogs.last (Kind::OpenFile);
        EXPECT_EQ (chooser->file.title, "Load All Layout");
        EXPECT_EQ (chooser->file.patterns, "*.ala");
        ASSERT_TRUE (dialogs.answerFile (bankFile));
        auto* question = dialogs.last (Kind::Question);
        ASSERT_NE (question, nullptr);
        ASSERT_TRUE (question->pending());
        EXPECT_EQ (question->okText, "Load it !");
        EXPECT_EQ (question->cancelText, "Don't Load");
        // The new bank must not be shown while the question is open; the display is brought up to
        // date when the answer arrives.
        EXPECT_EQ (dialog->getShownLayout().usedCount(), 4); // not yet shown
        ASSERT_TRUE (dialogs.answerQuestion (load));
        EXPECT_EQ (dialog->getShownLayout().usedCount(), 8);
        EXPECT_EQ (slot (2).usedCount(), load ? 6 : 4);
    }
}

TEST_F (EditLayoutComponentTest, SaveAsDefaultAsksAndWritesTheUserFolderOnlyOnOK)
{
    ScratchFolder folder;
    // The folders are set on the class, not on one manager, so the manager created at the end
    // looks in the same place. They point into the scratch folder, which keeps the user's real
    // default bank out of the test.
    SpeakersManager::setDataFolders (folder.file ("user"), folder.file ("common"));
    const auto target = folder.file ("user").getChildFile ("defaultUserLayout.ala");
    bank().setSpeakersSetName (4, "Kept as default");

    click ("Save as Default");
    auto* question = dialogs.last (Kind::Question);
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->title, "Save as Default");
    EXPECT_EQ (question->message, "Are you sure to use the current layouts bank as default ?");
    ASSERT_TRUE (dialogs.answerQuestion (false));
    EXPECT_FALSE (target.exists());
    // Refusing must not even create the folder; it comes into being with the first write.
    EXPECT_FALSE (folder.file ("user").exists());

    click ("Save as Default");
    ASSERT_TRUE (dialogs.answerQuestion (true));
    ASSERT_TRUE (target.existsAsFile());
    SpeakersManager reread (2); // reads the user's default bank first
    EXPECT_EQ (reread.getSpeakersSetName (4), "Kept as default");
    EXPECT_EQ (dialogs.count (Kind::Alert), 0);
    // The effect's own manager has not taken the new name: the dialog works on a bank of its own,
    // and saving that as default does not hand it to the effect.
    EXPECT_EQ (rig->effect->getSpeakersManager().getSpeakersSetName (4) == "Kept as default", false);
}

// a write that fails says so.
TEST_F (EditLayoutComponentTest, AFailedWriteIsReportedWithItsPath)
{
    // An ordinary file stands where a folder is needed, so nothing can be created beneath it. That
    // makes writing fail whatever rights the test runs with.
    ScratchFolder folder;
    const auto blocker = folder.file ("blocker");
    ASSERT_TRUE (blocker.replaceWithText ("a file where a folder would be"));
    SpeakersManager::setDataFolders (blocker.getChildFile ("Olv"), folder.file ("common"));

    struct Case
    {
        // The button, which also serves as the trace, and the title its alert must have.
        const char *button, *title;
        // The path picked in the chooser and the one the alert must name. They differ for a single
        // layout, where ".lay" is appended before writing. An empty choice marks the button that
        // asks a question instead of opening a chooser.
        juce::File chosen, reported;
    };
    const std::vector<Case> cases = {
        { "Save", "Save Channels Layout", blocker.getChildFile ("one"), blocker.getChildFile ("one.lay") },
        { "Save All", "Save All Layout", blocker.getChildFile ("all.ala"), blocker.getChildFile ("all.ala") },
        { "Save as Default",
          "Save as Default",
          {},
          blocker.getChildFile ("Olv").getChildFile ("defaultUserLayout.ala") },
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.button);
        click (c.button);
        if (c.chosen != juce::File())
            ASSERT_TRUE (dialogs.answerFile (c.chosen));
        else
            ASSERT_TRUE (dialogs.answerQuestion (true));
        auto* alert = dialogs.last (Kind::Alert);
        ASSERT_NE (alert, nullptr);
        EXPECT_EQ (alert->title, c.title);
        EXPECT_EQ (alert->message, c.reported.getFullPathName() + " could not be written");
        // Closes the alert, so that the next round does not begin with one still open.
        dialogs.answerAlert();
    }
}

// The two grids exclude each other, and choosing the one that is ticked switches it off:
// Rectangular goes to 1, then back to 0, while Polar chosen over Rectangular goes straight to 2.
// The captions follow, A and R for the polar grid and X and Y otherwise, with or without a grid.
TEST_F (EditLayoutComponentTest, TheGridMenuTogglesTheGridAndTheCaptions)
{
    bank().initSetToDefault (3, 4);
    dialog->setItemClicked (3);
    struct Step
    {
        const char* item;
        int grid;
        const char *first, *second;
    };
    const std::vector<Step> steps = {
        { "Rectangular", 1, "X", "Y" }, { "Rectangular", 0, "X", "Y" }, { "Rectangular", 1, "X", "Y" },
        { "Polar", 2, "A", "R" },       { nullptr, 2, "A", "R" },       { "Polar", 0, "X", "Y" },
    };
    for (const auto& s : steps)
    {
        SCOPED_TRACE (s.item != nullptr ? s.item : "dismissed");
        click ("Grid");
        auto* menu = dialogs.last (Kind::Menu);
        ASSERT_NE (menu, nullptr);
        EXPECT_EQ (menu->itemTexts(), juce::StringArray ("Rectangular", "Polar"));
        // Read before answering, since the ticks in the open menu describe the grid as it was when
        // the menu was built.
        const int before = dialog->getCanvas().getCurrentGrid();
        EXPECT_EQ (menu->items[0].ticked, before == 1);
        EXPECT_EQ (menu->items[1].ticked, before == 2);
        if (s.item != nullptr)
            ASSERT_TRUE (dialogs.answerMenuItem (s.item));
        else
            ASSERT_TRUE (dialogs.answerMenu (0));
        EXPECT_EQ (dialog->getCanvas().getCurrentGrid(), s.grid);
        EXPECT_EQ (dialog->getFirstCaption().getText(), s.first);
        EXPECT_EQ (dialog->getSecondCaption().getText(), s.second);
    }
    EXPECT_EQ (dialogs.count (Kind::Menu), (int) steps.size()); // one menu per click of the toggle
}

// The menu counts speakers from 1 while the dialog counts from 0, so choosing "3" selects index 2.
// Number, coordinate fields and canvas have to follow together.
TEST_F (EditLayoutComponentTest, TheSpeakerNumberMenuSelectsASpeaker)
{
    bank().initSetToDefault (3, 4);
    dialog->setItemClicked (3);
    auto& number = dialog->getSpeakerNumberField();
    SyntheticMouse::press (number, 5.0f, 5.0f);
    // The menu opens from a posted message and not within the press itself, so pending messages
    // must be delivered before it can be found.
    number.dispatchPendingMessages();
    auto* menu = dialogs.last (Kind::Menu);
    ASSERT_NE (menu, nullptr);
    EXPECT_EQ (menu->itemTexts(), juce::StringArray ("1", "2", "3", "4"));
    EXPECT_TRUE (menu->items[0].ticked);
    SyntheticMouse::release (number, 5.0f, 5.0f);
    number.dispatchPendingMessages();
    ASSERT_TRUE (dialogs.answerMenuItem ("3"));
    EXPECT_EQ (dialog->getSelectedSpeaker(), 2);
    EXPECT_EQ (dialog->getCanvas().selectedSpeaker, 2);
    EXPECT_EQ (number.getText(), "3");
    EXPECT_EQ (dialog->getFirstField().getText(), juce::String (2.0f * slot (3).speakers[2].x - 1.0f, 2));
    EXPECT_EQ (dialogs.count (Kind::Menu), 1); // the release opens none
}

// Press and release are both sent before any posted message is delivered. Whichever of them leads
// to the menu, the whole click must give exactly one, neither none nor two.
TEST_F (EditLayoutComponentTest, AQuickClickOnTheSpeakerNumberOpensOneMenuEvenWhenOnlyItsReleaseIsSeen)
{
    auto& number = dialog->getSpeakerNumberField();
    // Press and release before the message loop turns, as a quick click comes.
    SyntheticMouse::click (number, 5.0f, 5.0f);
    number.dispatchPendingMessages();
    EXPECT_EQ (dialogs.count (Kind::Menu), 1);
}

// With slot 5 active and slot 0 renamed beforehand, both the display and the bank have something
// to go back from.
TEST_F (EditLayoutComponentTest, ResetAllRebuildsTheBankAndShowsSlotOne)
{
    makeActive (5);
    bank().setSpeakersSetName (0, "changed");
    click ("Reset All");
    EXPECT_NE (bank().getSpeakersSetName (0), "changed");
    EXPECT_EQ (dialog->getSelectedLayout(), 1);
    EXPECT_EQ (dialog->getList().selectedRow, 1);
}

// The same dialog object is shown three times in a row, so it must come back whole after each
// closing. Each way of ending it has to report exactly one result: true for OK, false for Cancel
// and for the escape key.
TEST_F (EditLayoutComponentTest, ItShowsInItsOwnWindowAndOKCancelAndEscapeEndIt)
{
    struct Case
    {
        const char* what;
        std::function<void (EditLayoutComponent&)> end;
        bool ok;
    };
    const std::vector<Case> cases = {
        { "OK", [this] (EditLayoutComponent&) { click ("OK"); }, true },
        { "Cancel", [this] (EditLayoutComponent&) { click ("Cancel"); }, false },
        { "Escape",
          [] (EditLayoutComponent& d)
          { static_cast<juce::Component*> (d.getWindow())->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)); },
          false },
    };
    juce::Component panel;
    panel.setBounds (100, 100, 561, 600);
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        std::vector<bool> results;
        // Results are collected in a list and not in a single flag, so that a callback made twice
        // for one closing is noticed.
        dialog->showDialog (&panel, [&results] (bool ok) { results.push_back (ok); });
        auto* window = dialog->getWindow();
        ASSERT_NE (window, nullptr);
        EXPECT_EQ (window->getName(), "Layout Editor");
        EXPECT_EQ (window->getContentComponent(), dialog.get());
        EXPECT_TRUE (window->isCurrentlyModal());
        EXPECT_EQ (window->getWidth(), 600);
        // The native frame's title bar lies outside the window: the dialog keeps
        // its whole size at every showing.
        EXPECT_EQ (window->getHeight(), 410);
        EXPECT_EQ (dialog->getHeight(), 410);
        // The window is centred on the panel it was opened from, measured on screen, not on the
        // display.
        EXPECT_EQ (window->getBounds().getCentre(), panel.getScreenBounds().getCentre());
        if (juce::String (c.what) != "Escape")
        {
            // A push button ends it at its release, not its press.
            SyntheticMouse::press (dialog->getButton (c.what), 5.0f, 5.0f);
            pumpMessagesFor (20);
            EXPECT_TRUE (results.empty());
            SyntheticMouse::release (dialog->getButton (c.what), 5.0f, 5.0f);
        }
        else
            c.end (*dialog);
        ASSERT_TRUE (pumpMessagesUntil ([&] { return ! results.empty(); }));
        // Runs the loop a little longer after the first result, to give a second one the time to
        // arrive before the list is compared.
        pumpMessagesFor (20);
        EXPECT_EQ (results, std::vector<bool> { c.ok });
    }
    // The content is not the window's: it outlives the window.
    dialog->showDialog (&panel, {});
    // Deletes the dialog while it is on show. Its window has to go with it, since a modal window
    // left behind would go on blocking the other windows. The empty callback passed before must
    // cause no trouble either.
    dialog.reset();
    pumpMessagesFor (20);
    EXPECT_EQ (juce::ModalComponentManager::getInstance()->getNumModalComponents(), 0);
}

// Answers can arrive after the dialog is gone. Deleting it has to dismiss its open questions, and
// an answer that still comes must neither touch the deleted object nor write a file.
TEST_F (EditLayoutComponentTest, DeletedWithAQuestionPendingItAnswersNothing)
{
    ScratchFolder folder;
    SpeakersManager::setDataFolders (folder.file ("user"), folder.file ("common"));
    bank().initSetToDefault (2, 4);
    Reference file (bank());
    // Six speakers in the file against four in the active slot make the load ask, which supplies
    // the first of the two open questions; saving as default supplies the second.
    file.bank.initSetToDefault (2, 6);
    ASSERT_TRUE (file.bank.saveAllSpeakersSet (folder.file ("bank.ala")));
    makeActive (2);
    click ("Load All");
    ASSERT_TRUE (dialogs.answerFile (folder.file ("bank.ala")));
    click ("Save as Default");
    // Positions are kept and not pointers, so the requests can still be looked up once the dialog
    // has been deleted.
    std::vector<int> pending;
    for (int i = 0; i < (int) dialogs.requests().size(); ++i)
        if (dialogs.requests()[(size_t) i].pending())
            pending.push_back (i);
    ASSERT_EQ (pending.size(), 2u);
    dialog.reset();
    for (int i : pending)
    {
        EXPECT_TRUE (dialogs.request (i).dismissed);
        // Delivers a consent to a request already dismissed. Had the dialog's handler stayed
        // attached, the one for saving would now write the default bank.
        dialogs.answerLate (i, 0, true);
    }
    pumpMessagesFor (20);
    EXPECT_FALSE (folder.file ("user").getChildFile ("defaultUserLayout.ala").exists());
}

// A single click must open the text editor in these four fields, without a double click.
TEST_F (EditLayoutComponentTest, TheNameAndCoordinateFieldsOpenOnASingleClick)
{
    MyJuceLabel* fields[] = { &dialog->getLayoutNameField(), &dialog->getSpeakerNameField(), &dialog->getFirstField(),
                              &dialog->getSecondField() };
    for (auto* field : fields)
    {
        SCOPED_TRACE (field->getText());
        ASSERT_FALSE (field->isBeingEdited());
        SyntheticMouse::click (*field, 5.0f, 5.0f);
        EXPECT_TRUE (field->isBeingEdited());
        // Passing true discards what the editor holds, so closing it changes neither the name nor
        // the position that the next field shows.
        field->hideEditor (true);
    }
}
} // namespace olv
